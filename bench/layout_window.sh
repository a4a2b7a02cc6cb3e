#!/usr/bin/env bash
# The Layout window's run against the command line's, on the whole road's rig of each size (that
# BUILD_DIR/write_rig writes): `skelhost layout RIG --item RigN:Skeleton` as a whole, and in the
# window from the click on Run to the end of the program (its output printed), under a display
# server of its own, driven by real X input as a person drives it. Prints one line a size: skelegons, seconds on the command
# line, seconds in the window and their ratio (the goal: at most 3).
#   bench/layout_window.sh [BUILD_DIR] [SKELEGONS...]   (default: build/default 10000 100000)
set -euo pipefail
build=${1:-build/default}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000)
here=$(cd "$(dirname "$0")" && pwd)
skelhost=$(realpath "$build/skelhost")
write_rig=$(realpath "$build/write_rig")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# The window's part, under xvfb-run: the seconds from the click on Run to the program's end.
cat >"$dir/window.sh" <<'INNER'
set -euo pipefail
skelhost=$1 rig=$2 item=$3
"$skelhost" layout "$rig" --item "$item" --window >/dev/null &
app=$!
main=$(timeout 600 xdotool search --sync --onlyvisible --name '^skelhost Layout' | head -1)
panel=$(timeout 600 xdotool search --sync --onlyvisible --name '^VX:SkelegonOptimize' | head -1)
sleep 0.5
start=$(date +%s.%N)
xdotool mousemove --window "$panel" 204 79 click 1
# The main window takes the keys once the run is over and the click on its status line is read.
until [ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ]; do
  sleep 0.05
  xdotool mousemove --window "$main" 480 630 click 1
done
xdotool key ctrl+q
wait $app
end=$(date +%s.%N)
awk "BEGIN { print $end - $start }"
INNER

printf '%10s %10s %10s %8s\n' skelegons command_s window_s ratio
for n in "${sizes[@]}"; do
  rig=$dir/Rig$n.lwo
  "$write_rig" "$n" "$rig"
  start=$(date +%s.%N)
  "$skelhost" layout "$rig" --item "Rig$n:Skeleton" >/dev/null
  command=$(awk "BEGIN { print $(date +%s.%N) - $start }")
  window=$(xvfb-run -a -s "-screen 0 1600x1000x24" bash "$dir/window.sh" "$skelhost" "$rig" "Rig$n:Skeleton")
  printf '%10s %10.2f %10.2f %8.2f\n' "$n" "$command" "$window" "$(awk "BEGIN { print $window / $command }")"
done
