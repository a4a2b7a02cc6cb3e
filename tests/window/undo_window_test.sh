#!/usr/bin/env bash
# Undo and redo in the Modeler window: a script given with --window sets Spine's and Chest's
# strength to 40, then 70 is typed into the property editor; Ctrl+Z undoes the typed edit, then
# the script's, Ctrl+Shift+Z redoes the script's; an undo with nothing to undo is not recorded.
# The saved file holds the script's strengths, and the record replays after the script to the
# same bytes.
. "$(dirname "$0")/common.sh"

cat >"$out/script.txt" <<'SCRIPT'
layers 1
select Spine Chest
run VX:SkelegonProperty
tab "Bone Property"
set Strength 40
SCRIPT
"$skelhost" modeler "$sample" --script "$out/script.txt" --window --record "$out/session.txt" \
  --save "$out/by_hand.lwo" >"$out/events.txt" &
app=$!
main=$(window_of "skelhost Modeler")
panel=$(window_of "VX:SkelegonProperty")

click_in "$panel" 262 159
xdotool type 70
xdotool key Return
expect_line "$out/session.txt" 1 'set Strength 70'

focus_on "$main"
xdotool key ctrl+z
expect_line "$out/session.txt" 2 'undo'
xdotool key ctrl+z
expect_line "$out/session.txt" 3 'undo'
xdotool key ctrl+shift+z
expect_line "$out/session.txt" 4 'redo'
# One more undo, then two with nothing left to undo, then a redo.
xdotool key ctrl+z ctrl+z ctrl+z ctrl+shift+z
expect_line "$out/session.txt" 5 'undo'
expect_line "$out/session.txt" 6 'redo'
xdotool key ctrl+s
wait_lines "$out/session.txt" 7
xdotool key ctrl+q
wait_exit $app || fail "the window ended with an error"
[ "$(wc -l <"$out/session.txt")" -eq 7 ] || fail "an undo with nothing to undo was recorded: $(cat "$out/session.txt")"

grep -q 'edit polygon 128 "Chest" .* Strength "70.000000" -> "40.000000"' "$out/events.txt" ||
  fail "the undo of the typed strength is not shown: $(cat "$out/events.txt")"
grep -q 'edit polygon 127 "Spine" .* Strength "40.000000" -> (absent)' "$out/events.txt" ||
  fail "the undo of the script's strength is not shown: $(cat "$out/events.txt")"
"$skelhost" inspect "$out/by_hand.lwo" >"$out/inspect.txt"
for bone in Spine Chest; do
  awk "/\"$bone\" head/ {on = 1; next} /^  polygon/ {on = 0} on" "$out/inspect.txt" | grep 'Strength "40.000000"' >/dev/null ||
    fail "the saved $bone has not the script's strength: $(grep -A8 "\"$bone\" head" "$out/inspect.txt")"
done

sed -i "s|^save .*|save \"$out/replayed.lwo\"|" "$out/session.txt"
cat "$out/script.txt" "$out/session.txt" >"$out/replay.txt"
"$skelhost" modeler "$sample" --script "$out/replay.txt" >/dev/null || fail "the record does not replay"
cmp "$out/by_hand.lwo" "$out/replayed.lwo" || fail "the replay saved other bytes"
echo "ok"
