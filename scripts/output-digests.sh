#!/usr/bin/env bash
# Digests of everything a whole show produces, on every card: the headless
# runs' captures, trace, WAV, console and port log, and trichrome-play's WAV
# and row log on the show's module. A change that must keep every output the
# same (a restructuring, a speed-up) is checked by comparing two of these:
#
#   scripts/output-digests.sh build > before.txt   # on the old code
#   scripts/output-digests.sh build > after.txt    # on the new
#   diff before.txt after.txt
#
# STEP (default 5) picks every STEP-th display frame for the captures.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 BUILD-DIR > digests.txt" >&2; exit 2; }
build=$(cd "$1" && pwd)
step=${STEP:-5}
show=$build/host/trichrome
play=$build/host/play/trichrome-play
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each run digests its files and deletes them, so the port logs never pile up.
digest_run() {
  local name=$1; shift
  local dir=$work/$name
  mkdir -p "$dir"
  local status=0
  (cd "$dir" && "$@" >stdout.txt 2>&1) || status=$?
  echo "status $status" >>"$dir/stdout.txt"
  (cd "$work" && find "$name" -type f | sort | xargs sha256sum) >"$work/$name.sums"
  rm -rf "$dir"
}

for device in none sb sbpro gus; do
  digest_run "show-$device" "$show" --headless --device "$device" \
    --capture-frames "0-65535/$step" --capture-dir cap --wav out.wav --trace trace.jsonl \
    --console console.txt --io-trace io.txt &
done
for device in sb sbpro gus; do
  digest_run "play-$device" "$play" "$build/trichrome.s3m" --device "$device" --wav out.wav --rows rows.txt &
done
wait
cat "$work"/*.sums
