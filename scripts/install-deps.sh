#!/usr/bin/env bash
# Installs the Debian packages that trichrome builds and tests with, when
# they are missing. As root it runs apt-get; with sudo it uses sudo; otherwise
# it prints the one command that would install them and fails.
# (console-setup-linux brings the 8x16 console font of the window's text mode;
# FFmpeg's libraries make --video, ffmpeg's ffprobe reads it back in a test;
# xvfb gives bench/window/ a virtual display; nasm, dosbox, xvfb, xauth and
# xdotool build TRICHROM.EXE and run it; clang-14 and libclang-rt-14-dev the
# module fuzzer's libFuzzer.)
#
#   scripts/install-deps.sh [--web] [PACKAGE...]
#
# --web adds the web build's: emscripten (with node and its parser, which
# emscripten's tools run on), python3 for the page's server, and chromium for
# its tests in a real browser.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config binutils libsdl2-dev libx11-dev libxext-dev libxrender-dev
          libgtest-dev libgmock-dev libbenchmark-dev libpng-dev libopenmpt-dev openmpt123 hyperfine sox
          console-setup-linux libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev ffmpeg xvfb
          nasm dosbox xauth xdotool clang-14 libclang-rt-14-dev)
if [ "${1:-}" = "--web" ]; then
  shift
  packages+=(emscripten nodejs node-acorn python3 chromium)
fi
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
