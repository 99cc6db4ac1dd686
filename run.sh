#!/usr/bin/env bash
# Installs what is missing, builds trichrome and plays the show: in a window
# when there is a display, otherwise headless into a video with its sound,
# captures/trichrome.mp4. Options given here go to trichrome (see
# ./build/host/trichrome --help).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target trichrome

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/host/trichrome "$@"
fi
echo "No display available: playing the show headless into a video with its sound."
mkdir -p captures
./build/host/trichrome --headless --device gus --video captures/trichrome.mp4 "$@"
echo "The show is in $(pwd)/captures/trichrome.mp4"
