#!/usr/bin/env bash
# What a capture of every display frame costs: the whole show headless on one
# card, with and without --capture-frames 0-65535, each the median wall time
# of RUNS runs (default 5, taken in turns), their ratio, and the captures' size.
#
#   bench/captures.sh BUILD-DIR [CARD]     # CARD: none, sb (default), sbpro, gus
set -euo pipefail
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 BUILD-DIR [CARD]" >&2; exit 2; }
show=$(cd "$1" && pwd)/host/trichrome
card=${2:-sb}
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Milliseconds of wall time for one run; a failed run stops the bench.
timed() {
  local start end
  start=$(date +%s%N)
  if ! "$show" --headless --device "$card" "$@" >/dev/null 2>"$work/stderr.txt"; then
    echo "the run failed: $(cat "$work/stderr.txt")" >&2
    exit 1
  fi
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
seconds() { awk -v ms="$1" 'BEGIN { printf "%.2f s", ms / 1000 }'; }

plain=() captured=()
for ((i = 0; i < runs; ++i)); do
  plain+=("$(timed)")
  rm -rf "$work/cap"
  captured+=("$(timed --capture-frames 0-65535 --capture-dir "$work/cap")")
done
without=$(printf '%s\n' "${plain[@]}" | median)
with=$(printf '%s\n' "${captured[@]}" | median)
files=$(find "$work/cap" -name '*.png' | wc -l)
bytes=$(du -sb "$work/cap" | cut -f1)

echo "whole show headless on $card, median of $runs runs"
echo "  without captures  $(seconds "$without")"
awk -v ms="$with" -v files="$files" -v bytes="$bytes" 'BEGIN {
  printf "  every frame       %.2f s: %d PNG files, %.1f MB, %.1f KB each\n", ms / 1000, files, bytes / 1e6,
         bytes / files / 1024 }'
awk -v with="$with" -v without="$without" 'BEGIN { printf "  ratio             %.2f (at most 3)\n", with / without }'
