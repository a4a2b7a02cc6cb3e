#!/usr/bin/env bash
# The renamer by hand: the legs selected in the view, the renamer's advanced face chosen from its
# Mode popup's list by the mouse, the legs registered, the Target popup's entry by the keys, a template typed into "Based Name" with the caret keys, Shift
# selection, Backspace and Delete; Tab and Shift+Tab between the text fields (each leaving one
# sets it), Escape (the typing undone); Run, Ctrl+S. The saved names and the record are checked,
# and the record replayed as a script saves the same bytes.
. "$(dirname "$0")/common.sh"

"$skelhost" modeler "$sample" --window --record "$out/session.txt" --save "$out/by_hand.lwo" >"$out/events.txt" &
app=$!
main=$(window_of "skelhost Modeler")

# The two thighs: the right one on the view's left.
click_in "$main" 467 370
xdotool keydown shift
click_in "$main" 514 370
xdotool keyup shift
expect_line "$out/session.txt" 2 'select Thigh_L Thigh_R'
focus_on "$main"
xdotool key F3
renamer=$(window_of "VX:SkelegonRenamer")

# A popup's list: the entry's row under the popup.
choose() {
  click_in "$renamer" "$1" "$2"
  local list
  list=$(window_of menu)
  xdotool mousemove --window "$list" 50 $((1 + $3 * 20 + 10)) click 1
}
choose 170 9 5 # Mode: "Advanced Setting"; the panel grows to show that face
grown() { [ "$(xdotool getwindowgeometry "$renamer" | grep -c 'Geometry: 320x630')" = 1 ]; }
wait_until "the advanced face was not shown" grown
click_in "$renamer" 217 105 # Add
# Target: "Registration + Children", by the keys in the popup's list (from "Selection").
click_in "$renamer" 170 81
keys_to "$(window_of menu)"
xdotool key Down Down Return
click_in "$renamer" 12 152  # the "Based Name" box

# The template, typed: a click selects the field's text, typing replaces it.
click_in "$renamer" 188 152
keys_to "$renamer"
xdotool type 'Lg_[rowx'
xdotool key BackSpace
xdotool type ']'
xdotool key Home Right
xdotool type e # Leg_[row]
xdotool key End shift+Left shift+Left shift+Left shift+Left shift+Left
xdotool type '[col][row]' # the selection "[row]" replaced
xdotool key Left Left Left Left Left
xdotool type _ # Leg_[col]_[row]
xdotool key Home
xdotool type Z
xdotool key Left Delete
# Tab sets it and goes on to "Add to Head"; Shift+Tab sets that and comes back to the template,
# its text selected: typing replaces it, Enter sets it.
xdotool key Tab
xdotool type Rig_
xdotool key shift+Tab
xdotool type 'Limb_[col]_[row]'
xdotool key Return
expect_line "$out/session.txt" 10 'set @189,152 Limb_[col]_[row]'
# Escape leaves a field as it was, and shows it so: typing into the template, then into
# "Number of Digits".
template=(--rect 100,142,180,22 --not 255,255,255)
wait_view "the template field still has the keys" 'n == 0' "$renamer" --rect 100,142,180,22 --is 40,90,200
shown=$(steady "$renamer" "${template[@]}")
click_in "$renamer" 188 152
xdotool type Broken
wait_until "the typing is not shown" eval '[ "$(look "$renamer" "${template[@]}")" != "$shown" ]'
xdotool key Escape
wait_until "Escape did not show the template as it was" eval '[ "$(look "$renamer" "${template[@]}")" = "$shown" ]'
click_in "$renamer" 190 412
xdotool type 3
xdotool key Escape
click_in "$renamer" 12 176 # the "Add to Head" box
click_in "$renamer" 12 328 # "Column Character"
click_in "$renamer" 12 412 # "Row Digit"
click_in "$renamer" 265 614
expect_line "$out/session.txt" 14 'press Run'

focus_on "$main"
xdotool key ctrl+s
wait_lines "$out/session.txt" 15
# File > Quit: all is saved, so it quits without asking.
click_in "$main" 20 10
xdotool mousemove --window "$(window_of menu)" 50 51 click 1
wait_exit $app || fail "the window ended with an error"

expected=$(
  cat <<EOF
select Thigh_R
select Thigh_L Thigh_R
run VX:SkelegonRenamer
set Mode "#5"
press Add
set Target#1 "#2"
set "Based Name" on
set @189,152 Leg_[col]_[row]
set @189,176 Rig_
set @189,152 Limb_[col]_[row]
set "Add to Head" on
set "Column Character" on
set "Row Digit" on
press Run
save $out/by_hand.lwo
EOF
)
[ "$(cat "$out/session.txt")" = "$expected" ] || fail "the record: $(diff <(echo "$expected") "$out/session.txt")"
# The names of the legs as the template gives them, a column letter a leg, a row number a bone.
"$skelhost" inspect "$out/by_hand.lwo" >"$out/inspect.txt"
for name in Rig_Limb_A_01 Rig_Limb_A_02 Rig_Limb_A_03 Rig_Limb_B_01 Rig_Limb_B_02 Rig_Limb_B_03; do
  grep -q "\"$name\" head" "$out/inspect.txt" || fail "no skelegon $name: $(grep head "$out/inspect.txt")"
done
! grep -q '"Thigh_L" head\|Broken\|_001' "$out/inspect.txt" || fail "a name the renamer should not give"

# The record replayed as a script saves the same bytes.
sed -i "s|^save .*|save \"$out/replayed.lwo\"|" "$out/session.txt"
"$skelhost" modeler "$sample" --script "$out/session.txt" >/dev/null
cmp "$out/by_hand.lwo" "$out/replayed.lwo" || fail "the replay saved other bytes"
echo "ok"
