#!/usr/bin/env bash
# TRICHROM.EXE's speed in DOSBox: the whole show at fixed cycles, 8,000 (about
# a 386DX-33) and 26,800 (about a 486DX2-66), on the given cards (default
# sbpro and gus), all at once. For each run: the frames drawn per second, and
# whether music and script kept in step: the display frame at which the show
# ended, against the emulated PC's, and the rows played.
#
#   bench/dos/speed.sh [CARD...]     (after cmake --preset dos && cmake --build --preset dos
#                                     and a host build in build/)
set -euo pipefail
cd "$(dirname "$0")/../.."
cards=("$@")
[ ${#cards[@]} -gt 0 ] || cards=(sbpro gus)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for card in "${cards[@]}"; do
  for cycles in 8000 26800; do
    mkdir -p "$work/$card-$cycles"
    dos/dosbox-run.sh --headless --device "$card" --cycles "$cycles" --timeout 600 \
      --work "$work/$card-$cycles" -- /FRAMES > /dev/null 2>&1 &
  done
  build/host/trichrome --headless --device "$card" --trace "$work/$card.jsonl" > /dev/null 2>&1 &
done
wait

for card in "${cards[@]}"; do
  emulated=$(tail -1 "$work/$card.jsonl" | sed 's/.*"frame":\([0-9]*\).*/\1/')
  for cycles in 8000 26800; do
    summary=$(grep -ao "trichrome: .* rows" "$work/$card-$cycles/c/OUT.TXT" || echo "no summary: the run did not end")
    printf '%-6s %6s cycles: %s; the emulated PC ends at display frame %s\n' "$card" "$cycles" "${summary#trichrome: }" "$emulated"
  done
done
