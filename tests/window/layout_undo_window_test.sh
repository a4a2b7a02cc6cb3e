#!/usr/bin/env bash
# Undo and redo of a whole run in the Layout window: after Run, Ctrl+Z shows the scene as it was
# before it (the skelegons, no bones), Edit > Redo the bones again; undone once more, Run needs
# no question, and the scene it leaves is the command line's, bones, nulls and switches. The
# session's record replayed as a script sends the same commands and leaves the same scene.
. "$(dirname "$0")/common.sh"

"$skelhost" layout "$sample" --item figure:Skeleton --window --record "$out/session.txt" >"$out/run.txt" &
app=$!
main=$(window_of "skelhost Layout")
panel=$(window_of "VX:SkelegonOptimize")

# The view: the skelegons in dark grey before the run, the bones in their colours after it.
view=(--rect 0,22,960,596)
skelegons=(--is 70,70,80 --near 4)
bones=(--is 240,192,32 --near 4)
wait_view "the skelegons are not shown" 'n > 1000' "$main" "${view[@]}" "${skelegons[@]}"
before=$(steady "$main" "${view[@]}" "${skelegons[@]}")

click_in "$panel" 204 79
wait_view "no bones are shown" 'n > 1000' "$main" "${view[@]}" "${bones[@]}"
# The run's progress bar gone from the status line: the run is over.
wait_view "the run does not end" 'n == 0' "$main" --rect 7,624,98,10 --is 96,150,96 --near 4
built=$(steady "$main" "${view[@]}" "${bones[@]}")

focus_on "$main"
xdotool key ctrl+z
wait_view "the undo leaves bones" 'n == 0' "$main" "${view[@]}" "${bones[@]}"
[ "$(steady "$main" "${view[@]}" "${skelegons[@]}")" = "$before" ] ||
  fail "the skelegons after the undo are not those before the run"

# Redo from the Edit menu (after File, View and Tools).
click_in "$main" 130 10
xdotool mousemove --window "$(window_of menu)" 40 31 click 1
wait_view "the redo shows no bones" 'n > 1000' "$main" "${view[@]}" "${bones[@]}"
[ "$(steady "$main" "${view[@]}" "${bones[@]}")" = "$built" ] || fail "the redo's bones are not the run's"

# Undone again, the scene has no bones from a run: Run goes at once.
focus_on "$main"
xdotool key ctrl+z
wait_view "the second undo leaves bones" 'n == 0' "$main" "${view[@]}" "${bones[@]}"
click_in "$panel" 204 79
wait_view "the second run shows no bones" 'n > 1000' "$main" "${view[@]}" "${bones[@]}"
none_named "Run" || fail "the run after the undo asked first"
wait_view "the second run does not end" 'n == 0' "$main" --rect 7,624,98,10 --is 96,150,96 --near 4
focus_on "$main"
xdotool key ctrl+q
wait_exit $app || fail "the window ended with an error"

# Both runs' commands were sent; the scene at the end is the one a single run makes.
[ "$(grep -cx '  SkelegonsToBones' "$out/run.txt")" = 2 ] || fail "not two conversions were sent"
"$skelhost" layout "$sample" --item figure:Skeleton >"$out/command.txt"
diff <(sed -n '/^bones$/,$p' "$out/command.txt") <(sed -n '/^bones$/,$p' "$out/run.txt") >&2 ||
  fail "the scene after undo and a new run is not the one run's"

[ "$(cat "$out/session.txt")" = $'press Run\nundo\nredo\nundo\npress Run' ] ||
  fail "the record is not the session's: $(cat "$out/session.txt")"
"$skelhost" layout "$sample" --item figure:Skeleton --script "$out/session.txt" >"$out/replayed.txt" ||
  fail "the record does not replay"
cmp "$out/run.txt" "$out/replayed.txt" || fail "the replay is not the session by hand"
echo "ok"
