#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, the sanitizer build, the previous-host build, the
# optimised release build, then the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --preset asan -j "$jobs"
cmake --preset previous-host >/dev/null
cmake --build --preset previous-host -j "$jobs"
ctest --preset previous-host -j "$jobs" -R 'PreviousHost|Routing'
# -O3 without debug info: optimised code must build without warnings and pass the same tests.
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"
# Every fuzz target under libFuzzer with the sanitizers, 30 seconds each.
bash scripts/fuzz.sh 30
