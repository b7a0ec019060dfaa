#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Idempotent: does nothing when all of them are present already.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config clang-format ccache
  libglm-dev nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev libzip-dev libssl-dev
  # The system's certificate authorities, which HTTPS transfers trust.
  ca-certificates
  protobuf-compiler libprotoc-dev libprotobuf-dev
  # The atlases are rasterised from their SVG sources (tools/artgen).
  librsvg2-bin
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libasio-dev
  # The window: SDL2 with its font, image and sound-mixing libraries, OpenGL, the font; a virtual X server
  # and Mesa's software OpenGL for its tests and benchmark; Xlib, with which a test closes
  # the window as a person would.
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libgl-dev fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri libx11-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "setup: installing ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
