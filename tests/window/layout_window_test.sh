#!/usr/bin/env bash
# The Layout window by hand: the bone builder's panel opens in a window of its own, a click on
# its Run builds the bones, the status line says it is done, and when the window is closed the
# run is printed as `skelhost layout` prints it.
. "$(dirname "$0")/common.sh"

"$skelhost" layout "$sample" --item figure:Skeleton --window >"$out/run.txt" &
app=$!
main=$(window_of "skelhost Layout")
panel=$(window_of "VX:SkelegonOptimize")

# Run, at the foot of the panel; then the main window's status line, and Ctrl+Q.
click_in "$panel" 204 79
focus_on "$main"
xdotool key ctrl+q
wait_exit $app || fail "the window ended with an error"

grep -qx '  SkelegonsToBones' "$out/run.txt" || fail "no conversion was sent: $(head -20 "$out/run.txt")"
grep -qx '  Hips (parent figure:Skeleton)' "$out/run.txt" || fail "no bone Hips: $(cat "$out/run.txt")"
grep -q '^  null Foot_L_goal' "$out/run.txt" || fail "no goal null: $(cat "$out/run.txt")"
echo "ok"
