#!/usr/bin/env bash
# Saving from the Modeler window: the edits of a script run before the window count as not
# saved (Ctrl+Q asks, and Enter saves them); an existing record is left as it was until the
# session ends, then replaced whole; a save that fails is recorded as one that wrote nothing.
. "$(dirname "$0")/common.sh"

printf 'layers 1\nselect Head\nrun VX:SkelegonProperty\ntab "Bone Property"\nset Strength 50\nclose\n' >"$out/script.txt"
printf 'an earlier record\n' >"$out/record.txt"
"$skelhost" modeler "$sample" --script "$out/script.txt" --window --record "$out/record.txt" \
  --save "$out/saved.lwo" >"$out/events.txt" &
app=$!
main=$(window_of "skelhost Modeler")
focus_on "$main"
xdotool key ctrl+q
quit=$(window_of "Quit") # asked: the script's edit is not saved
[ "$(cat "$out/record.txt")" = "an earlier record" ] || fail "the record was touched early: $(cat "$out/record.txt")"
keys_to "$quit"
xdotool key Return # Save
wait_exit $app || fail "the window ended with an error"
wait_until "the window outlives its program" none_named "skelhost Modeler"
"$skelhost" inspect "$out/saved.lwo" >"$out/saved.txt" || fail "the saved object does not read: $(cat "$out/saved.txt")"
bone_lines "$out/saved.txt" Head | grep -qx '    .* Strength "50.000000"' || fail "the script's edit was not saved"
[ "$(cat "$out/record.txt")" = "save $out/saved.lwo" ] || fail "the record is not the session: $(cat "$out/record.txt")"

# A save that cannot land is recorded as a comment: replayed, it writes nothing either.
"$skelhost" modeler "$sample" --window --record "$out/failed.txt" --save "$out/missing/x.lwo" >"$out/events2.txt" &
app=$!
main=$(window_of "skelhost Modeler")
focus_on "$main"
xdotool key ctrl+s
wait_lines "$out/failed.txt" 1
expected="# failed: save $out/missing/x.lwo: $out/missing/x.lwo: cannot be written: its folder does not exist"
[ "$(cat "$out/failed.txt")" = "$expected" ] || fail "the failed save is recorded as: $(cat "$out/failed.txt")"
grep -q '^save' "$out/events2.txt" && fail "a save was told: $(cat "$out/events2.txt")"
"$skelhost" modeler "$sample" --script "$out/failed.txt" >"$out/replay.txt" || fail "the replay failed"
[ ! -s "$out/replay.txt" ] || fail "the replay did something: $(cat "$out/replay.txt")"

# Two runs on one object: the window's save does not silently undo the other run's.
kill $app && wait $app 2>/dev/null || true
wait_until "the window outlives its program" none_named "skelhost Modeler" # gone before the next opens
cp "$sample" "$out/object.lwo"
"$skelhost" modeler "$out/object.lwo" --window --record "$out/both.txt" >/dev/null &
app=$!
main=$(window_of "skelhost Modeler")
printf 'layers 1\nselect Head\nrun VX:SkelegonProperty\ntab "Bone Property"\nset Strength 70\nclose\n' >"$out/other.txt"
"$skelhost" modeler "$out/object.lwo" --script "$out/other.txt" --save "$out/object.lwo" >/dev/null ||
  fail "the other run did not save"
cp "$out/object.lwo" "$out/theirs.lwo"
focus_on "$main"
xdotool key ctrl+s
wait_lines "$out/both.txt" 1
expected="# failed: save $out/object.lwo: $out/object.lwo: it changed on disk since it was opened; --force saves over it"
[ "$(cat "$out/both.txt")" = "$expected" ] || fail "the second save is recorded as: $(cat "$out/both.txt")"
cmp "$out/object.lwo" "$out/theirs.lwo" || fail "the other run's save was overwritten"

# A control byte in the object's path is shown in the title, not handed to the window system.
kill $app && wait $app 2>/dev/null || true
wait_until "the window outlives its program" none_named "skelhost Modeler" # gone before the next opens
cp "$sample" "$out/tab"$'\t'"bed.lwo"
"$skelhost" modeler "$out/tab"$'\t'"bed.lwo" --window >/dev/null &
app=$!
main=$(window_of "skelhost Modeler")
title=$(xdotool getwindowname "$main")
[ "$title" = "skelhost Modeler - $out/tab\\x09bed.lwo" ] || fail "the title is: $title"
echo "ok"
