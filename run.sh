#!/usr/bin/env bash
# Installs what is missing, builds trichrome and plays the show: in a window
# when there is a display, otherwise headless with captures in ./captures.
# Options given here go to trichrome (see ./build/host/trichrome --help).
#
# ./run.sh --dos [--device none|sb|sbpro|gus] [--port P] [--irq N] plays
# TRICHROM.EXE in DOSBox instead, with that card, the menu answered by it
# (see dos/dosbox-run.sh for more options).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

if [ "${1:-}" = --dos ]; then
  shift
  cmake --preset dos >/dev/null
  cmake --build --preset dos
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec dos/dosbox-run.sh "$@"
  fi
  echo "No display available: playing TRICHROM.EXE in DOSBox without a window, to the show's end."
  exec dos/dosbox-run.sh --headless "$@"
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target trichrome

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/host/trichrome "$@"
fi
echo "No display available: playing the show headless."
echo "Captures of every 350th display frame go to $(pwd)/captures."
exec ./build/host/trichrome --headless --device none --capture-frames 0-65535/350 --capture-dir captures "$@"
