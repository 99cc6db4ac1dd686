#!/usr/bin/env bash
# Builds trichrome and runs every test: once in an optimised build and once
# under AddressSanitizer and UndefinedBehaviorSanitizer; then the module
# fuzzer, briefly (scripts/fuzz.sh runs it for longer).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

jobs=$(nproc)
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

echo "== optimised build"
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== sanitizer build"
run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTRICHROME_SANITIZE=ON
echo "== module fuzzer: its seeds and 3,000 mutations"
BUILD_JOBS=$jobs scripts/fuzz.sh --short
