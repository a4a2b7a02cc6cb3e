#!/usr/bin/env bash
# Builds the module and the command-line host, then runs the main job on the bundled sample: a
# short tour of the property editor that sets a few bone settings on samples/figure.lwo and
# saves the result to build/demo/figure_tour.lwo (a stable path: later steps read it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target skelhost skelegon_tools >/dev/null
mkdir -p build/demo
build/default/skelhost modeler samples/figure.lwo --script samples/property_tour.txt \
  --save build/demo/figure_tour.lwo
