#!/usr/bin/env bash
# Makes the README's pictures of the drawing tools again: plays examples/{multi-line,multi-arc,multi-curve}.play,
# whose renders land in build/ (the sessions name ../build/ from examples/), and copies each tool's before,
# mid-drag and after pictures into docs/.
# Usage: scripts/drawing-pictures.sh [BUILD-DIR] (default build/, built first with the default preset when it is).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
if [ "$build" = build ] || [ "$build" = "$PWD/build" ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$(nproc)" >/dev/null
fi
mkdir -p build
for tool in multi-line multi-arc multi-curve; do
  "$build/curvicraft" play "examples/$tool.play" >/dev/null
  for picture in before drag after; do
    cp "build/$tool-$picture.png" "docs/$tool-$picture.png"
  done
done
ls -l docs/multi-*.png
