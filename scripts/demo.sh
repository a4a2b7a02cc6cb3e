#!/usr/bin/env bash
# Builds the module and the command-line host, then runs the whole road on the bundled sample:
# property editor edits on samples/figure.lwo in the simulated Modeler, saved, then the bone
# builder in the simulated Layout on the saved file. Each step says what it is; the build shows
# its own progress.
set -euo pipefail
cd "$(dirname "$0")/.."
steps=5
step=0
say() {
  step=$((step + 1))
  printf '\n== demo, step %d of %d: %s\n' "$step" "$steps" "$1"
}
say "the Debian packages the project needs (scripts/deps.sh)"
scripts/deps.sh
say "configuring the build (cmake --preset default)"
cmake --preset default >/dev/null
say "building the module and skelhost"
cmake --build --preset default -j "$(nproc)" --target skelhost skelegon_tools
mkdir -p build/demo
say "property editor edits on samples/figure.lwo in the simulated Modeler, saved as build/demo/figure_rig.lwo"
build/default/skelhost modeler samples/figure.lwo --script samples/figure_edits.txt --save build/demo/figure_rig.lwo
say "the bone builder on the saved rig in the simulated Layout"
build/default/skelhost layout build/demo/figure_rig.lwo --item figure_rig:Skeleton
