#!/usr/bin/env bash
# Fails when a source file differs from what clang-format (the repo's
# .clang-format) makes of it, naming the files; `make format` fixes them.
# Run by `make test`.
set -euo pipefail
cd "$(dirname "$0")/.."
log=$(mktemp)
trap 'rm -f "$log"' EXIT
mapfile -t files < <(find src apps tests bench tools -name '*.h' -o -name '*.cpp' | sort)
if ! clang-format --dry-run -Werror "${files[@]}" 2>"$log"; then
  grep -E '^[^ ].*: error:' "$log" | sed -E 's/:[0-9]+:[0-9]+: error: .*//' | sort -u | sed 's/^/not formatted: /'
  echo "run 'make format' to format them"
  exit 1
fi
