#!/usr/bin/env bash
# The Modeler window by hand: a skelegon clicked in the view, the property editor opened from
# the menu, a strength typed and entered, saved with Ctrl+S; the saved file's tags checked, and
# the recorded session replayed as a script to the same bytes.
. "$(dirname "$0")/common.sh"

"$skelhost" modeler "$sample" --window --record "$out/session.txt" --save "$out/by_hand.lwo" >"$out/events.txt" &
app=$!
main=$(window_of "skelhost Modeler")

# The sample fitted in the 960 x 640 window: the head's skelegon stands above the shoulders.
click_in "$main" 492 100
wait_lines "$out/session.txt" 1
grep -qx 'select Head' "$out/session.txt" || fail "the click selected: $(cat "$out/session.txt")"

# Tools > VX:SkelegonProperty (the module's third command).
click_in "$main" 55 10
window_of menu >/dev/null # the list under the menu title
xdotool mousemove 80 73 click 1
panel=$(window_of "VX:SkelegonProperty")
wait_lines "$out/session.txt" 2

# The "Bone Property" tab, then the Strength field: 50 and Enter.
click_in "$panel" 90 54
wait_lines "$out/session.txt" 3
click_in "$panel" 262 159
xdotool type 50
xdotool key Return
wait_lines "$out/session.txt" 4
grep -qx 'set Strength 50' "$out/session.txt" || fail "typing recorded: $(cat "$out/session.txt")"

# Ctrl+S in the main window (a click on its status line gives it the keys), then Ctrl+Q.
focus_on "$main"
xdotool key ctrl+s
wait_lines "$out/session.txt" 5
xdotool key ctrl+q
wait_exit $app || fail "the window ended with an error"

grep -q 'Strength (absent) -> "50.000000"' "$out/events.txt" || fail "no strength edit: $(cat "$out/events.txt")"
"$skelhost" inspect "$out/by_hand.lwo" >"$out/inspect.txt"
awk '/"Head" head/ {on = 1; next} /^  polygon/ {on = 0} on' "$out/inspect.txt" | grep 'Strength "50.000000"' >/dev/null ||
  fail "the saved Head has no strength 50: $(grep -A6 '"Head" head' "$out/inspect.txt")"

# The record replayed as a script saves the same bytes.
sed -i "s|^save .*|save \"$out/replayed.lwo\"|" "$out/session.txt"
"$skelhost" modeler "$sample" --script "$out/session.txt" >/dev/null
cmp "$out/by_hand.lwo" "$out/replayed.lwo" || fail "the replay saved other bytes"
echo "ok"
