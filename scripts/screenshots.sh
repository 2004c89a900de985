#!/usr/bin/env bash
# Takes the README's pictures of the studio (docs/studio.png, docs/studio-dialog.png) in headless Chromium.
# Usage: scripts/screenshots.sh [BUILD-DIR] (default build/, built first with the default preset when it is).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
bash scripts/setup.sh
if [ "$build" = build ] || [ "$build" = "$PWD/build" ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$(nproc)" >/dev/null
fi
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
CURVICRAFT_CLI="$build/curvicraft" CURVICRAFT_WORK_DIR="$build" \
  node tests/studio/browser/screenshots.mjs docs
