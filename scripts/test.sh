#!/usr/bin/env bash
# Builds everything and runs every test, the window's included: a build that cannot make the
# window stops here rather than leaving its tests out (QX_CMAKE_ARGS=-DQX_REQUIRE_WINDOW=OFF
# allows it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# Builds of any clone share ccache's objects: paths below the checkout are taken as relative.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
build="${QX_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${QX_BUILD_TYPE:-RelWithDebInfo}" \
  -DQX_REQUIRE_WINDOW=ON ${QX_CMAKE_ARGS:-}
cmake --build "$build" --parallel "$(nproc)"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" ${QX_CTEST_ARGS:-}
