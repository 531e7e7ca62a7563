#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for the given seconds, one at a time.
# Each starts from its saved inputs in tests/data/fuzz/<target>/ and keeps what
# it learns in <build>/corpus/<target>/; an input that crashes, leaks, runs out
# of memory or takes over a second is written to tests/data/fuzz/<target>/
# (commit it: `make test` replays it from then on).
# usage: run-fuzz.sh BUILD_DIR SECONDS
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-600}
root=$(cd "$(dirname "$0")/.." && pwd)
status=0
for program in "$build"/bin/fuzz_*; do
  name=$(basename "$program")
  name=${name#fuzz_}
  saved="$root/tests/data/fuzz/$name"
  work="$build/corpus/$name"
  mkdir -p "$saved" "$work"
  dict=()
  if [ -f "$saved.dict" ]; then dict=(-dict="$saved.dict"); fi
  echo "fuzz: $name for ${seconds}s"
  if ! "$program" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 "${dict[@]}" -artifact_prefix="$saved/" "$work" "$saved"; then
    echo "fuzz: $name found a failing input; it is in $saved/" >&2
    status=1
  fi
done
exit $status
