#!/usr/bin/env bash
# Makes docs/window.png: the Modeler window on the sample after a script that selected Spine
# and Chest, opened the property editor and set their colour to Red, under Xvfb.
#   scripts/window-picture.sh [BUILD_DIR]   (default: build/default)
set -euo pipefail
build=${1:-build/default}
here=$(cd "$(dirname "$0")/.." && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 'select Spine Chest\nrun VX:SkelegonProperty\ntab "Bone Property"\nset "Color#1" #11\n' >"$dir/script.txt"
cat >"$dir/picture.sh" <<'INNER'
set -euo pipefail
skelhost=$1 sample=$2 pixels=$3 script=$4 out=$5 dir=$6
"$skelhost" modeler "$sample" --script "$script" --window >/dev/null &
app=$!
timeout 20 xdotool search --sync --onlyvisible --name '^VX:SkelegonProperty' >/dev/null
sleep 1
xwd -silent -root >"$dir/root.xwd"
kill $app
"$pixels" "$dir/root.xwd" --rect 0,0,1360,700 --png "$out"
INNER
xvfb-run -a -s "-screen 0 1600x1000x24" bash "$dir/picture.sh" "$(realpath "$build/skelhost")" \
  "$here/samples/figure.lwo" "$(realpath "$build/tests/window_pixels")" "$dir/script.txt" "$here/docs/window.png" "$dir"
