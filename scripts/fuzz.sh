#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz and runs each for a bounded time; any crash, sanitizer
# report, failed check, hang (-timeout) or memory blow-up (-rss_limit_mb) fails the script, after every
# target had its turn. What a target found is left as build-fuzz/<target>-crash-* (or -timeout-, -oom-).
# Usage: scripts/fuzz.sh [SECONDS [TARGET...]]   (default 60 seconds for each of all the targets)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(settings_fuzz svg_fuzz json_fuzz session_fuzz payload_fuzz roundtrip_fuzz)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCURVICRAFT_FUZZ=ON -DCURVICRAFT_TESTS=OFF -DCURVICRAFT_BENCH=OFF >/dev/null
cmake --build build-fuzz --target "${targets[@]}" -j 2

# The logos of the shared corpus, where a checkout has it beside it, add to the committed SVG seeds.
shared_svg=()
[ -d ../shared/corpus/simple-icons ] && shared_svg=(../shared/corpus/simple-icons)

failed=()
for target in "${targets[@]}"; do
  name=${target%_fuzz}
  max_len=65536
  seeds=(tests/fuzz/"${name}"_corpus)
  case $name in
    settings) max_len=16384 ;;
    session | payload) max_len=8192 ;;
    svg) seeds+=("${shared_svg[@]}") ;;
    roundtrip) seeds+=(tests/fuzz/svg_corpus tests/fuzz/json_corpus "${shared_svg[@]}") ;;
  esac
  # New inputs go to a work corpus inside the build dir; the committed seeds are only read.
  work=build-fuzz/${name}_corpus
  mkdir -p "$work"
  echo "fuzz: $target for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    build-fuzz/tests/fuzz/"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len="$max_len" -print_final_stats=1 -artifact_prefix=build-fuzz/"$target"- "$work" "${seeds[@]}"; then
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]} (inputs in build-fuzz/)" >&2
  exit 1
fi
