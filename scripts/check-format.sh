#!/usr/bin/env bash
# Fails, naming the files, when a tracked C or C++ source is not laid out as .clang-format says.
# Uses the clang-format that scripts/deps.sh installs, so the check is the same on every machine.
set -euo pipefail
cd "$(dirname "$0")/.."
unformatted=$(git ls-files -z -- '*.c' '*.h' '*.cpp' '*.hpp' ':!:fuzz/corpus/*' |
  xargs -0 -n 8 -P "$(nproc)" sh -c 'for f; do clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f"; done' sh |
  sort)
if [ -n "$unformatted" ]; then
  echo "not formatted (run clang-format -i on them):" >&2
  printf '  %s\n' $unformatted >&2
  exit 1
fi
