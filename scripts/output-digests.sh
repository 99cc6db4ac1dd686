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
# CAPTURES=pixels (the default) digests what each capture holds: its size,
# colour type, palette and pixels, the same whatever the PNG encoder chose;
# CAPTURES=files digests the captures' bytes, as every other file's.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 BUILD-DIR > digests.txt" >&2; exit 2; }
build=$(cd "$1" && pwd)
step=${STEP:-5}
captures=${CAPTURES:-pixels}
root=$(cd "$(dirname "$0")/.." && pwd)
case $captures in
  pixels) "$root/scripts/install-deps.sh" nodejs >&2 ;;
  files) ;;
  *) echo "CAPTURES is pixels or files, not $captures" >&2; exit 2 ;;
esac
show=$build/host/trichrome
play=$build/host/play/trichrome-play
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The names of PNG files on stdin; a line per file as sha256sum prints, of
# what the file holds rather than of its bytes.
picture_digests() {
  node --input-type=module -e "
    import { pictureDigest } from '$root/tests/host/web/png.mjs';
    import { readFileSync } from 'node:fs';
    for (const name of readFileSync(0, 'utf8').split('\\n').filter(Boolean)) {
      console.log(pictureDigest(name) + '  ' + name);
    }"
}

# Each run digests its files and deletes them, so the port logs never pile up.
digest_run() {
  local name=$1; shift
  local dir=$work/$name
  mkdir -p "$dir"
  local status=0
  (cd "$dir" && "$@" >stdout.txt 2>&1) || status=$?
  echo "status $status" >>"$dir/stdout.txt"
  if [ "$captures" = files ]; then
    (cd "$work" && find "$name" -type f | sort | xargs sha256sum) >"$work/$name.sums"
  else
    (cd "$work" && find "$name" -type f ! -name '*.png' | xargs -r sha256sum &&
      find "$name" -type f -name '*.png' | picture_digests) | LC_ALL=C sort -k2 >"$work/$name.sums"
  fi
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
