#!/usr/bin/env bash
# Builds and runs the game (headless); arguments go to qxgame (see qxgame --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build="${QX_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${QX_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target qxgame
exec "$build/app/qxgame" "$@"
