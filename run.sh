#!/usr/bin/env bash
# Installs what is missing, builds trichrome and plays the show: in a window
# when there is a display, otherwise headless into a video with its sound,
# captures/trichrome.mp4. Options given here go to trichrome (see
# ./build/host/trichrome --help).
#
#   ./run.sh --web [--port N]   builds the web page into build-web/ and serves
#                               it on this machine, printing the address
#
#   ./run.sh --dos [--device none|sb|sbpro|gus] [--port P] [--irq N]
#                               plays TRICHROM.EXE in DOSBox instead, with that
#                               card, the menu answered by it (see
#                               dos/dosbox-run.sh for more options)
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
  shift
  scripts/install-deps.sh --web
  cmake --preset web >/dev/null
  cmake --build --preset web
  exec python3 scripts/serve-web.py "$@" build-web
fi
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
echo "No display available: playing the show headless into a video with its sound."
mkdir -p captures
./build/host/trichrome --headless --device gus --video captures/trichrome.mp4 "$@"
echo "The show is in $(pwd)/captures/trichrome.mp4"
