#!/usr/bin/env bash
# Builds the module and the command-line host, then runs the whole road on the bundled sample:
# property editor edits on samples/figure.lwo in the simulated Modeler, saved, then the bone
# builder in the simulated Layout on the saved file.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target skelhost skelegon_tools >/dev/null
mkdir -p build/demo
build/default/skelhost modeler samples/figure.lwo --script samples/figure_edits.txt --save build/demo/figure_rig.lwo
build/default/skelhost layout build/demo/figure_rig.lwo --item figure_rig:Skeleton
