#!/usr/bin/env bash
# Fails, naming them, when names in the tree break the naming rules of .clang-tidy (those of
# docs/architecture.md). Uses the clang-tidy that scripts/deps.sh installs, over the sources of
# the default build's compile database (it configures the build when there is none).
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/default/compile_commands.json ] || cmake --preset default >/dev/null
top=$(pwd)
# Every source of the tree in the database; the build's own files are not the tree's.
out=$(run-clang-tidy -quiet -p build/default -j "$(nproc)" "^${top}/(module|lwtool2|registry|skelegon|property_editor|selector|renamer|mirror|layout_builder|sim|tools|tests|bench|fuzz)/" 2>/dev/null |
  grep -E '(warning|error):' | sed 's/\x1b\[[0-9;]*m//g' | sort -u || true)
if [ -n "$out" ]; then
  echo "names that break the naming rules of .clang-tidy:" >&2
  printf '%s\n' "$out" >&2
  exit 1
fi
