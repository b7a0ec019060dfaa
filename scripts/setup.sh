#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Idempotent: does nothing when all of them are present already.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config clang-format
  libglm-dev nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev libzip-dev libssl-dev
  protobuf-compiler libprotoc-dev libprotobuf-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libasio-dev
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
