#!/usr/bin/env bash
# Builds the module fuzzer (clang's libFuzzer with ASan and UBSan, in
# build-fuzz/) and runs it over the show's module and small generated ones.
#
#   scripts/fuzz.sh              # JOBS processes (default 6) until Ctrl-C
#   SECONDS_LIMIT=3600 scripts/fuzz.sh
#   scripts/fuzz.sh --short      # the seeds and 3,000 mutations, as ./test.sh runs it
#   FUZZ_ARGS=-max_len=8192 scripts/fuzz.sh   # more libFuzzer options: small modules only
#
# The long run keeps its corpus in build-fuzz/fuzz/corpus, so that the next
# run goes on from there, and writes what it finds to build-fuzz/fuzz/findings/
# (crash-*, timeout-* over 10 s, oom-*). Run one file again with
#   build-fuzz/fuzz/module_fuzzer FILE
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

build=build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
      -DTRICHROME_FUZZ=ON >/dev/null
cmake --build "$build" -j "${BUILD_JOBS:-$(nproc)}" --target module_fuzzer fuzz_seeds
fuzzer=$build/fuzz/module_fuzzer
seeds=$build/fuzz/seeds

if [ "${1:-}" = "--short" ]; then
  corpus=$(mktemp -d)
  trap 'rm -rf "$corpus"' EXIT
  "$fuzzer" -runs=3000 -seed=1 -timeout=10 -artifact_prefix="$corpus/" "$corpus" "$seeds"
  exit 0
fi

corpus=$build/fuzz/corpus
findings=$build/fuzz/findings
mkdir -p "$corpus" "$findings"
"$fuzzer" -fork="${JOBS:-6}" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -timeout=10 \
          -max_total_time="${SECONDS_LIMIT:-0}" -artifact_prefix="$findings/" ${FUZZ_ARGS:-} "$corpus" "$seeds"
