#!/usr/bin/env bash
# The selector in a window: F2 opens it, a click on a row of its tree selects that skelegon,
# a right click opens its context menu as a list, whose "skgProp" opens the property editor.
# A change not saved makes Ctrl+Q ask first: Escape stays, Enter saves and quits.
. "$(dirname "$0")/common.sh"

"$skelhost" modeler "$sample" --window --record "$out/session.txt" --save "$out/saved.lwo" >"$out/events.txt" &
app=$!
main=$(window_of "skelhost Modeler")
focus_on "$main"
xdotool key F2
selector=$(window_of "VX:SkelegonSelector")
wait_lines "$out/session.txt" 1

# Hips' label (row 2 of the tree, depth 3), then the menu there; "skgProp" is its third entry.
click_in "$selector" 65 40
wait_lines "$out/session.txt" 2
click_in "$selector" 65 40 3
window_of menu >/dev/null
eval "$(xdotool getwindowgeometry --shell "$selector")"
xdotool mousemove $((X + 90)) $((Y + 91)) click 1
window_of "VX:SkelegonProperty" >/dev/null
wait_lines "$out/session.txt" 4
[ "$(sed -n 3,4p "$out/session.txt")" = $'menu "#2"\nclick 65 40 right' ] || fail "the menu recorded: $(cat "$out/session.txt")"

# A change: the Strength of Hips on the Bone Property tab, 25.
panel=$(window_of "VX:SkelegonProperty")
click_in "$panel" 90 54
click_in "$panel" 262 159
xdotool type 25
xdotool key Return
wait_lines "$out/session.txt" 6

# Ctrl+Q asks; Escape answers Cancel and the window stays; then Enter saves and quits.
focus_on "$main"
xdotool key ctrl+q
window_of "Quit" >/dev/null
xdotool key Escape
sleep 0.3
kill -0 $app || fail "the window ended though the question was cancelled"
xdotool key ctrl+q
window_of "Quit" >/dev/null
xdotool key Return
wait_exit $app || fail "the window ended with an error"
"$skelhost" inspect "$out/saved.lwo" | awk '/"Hips" head/ {on = 1; next} /^  polygon/ {on = 0} on' |
  grep -q 'Strength "25.000000"' || fail "the saved Hips has no strength 25"
echo "ok"
