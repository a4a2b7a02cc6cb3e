#!/usr/bin/env bash
# Checks the layout and the names of the sources, then builds and runs every test: the normal
# build, then the sanitizer build; then the module for Windows, checked under Wine by its smoke
# host.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/check-format.sh
jobs=$(nproc)
for preset in default asan; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
  # The names, over the default build's compile database and generated files.
  if [ "$preset" = default ]; then scripts/check-names.sh; fi
done
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
scripts/windows-smoke.sh
