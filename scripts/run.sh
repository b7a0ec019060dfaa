#!/usr/bin/env bash
# Builds and runs the game: in a window when a display is present, else headless (--headless
# forces that). Arguments go to qxgame (see qxgame --help); the last of --window and
# --headless wins.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build="${QX_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${QX_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target qxgame
window=()
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && grep -q '^QX_WINDOW:INTERNAL=ON$' "$build/CMakeCache.txt"; then
  window=(--window)
fi
exec "$build/app/qxgame" "${window[@]}" "$@"
