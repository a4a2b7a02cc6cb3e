#!/usr/bin/env bash
# The mirror by hand: a rig whose left leg has settings, the left thigh picked in the view, F5,
# Run, the message box closed with Enter, Ctrl+S. The saved right thigh carries the left one's
# settings with the limits turned round, and the record replayed as a script saves the same bytes.
. "$(dirname "$0")/common.sh"

# The left leg set up as samples/mirror_legs.txt does, without the mirror.
sed '/^run VX:SkelegonMirror/,$d' "$(dirname "$sample")/mirror_legs.txt" >"$out/setup.txt"
echo save >>"$out/setup.txt"
"$skelhost" modeler "$sample" --script "$out/setup.txt" --save "$out/legs.lwo" >/dev/null

"$skelhost" modeler "$out/legs.lwo" --window --record "$out/session.txt" --save "$out/by_hand.lwo" >"$out/events.txt" &
app=$!
main=$(window_of "skelhost Modeler")
click_in "$main" 514 370 # the left thigh, on the view's right
expect_line "$out/session.txt" 1 'select Thigh_L'
focus_on "$main"
xdotool key F5
mirror=$(window_of "VX:SkelegonMirror")
expect_line "$out/session.txt" 2 'run VX:SkelegonMirror'

click_in "$mirror" 270 224 # Run; its message box holds the run until it is closed
keys_to "$(window_of Info)"
xdotool key Return
expect_line "$out/session.txt" 3 'press Run'
grep -q 'info "Settings carried to 1 skelegons."' "$out/events.txt" || fail "no message: $(cat "$out/events.txt")"

focus_on "$main"
xdotool key ctrl+s
wait_lines "$out/session.txt" 4
click_in "$main" 20 10
xdotool mousemove --window "$(window_of menu)" 50 51 click 1
wait_exit $app || fail "the window ended with an error"

"$skelhost" inspect "$out/by_hand.lwo" >"$out/inspect.txt"
right=$(sed -n '/"Thigh_R" head/,/^  polygon/p' "$out/inspect.txt")
for tag in 'Strength "80.000000"' 'HLimitMin "-1.200000"' 'HLimitMax "0.500000"' 'BNWT "Thigh_R"'; do
  grep -q "$tag" <<<"$right" || fail "Thigh_R has no $tag: $right"
done

sed -i "s|^save .*|save \"$out/replayed.lwo\"|" "$out/session.txt"
"$skelhost" modeler "$out/legs.lwo" --script "$out/session.txt" >/dev/null
cmp "$out/by_hand.lwo" "$out/replayed.lwo" || fail "the replay saved other bytes"
echo "ok"
