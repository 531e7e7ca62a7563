#!/usr/bin/env bash
# `make web`: installs what is missing (emscripten, chromium for the tests),
# builds the libraries for the browser once into BUILD/deps (kept between
# builds), then configures and builds the page into BUILD.
#   scripts/build-web.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-web}
bash scripts/setup.sh --web
# Debian's emscripten runs its JavaScript tools with the acorn of node-acorn.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
bash scripts/build-web-deps.sh "$build/deps"
if [ ! -f "$build/build.ninja" ]; then
  emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCAKEANTS_WEB_DEPS="$(realpath "$build/deps/prefix")" >"$build/configure.log" 2>&1 ||
    { cat "$build/configure.log"; exit 1; }
fi
cmake --build "$build" -j "${JOBS:-$(nproc)}"
