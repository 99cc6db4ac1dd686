#!/usr/bin/env bash
# The window's screenshot key against the headless capture of the same
# display frame: starts the window on a virtual X display, presses F12 after
# SECONDS, reads the display frame from the title bar, and compares both
# files with what --capture-frames writes for that frame, indexed and mixed.
#
#   bench/window/screenshot_key.sh BUILD-DIR [SECONDS] [DEVICE]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 BUILD-DIR [SECONDS] [DEVICE]" >&2; exit 2; }
build=$(cd "$1" && pwd)
seconds=${2:-8}
device=${3:-sb}
show=$build/host/trichrome
work=$(mktemp -d)

display=99
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
export DISPLAY=":$display"

(cd "$work" && SDL_AUDIODRIVER=dummy "$show" --device "$device" --capture-dir shots >out.txt 2>&1) &
window=$!
sleep "$seconds"
id=$(xdotool search --name '^trichrome' | head -1)
xdotool key --window "$id" F12
sleep 1
title=$(xdotool getwindowname "$id")
xdotool key --window "$id" Escape
wait $window || true
echo "title: $title"
frame=$(echo "$title" | sed -n 's/.*display frame \([0-9]*\).*/\1/p')
[ -n "$frame" ] || { echo "no screenshot in the title" >&2; exit 1; }
capture() {  # folder, more options
  local folder=$1; shift
  "$show" --headless --device "$device" --key-at $((frame + 1)) --capture-frames "$frame" --capture-dir "$folder" \
    --quiet "$@"
}
capture "$work/idx"
capture "$work/mix" --capture-view mixed
name=$(printf 'frame-%06d.png' "$frame")
for kind in indexed mixed; do
  if [ $kind = indexed ]; then shot=$work/shots/screenshot-0001.png; capture=$work/idx/$name;
  else shot=$work/shots/screenshot-0001-mixed.png; capture=$work/mix/$name; fi
  if cmp -s "$shot" "$capture"; then
    echo "$kind: screenshot-0001 is the capture of display frame $frame, byte for byte"
  else
    echo "$kind: screenshot-0001 differs from the capture of display frame $frame"
  fi
done
