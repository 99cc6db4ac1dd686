#!/usr/bin/env bash
# Builds trichrome and runs every test: once in an optimised build and once
# under AddressSanitizer and UndefinedBehaviorSanitizer; then the web build,
# in node and in headless Chromium, against the optimised build's runs; then
# the module fuzzer, briefly (scripts/fuzz.sh runs it for longer).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --web

jobs=$(nproc)
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

echo "== DOS build"
cmake --preset dos >/dev/null
cmake --build --preset dos
echo "== optimised build, with the DOS tests"
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRICHROME_DOS_BUILD="$PWD/build-dos"
echo "== sanitizer build"
run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTRICHROME_SANITIZE=ON
echo "== web build"
cmake --preset web -DTRICHROME_NATIVE_TRICHROME="$(pwd)/build/host/trichrome" >/dev/null
cmake --build --preset web -j "$jobs"
ctest --test-dir build-web --output-on-failure
echo "== module fuzzer: its seeds and 3,000 mutations"
BUILD_JOBS=$jobs scripts/fuzz.sh --short
