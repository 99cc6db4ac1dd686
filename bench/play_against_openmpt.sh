#!/usr/bin/env bash
# trichrome-play against openmpt123 on the show's module, end to end as
# processes: on each card at the rate and layout that card plays (the
# Sound Blaster mono at 20,000 Hz, the Pro stereo at 10,000 Hz, the GUS
# stereo at its voices' rate), openmpt123 with its simplest resampler
# (--filter 1) writing 16-bit samples. Prints the medians of RUNS runs each
# (hyperfine), how many times faster trichrome-play is, and how many times
# faster than real time it plays the song.
#
#   bench/play_against_openmpt.sh [BUILD-DIR] [RUNS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-10}
play=$build/host/play/trichrome-play
module=$build/trichrome.s3m
for tool in hyperfine openmpt123; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A little-endian field of the WAV header: offset, bytes.
field() { od -An -tu"$3" -j"$2" -N"$3" "$1" | tr -d ' '; }

printf '%-6s %-15s %15s %15s %8s %10s %12s\n' card sound trichrome-play openmpt123 faster song "real time"
for device in sb sbpro gus; do
  "$play" "$module" --device "$device" --wav "$work/heard.wav"
  rate=$(field "$work/heard.wav" 24 4)
  channels=$(field "$work/heard.wav" 22 2)
  frameBytes=$(field "$work/heard.wav" 32 2)
  dataBytes=$(field "$work/heard.wav" 40 4)
  hyperfine -N --warmup 2 --runs "$runs" --export-csv "$work/$device.csv" \
    "$play $module --device $device --wav $work/play.wav" \
    "openmpt123 -q --filter 1 --samplerate $rate --channels $channels --no-float --batch --force -o $work/openmpt.wav $module" \
    >/dev/null
  awk -F, -v card="$device" -v rate="$rate" -v channels="$channels" -v frames="$((dataBytes / frameBytes))" '
    NR == 2 { play = $4 } NR == 3 { openmpt = $4 }
    END {
      song = frames / rate
      printf "%-6s %-15s %12.1f ms %12.1f ms %7.2fx %8.1f s %11.0fx\n", card,
             rate " Hz " (channels == 1 ? "mono" : "stereo"), 1000 * play, 1000 * openmpt, openmpt / play, song, song / play
    }' "$work/$device.csv"
done
