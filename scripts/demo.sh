#!/usr/bin/env bash
# Builds the module and the command-line host, then runs the main job on the bundled sample:
# what the skelegons of samples/figure.lwo hold.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target skelhost skelegon_tools >/dev/null
build/default/skelhost inspect samples/figure.lwo
