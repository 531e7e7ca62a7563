#!/usr/bin/env bash
# Installs every Debian package the project needs, but only those that are
# missing. Safe to run again and again; `make run` and `make test` call it.
# With --fuzz it also installs clang and its fuzzer runtime, which only
# `make fuzz` needs; with --web, emscripten and chromium, which `make web` and
# its browser tests need (the web build's libraries come from Debian's source
# packages, fetched by scripts/build-web-deps.sh).
set -euo pipefail

PACKAGES=(
  build-essential g++ cmake ninja-build pkg-config clang-format
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libopenal-dev
  libimgui-dev libstb-dev
  nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-open-sans fonts-league-spartan
  xvfb xauth
  # The art script's test runs under python3 (with or without the web build).
  python3
)
if [ "${1:-}" = "--fuzz" ]; then
  PACKAGES+=(clang-14 libclang-rt-14-dev)
fi
if [ "${1:-}" = "--web" ]; then
  PACKAGES+=(emscripten chromium)
fi

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
  else
    echo "setup: these packages are missing and this user is not root: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "setup: done"
