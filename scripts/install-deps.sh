#!/usr/bin/env bash
# Installs the Debian packages that trichrome builds and tests with, when
# they are missing. As root it runs apt-get; with sudo it uses sudo; otherwise
# it prints the one command that would install them and fails.
# (console-setup-linux brings the 8x16 console font of the window's text mode;
# clang-14 and libclang-rt-14-dev the module fuzzer's libFuzzer.)
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config binutils libsdl2-dev libgtest-dev libgmock-dev
          libbenchmark-dev libpng-dev libopenmpt-dev openmpt123 sox console-setup-linux
          clang-14 libclang-rt-14-dev "$@")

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
