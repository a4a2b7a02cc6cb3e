#!/usr/bin/env bash
# File > Open in the Modeler window (Ctrl+O): another object in place of the first, asking first
# when the first has changes not saved (Cancel keeps it, Save saves it before). The title
# follows the object opened, and the record replays the session.
. "$(dirname "$0")/common.sh"

cp "$sample" "$out/a.lwo"
# The second object: the sample with a strength on Hips.
printf 'select Hips\nrun VX:SkelegonProperty\ntab "Bone Property"\nset Strength 30\nclose\nsave\n' >"$out/b.txt"
"$skelhost" modeler "$sample" --script "$out/b.txt" --save "$out/b.lwo" >/dev/null

"$skelhost" modeler "$out/a.lwo" --window --record "$out/session.txt" >"$out/events.txt" &
app=$!
main=$(window_of "skelhost Modeler")
title() { xdotool getwindowname "$main"; }
titled() { [ "$(title)" = "$1" ]; }
focus_on "$main"
xdotool key ctrl+a F4
panel=$(window_of "VX:SkelegonProperty")
click_in "$panel" 90 54
click_in "$panel" 262 159
xdotool type 50
xdotool key Return
expect_line "$out/session.txt" 4 'set Strength 50'
wait_until "the change is not marked" titled "skelhost Modeler - $out/a.lwo *"

# Ctrl+O, the path typed; asked about the changes: Cancel keeps the object.
open_path() {
  focus_on "$main"
  xdotool key ctrl+o
  local ask
  ask=$(window_of "Open")
  keys_to "$ask"
  xdotool type "$out/b.lwo"
  xdotool key Return
  # The question that follows has the same title: the path's dialog gone first.
  wait_until "the path's dialog stays" bash -c "! xdotool search --onlyvisible --name '^Open\$' | grep -qx $ask"
}
open_path
question=$(window_of "Open")
keys_to "$question"
xdotool key Escape
sleep 0.3
[ "$(title)" = "skelhost Modeler - $out/a.lwo *" ] || fail "cancelled, the title is: $(title)"
[ "$(wc -l <"$out/session.txt")" -eq 4 ] || fail "a cancelled open was recorded: $(cat "$out/session.txt")"

# Again, and Save: the first object saved, then the second opened.
open_path
question=$(window_of "Open")
keys_to "$question"
xdotool key Return
expect_line "$out/session.txt" 5 "save $out/a.lwo"
expect_line "$out/session.txt" 6 "load $out/b.lwo"
wait_until "the title does not follow the object opened" titled "skelhost Modeler - $out/b.lwo"
grep -qx "load \"$out/b.lwo\"" "$out/events.txt" || fail "the load is not told: $(cat "$out/events.txt")"
focus_on "$main"
xdotool key ctrl+q
wait_exit $app || fail "the window ended with an error"

"$skelhost" inspect "$out/a.lwo" >"$out/a.txt" || fail "the first object does not read: $(cat "$out/a.txt")"
bone_lines "$out/a.txt" Hips | grep -qx '    .* Strength "50.000000"' || fail "the first object was not saved: $(cat "$out/a.txt")"
cp "$sample" "$out/a.lwo"
"$skelhost" modeler "$out/a.lwo" --script "$out/session.txt" >"$out/replay.txt" || fail "the record does not replay: $(cat "$out/replay.txt")"
grep -qx "load \"$out/b.lwo\"" "$out/replay.txt" || fail "the replay did not open the second object"
echo "ok"
