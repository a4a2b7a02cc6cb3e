#!/usr/bin/env bash
# Panels and files by hand: sliders dragged sideways (whole and fractional numbers, clamped to
# their range), the selector's window resized (the panel follows it, down to its smallest size),
# Save As from the menu (a dialog with the path to edit; Escape saves nothing), Ctrl+S to the
# path saved as, and Ctrl+Q with changes not saved answered Discard. The saved file's tags are
# checked, and the record replayed as a script saves the same bytes.
. "$(dirname "$0")/common.sh"

cp "$sample" "$out/figure.lwo"
"$skelhost" modeler "$out/figure.lwo" --window --record "$out/session.txt" >"$out/events.txt" &
app=$!
main=$(window_of "skelhost Modeler")
click_in "$main" 492 100
expect_line "$out/session.txt" 1 'select Head'
focus_on "$main"
xdotool key F4
panel=$(window_of "VX:SkelegonProperty")
expect_line "$out/session.txt" 2 'run VX:SkelegonProperty'

# Ctrl+Shift+S asks for the path, the object's own selected; Escape cancels.
focus_on "$main"
xdotool key ctrl+shift+s
keys_to "$(window_of "Save As")"
xdotool key Escape
gone() { ! xdotool search --onlyvisible --name '^Save As' >/dev/null; }
wait_until "Escape did not close the Save As dialog" gone

# A slider goes by its range over the field's width as it is dragged sideways: "Limit Bone
# Num" (the Group page; whole numbers 0 to 100 over 195 pixels) from 4, 20 pixels right; then
# "Strength" (the Bone Property page; 0 to 100 over 120 pixels) from 100, 60 left, 138 right
# (held at 100) and 30 left. The first drag is the first press in the panel since the dialog
# had the keys.
line=2
slide() {
  drag_in "$panel" 1 "$1" "$2" "$3" "$2"
  line=$((line + 1))
  expect_line "$out/session.txt" $line "$4"
}
slide 200 140 220 'set "Limit Bone Num" 14'
click_in "$panel" 90 54
line=$((line + 1))
# While the button is held the field shows the value the drag gives: the one the panel shows
# once it is set.
strength=(--rect 206,151,118,18 --is 0,0,0 --near 90) # the field's text
before=$(steady "$panel" "${strength[@]}")
xdotool mousemove --window "$panel" 262 159 mousedown 1 mousemove --window "$panel" 232 159 \
  mousemove --window "$panel" 202 159
changed() { [ "$(look "$panel" "${strength[@]}")" != "$before" ]; }
wait_until "the value being dragged is not shown" changed
during=$(steady "$panel" "${strength[@]}")
xdotool mouseup 1
line=$((line + 1))
expect_line "$out/session.txt" $line 'set Strength 50'
[ "$(steady "$panel" "${strength[@]}")" = "$during" ] || fail "the field shows other than the value dragged to"
slide 262 159 400 'set Strength 100'
slide 262 159 232 'set Strength 75'

# The selector's window resized: the panel takes the size, its Sync button moves to the foot of
# the taller window; smaller than the panel allows, the window takes the panel's smallest size.
focus_on "$main"
xdotool key F2
selector=$(window_of "VX:SkelegonSelector")
line=$((line + 1))
sized() { [ "$(xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: //p')" = "$2" ]; }
xdotool windowsize "$selector" 420 600
expect_line "$out/session.txt" $((line + 1)) 'resize 420 600'
wait_until "the selector's window is not 420 x 600" sized "$selector" 420x600
click_in "$selector" 130 575
expect_line "$out/session.txt" $((line + 2)) 'press Sync'
xdotool windowsize "$selector" 100 100
expect_line "$out/session.txt" $((line + 3)) 'resize 100 100'
wait_until "the selector's window did not take the panel's smallest size" sized "$selector" 250x100
line=$((line + 3))

# File > Save As: the object's path edited (End, Backspace over its name, a new one typed; Home
# and Delete then undo a stray letter at its start), Enter saves there.
click_in "$main" 20 10
xdotool mousemove --window "$(window_of menu)" 50 31 click 1
keys_to "$(window_of "Save As")"
xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace \
  BackSpace BackSpace # "figure.lwo"
xdotool type as.lwo
xdotool key Home
xdotool type x
xdotool key Left Delete Return
line=$((line + 1))
expect_line "$out/session.txt" $line "save $out/as.lwo"
cmp -s "$sample" "$out/figure.lwo" || fail "the object was written over"
# The saved Head's tags; the record's line comes as the save starts, the file as it ends.
inspect_head() {
  [ -f "$out/as.lwo" ] && "$skelhost" inspect "$out/as.lwo" | awk '/"Head" head/ {on = 1; next} /^  polygon/ {on = 0} on'
}
saved() { inspect_head | grep -F -c -- "$1" >/dev/null; }
wait_until "the saved Head has no strength 75" saved 'Strength "75.000000"'
saved 'LimitBoneNum "14"' || fail "the saved Head: $(inspect_head)"

# Ctrl+S saves to the path saved as, without asking.
slide 262 159 232 'panel "VX:SkelegonProperty(1.20) "'
line=$((line + 1))
expect_line "$out/session.txt" $line 'set Strength 50'
focus_on "$main"
xdotool key ctrl+s
line=$((line + 1))
expect_line "$out/session.txt" $line "save $out/as.lwo"
wait_until "Ctrl+S did not save the strength 50" saved 'Strength "50.000000"'

# A change, then Ctrl+Q: the question's Discard quits without saving.
slide 262 159 232 'set Strength 25'
focus_on "$main"
xdotool key ctrl+q
quit=$(window_of Quit)
width=$(xdotool getwindowgeometry "$quit" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
click_in "$quit" $(((width - 260) / 2 + 130)) 78 # the middle of Save, Discard, Cancel
wait_exit $app || fail "the window ended with an error"
saved 'Strength "50.000000"' || fail "Discard saved: $(inspect_head)"
cmp -s "$sample" "$out/figure.lwo" || fail "the object was written over"

# The record replayed as a script saves the same bytes.
sed -i "s|^save .*|save \"$out/replayed.lwo\"|" "$out/session.txt"
"$skelhost" modeler "$out/figure.lwo" --script "$out/session.txt" >/dev/null
cmp "$out/as.lwo" "$out/replayed.lwo" || fail "the replay saved other bytes"
echo "ok"
