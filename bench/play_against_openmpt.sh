#!/usr/bin/env bash
# trichrome-play against openmpt123 on the show's module, end to end as
# processes: on each card at the rate and layout that card plays (the
# Sound Blaster mono at 20,000 Hz, the Pro stereo at 10,000 Hz, the GUS
# stereo at its voices' rate), openmpt123 with its simplest resampler
# (--filter 1) writing 16-bit samples. Each writes a new WAV file: the last
# run's is removed before a run, so that neither is timed freeing the blocks
# of the file it overwrites, which on this file system can take as long as
# trichrome-play's rendering. The two
# take turns, in ROUNDS rounds of RUNS runs each (hyperfine), so that a
# change in the machine's load falls on both; the figures are the medians
# of the rounds' medians: how many times faster trichrome-play is, and how
# many times faster than real time it plays the song.
#
#   bench/play_against_openmpt.sh [BUILD-DIR] [ROUNDS] [RUNS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${2:-5}
runs=${3:-5}
play=$build/host/play/trichrome-play
module=$build/trichrome.s3m
for tool in hyperfine openmpt123; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A little-endian field of a WAV header: file, offset, bytes.
field() { od -An -tu"$3" -j"$2" -N"$3" "$1" | tr -d ' '; }
# The median of the numbers on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The median time of one command over `runs` runs, in seconds; the file it
# writes is removed before each run.
timed() {
  hyperfine -N --style none --warmup 1 --runs "$runs" --prepare "rm -f $2" --export-csv "$work/run.csv" "$1" \
    >/dev/null 2>&1
  awk -F, 'NR == 2 { print $4 }' "$work/run.csv"
}

printf '%-6s %-15s %15s %15s %8s %10s %12s\n' card sound trichrome-play openmpt123 faster song "real time"
for device in sb sbpro gus; do
  "$play" "$module" --device "$device" --wav "$work/heard.wav"
  rate=$(field "$work/heard.wav" 24 4)
  channels=$(field "$work/heard.wav" 22 2)
  frames=$(($(field "$work/heard.wav" 40 4) / $(field "$work/heard.wav" 32 2)))
  ours="$play $module --device $device --wav $work/play.wav"
  theirs="openmpt123 -q --filter 1 --samplerate $rate --channels $channels --no-float --batch --force"
  theirs+=" -o $work/openmpt.wav $module"
  : >"$work/ours" && : >"$work/theirs"
  for ((round = 0; round < rounds; ++round)); do
    if ((round % 2 == 0)); then
      timed "$ours" "$work/play.wav" >>"$work/ours" && timed "$theirs" "$work/openmpt.wav" >>"$work/theirs"
    else
      timed "$theirs" "$work/openmpt.wav" >>"$work/theirs" && timed "$ours" "$work/play.wav" >>"$work/ours"
    fi
  done
  awk -v card="$device" -v rate="$rate" -v channels="$channels" -v frames="$frames" \
      -v play="$(median <"$work/ours")" -v openmpt="$(median <"$work/theirs")" 'BEGIN {
    song = frames / rate
    printf "%-6s %-15s %12.1f ms %12.1f ms %7.2fx %8.1f s %11.0fx\n", card,
           rate " Hz " (channels == 1 ? "mono" : "stereo"), 1000 * play, 1000 * openmpt, openmpt / play, song,
           song / play
  }'
done
