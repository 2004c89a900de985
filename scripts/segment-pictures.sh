#!/usr/bin/env bash
# Makes the README's pictures of the segment tools again: plays examples/{segment-direct-edit,segment-edit,
# symmetric-edit,numeric-edit,arc-edit,stretch,straighteners,convert-to-arc,parallelogram-ovalization,
# semi-ovalization}.play, whose renders land in build/ (the sessions name ../build/ from examples/), and copies
# each tool's before, mid-drag and after pictures into docs/. straighteners.play renders both straighteners.
# Usage: scripts/segment-pictures.sh [BUILD-DIR] (default build/, built first with the default preset when it is).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
if [ "$build" = build ] || [ "$build" = "$PWD/build" ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$(nproc)" >/dev/null
fi
# The sessions render into build/ whichever program plays them; a render does not make its folder.
mkdir -p build
for session in segment-direct-edit segment-edit symmetric-edit numeric-edit arc-edit stretch straighteners \
  convert-to-arc parallelogram-ovalization semi-ovalization; do
  "$build/curvicraft" play "examples/$session.play" >/dev/null
done
for tool in segment-direct-edit segment-edit symmetric-edit numeric-edit arc-edit stretch \
  horizontal-straightener vertical-straightener convert-to-arc parallelogram-ovalization semi-ovalization; do
  for picture in before drag after; do
    cp "build/$tool-$picture.png" "docs/$tool-$picture.png"
  done
done
ls -l docs/*-before.png docs/*-drag.png docs/*-after.png
