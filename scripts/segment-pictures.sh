#!/usr/bin/env bash
# Makes the README's pictures of the segment tools again: plays examples/{segment-direct-edit,segment-edit,
# symmetric-edit,numeric-edit,arc-edit,stretch}.play, whose renders land in build/ (the sessions name ../build/
# from examples/), and copies each tool's before, mid-drag and after pictures into docs/.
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
for session in segment-direct-edit segment-edit symmetric-edit numeric-edit arc-edit stretch; do
  "$build/curvicraft" play "examples/$session.play" >/dev/null
  for picture in before drag after; do
    cp "build/$session-$picture.png" "docs/$session-$picture.png"
  done
done
ls -l docs/segment-*-*.png docs/symmetric-edit-*.png docs/numeric-edit-*.png docs/arc-edit-*.png docs/stretch-*.png
