#!/usr/bin/env bash
# The Modeler window's view by hand: skelegons selected by a click, Shift+click, a rectangle,
# Shift+rectangle and a click in empty space (the record's lines and the highlight drawn); the
# camera orbited (right drag, Alt + left drag), panned (middle drag, Shift + Alt + left drag),
# zoomed (the wheel both ways) and fitted (F, View > Fit); the layer bar's foreground and
# background layers. Every drag is one quick gesture.
. "$(dirname "$0")/common.sh"

"$skelhost" modeler "$sample" --window --record "$out/session.txt" >"$out/events.txt" &
app=$!
main=$(window_of "skelhost Modeler")

# The view: below the menu and layer bars (46 pixels), above the status line (22).
view=(--rect 0,46,960,572)
lit=("${view[@]}" --is 90,230,255 --near 8)      # the selection's light blue
drawn=("${view[@]}" --not 158,158,163 --near 2)   # anything but the view's background
wait_view "the view shows no object" 'n > 1000' "$main" "${drawn[@]}"
fitted=$(steady "$main" "${drawn[@]}")

# Selection: the action, the line it records, and where the highlight must be (a test of the
# highlight's box). The sample stands facing the view: its right leg on the view's left.
line=0
select_case() {
  local action=$1 expected=$2 where=$3
  eval "$action"
  line=$((line + 1))
  expect_line "$out/session.txt" $line "$expected"
  wait_view "after '$expected' the highlight is not where it should be" "$where" "$main" "${lit[@]}"
}
select_case 'click_in $main 492 100' 'select Head' 'n > 50 && x0 > 470 && x1 < 515 && y1 < 150'
select_case 'xdotool keydown shift; click_in $main 467 370; xdotool keyup shift' 'select Head Thigh_R' \
  'y0 < 100 && y1 > 380 && x0 > 440 && x1 < 515'
select_case 'drag_in $main 1 420 380 480 580' 'select Shin_R Foot_R' 'n > 50 && y0 > 390 && x1 < 485'
select_case 'drag_in $main 1 486 380 560 600 shift' 'select Shin_L Foot_L Shin_R Foot_R' \
  'y0 > 390 && x0 < 480 && x1 > 500'
select_case 'click_in $main 200 300' 'select none' 'n == 0'

# The camera: nothing is recorded, the picture shows it. A quarter turn shows the figure from
# its side (the outstretched arms point at the eye); Alt + left drag turns it back.
drag_in "$main" 3 480 300 637 300
wait_view "a right drag did not turn the view" "x1 - x0 < 330 && n != ${fitted%% *}" "$main" "${drawn[@]}"
drag_in "$main" 1 480 300 323 300 alt
same_as_fitted() { [ "$(look "$main" "${drawn[@]}")" = "$fitted" ]; }
wait_until "Alt + left drag did not turn the view back to the fitted picture" same_as_fitted
[ "$(wc -l <"$out/session.txt")" = $line ] ||
  fail "the camera's drags were recorded: $(cat "$out/session.txt")"

# Pan: the figure follows a middle drag 100 right and 40 down (its near parts a little more).
read -r _ fx0 fy0 fx1 fy1 <<<"$fitted"
drag_in "$main" 2 480 300 580 340
wait_view "a middle drag did not pan the view" \
  "x0 - $fx0 >= 80 && x0 - $fx0 <= 140 && y0 - $fy0 >= 30 && y0 - $fy0 <= 60" "$main" "${drawn[@]}"
# Shift + Alt + left drag pans too: back by as much.
drag_in "$main" 1 580 340 480 300 shift+alt
wait_until "Shift + Alt + left drag did not pan the view back" same_as_fitted
[ "$(wc -l <"$out/session.txt")" = $line ] || fail "a drag with Alt selected: $(cat "$out/session.txt")"
# Zoom: two steps of the wheel forward bring the figure closer.
xdotool mousemove --window "$main" 480 300 click 4 click 4
wait_view "the wheel did not zoom in" "x1 - x0 > ($fx1 - $fx0) * 11 / 10" "$main" "${drawn[@]}"
# F fits the object in the view again: the picture it was given at the start.
focus_on "$main"
xdotool key f
wait_until "F did not fit the view as at the start" same_as_fitted
# The wheel backward takes it away; View > Fit brings it back.
xdotool mousemove --window "$main" 480 300 click 5 click 5
wait_view "the wheel did not zoom out" "x1 - x0 < ($fx1 - $fx0) * 9 / 10" "$main" "${drawn[@]}"
click_in "$main" 97 10
xdotool mousemove --window "$(window_of menu)" 40 11 click 1
wait_until "View > Fit did not fit the view as at the start" same_as_fitted

# The layer bar: a layer's upper half makes it the foreground (Shift adds); its lower half shows
# or hides it as a background layer, drawn in grey, and is not recorded. Layer 1 holds the body's
# mesh, layer 2 the skeleton.
mesh=("${view[@]}" --is 40,40,48)
grey=("${view[@]}" --is 150,150,156)
click_in "$main" 92 27
expect_line "$out/session.txt" $((line + 1)) 'layers 1'
wait_view "layer 1 is not drawn as a background" 'n > 1000' "$main" "${grey[@]}"
wait_view "layer 1's mesh is still drawn as a foreground" 'n == 0' "$main" "${mesh[@]}"
click_in "$main" 62 40
wait_view "the lower half did not hide background layer 1" 'n == 0' "$main" "${grey[@]}"
click_in "$main" 62 40
wait_view "the lower half did not show background layer 1" 'n > 1000' "$main" "${grey[@]}"
xdotool keydown shift
click_in "$main" 62 27
xdotool keyup shift
expect_line "$out/session.txt" $((line + 2)) 'layers 0 1'
wait_view "Shift did not add layer 1 to the foreground" 'n > 1000' "$main" "${mesh[@]}"
click_in "$main" 62 27
expect_line "$out/session.txt" $((line + 3)) 'layers 0'
# Only the body now: Ctrl+A selects the foreground's skelegons, and there are none to light.
focus_on "$main"
xdotool key ctrl+a
expect_line "$out/session.txt" $((line + 4)) 'select all'
wait_view "skelegons of a layer not in the foreground are lit" 'n == 0' "$main" "${lit[@]}"

xdotool key ctrl+q
wait_exit $app || fail "the window ended with an error"
echo "ok"
