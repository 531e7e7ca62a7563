#!/usr/bin/env bash
# Runs every test of a build tree. Window tests need an X server: when there is
# no display, the whole run goes under a private Xvfb.
set -euo pipefail
build=${1:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${CAKEANTS_UNDER_XVFB:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  exec env CAKEANTS_UNDER_XVFB=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$build"
fi
exec ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300
