#!/usr/bin/env bash
# The Layout window by hand: the bone builder's panel opens in a window of its own, a click
# unticks one of its options, a click on its Run builds the bones, which the view then shows,
# a second Run asks first, and when the window is closed the run is printed as
# `skelhost layout --no-pivot` prints it. The record, the question's answer in it, replays so.
. "$(dirname "$0")/common.sh"

"$skelhost" layout "$sample" --item figure:Skeleton --window --record "$out/session.txt" >"$out/run.txt" &
app=$!
main=$(window_of "skelhost Layout")
panel=$(window_of "VX:SkelegonOptimize")

# The view (below the menu bar, above the status line): the object's skelegons in dark grey,
# until the run gives bones in their item colours (yellow; the head red).
view=(--rect 0,22,960,596)
wait_view "the skelegons are not shown" 'n > 1000' "$main" "${view[@]}" --is 70,70,80 --near 4

# "Execute Record Pivot Rotation" unticked, then Run at the foot of the panel.
click_in "$panel" 17 40
click_in "$panel" 204 79
wait_view "no bones are shown" 'n > 1000' "$main" "${view[@]}" --is 240,192,32 --near 4
wait_view "the head's bone is not shown in red" 'n > 50 && y1 < 150' "$main" "${view[@]}" --is 240,32,32 --near 4
wait_view "the skelegons are still shown" 'n == 0' "$main" "${view[@]}" --is 70,70,80 --near 4
# A second Run asks first, as it would record the pivots again from the bones the first turned;
# Cancel runs nothing.
click_in "$panel" 204 79
question=$(window_of "Run")
keys_to "$question"
xdotool key Escape
wait_until "the question stays" bash -c "! xdotool search --onlyvisible --name '^Run\$' >/dev/null"
focus_on "$main"
xdotool key ctrl+q
wait_exit $app || fail "the window ended with an error"

[ "$(grep -cx '  SkelegonsToBones' "$out/run.txt")" = 1 ] || fail "not one conversion was sent: $(head -20 "$out/run.txt")"
grep -qx '  Hips (parent figure:Skeleton)' "$out/run.txt" || fail "no bone Hips: $(cat "$out/run.txt")"
grep -q '^  null Foot_L_goal' "$out/run.txt" || fail "no goal null: $(cat "$out/run.txt")"
# The run is the one `layout --no-pivot` makes, command for command.
"$skelhost" layout "$sample" --item figure:Skeleton --no-pivot >"$out/no_pivot.txt"
diff "$out/no_pivot.txt" "$out/run.txt" >&2 || fail "the run by hand is not the one without pivot rotations"
[ "$(cat "$out/session.txt")" = $'set "Execute Record Pivot Rotation" off\npress Run\nanswer cancel\npress Run' ] ||
  fail "the record is not the session's: $(cat "$out/session.txt")"
"$skelhost" layout "$sample" --item figure:Skeleton --script "$out/session.txt" >"$out/replayed.txt"
cmp "$out/run.txt" "$out/replayed.txt" || fail "the replay is not the session by hand"
echo "ok"
