#!/usr/bin/env bash
# The Layout window's run on a rig of 60,000 skelegons: while the builder works, the window
# answers (made taller, it is drawn at its new size, the status line at its new foot) and the
# progress bar on its status line grows; the run is the command line's.
. "$(dirname "$0")/common.sh"
write_rig=$4

"$write_rig" 60000 "$out/Rig.lwo"
"$skelhost" layout "$out/Rig.lwo" --item Rig:Skeleton --window >"$out/run.txt" &
app=$!
main=$(window_of "skelhost Layout")
panel=$(window_of "VX:SkelegonOptimize")
click_in "$panel" 204 79

# The bar's filled part (within the frame at 7,624 of the 640 rows' status line), partly done;
# then the window made taller: the bar, grown, at its new foot.
wait_view "no progress is shown" 'n > 0 && x1 < 90' "$main" --rect 7,624,98,10 --is 96,150,96 --near 4
first=$x1
xdotool windowsize "$main" 960 760
wait_view "the window is not drawn at its new size during the run, or the progress does not move" \
  "n > 0 && x1 > $first" "$main" --rect 7,744,98,10 --is 96,150,96 --near 4
kill -0 $app || fail "the program ended"
# At its end the bar goes, and the run is the one the command line makes.
wait_view "the run does not end" 'n == 0' "$main" --rect 7,744,98,10 --is 96,150,96 --near 4
focus_on "$main"
xdotool key ctrl+q
wait_exit $app || fail "the window ended with an error"
"$skelhost" layout "$out/Rig.lwo" --item Rig:Skeleton >"$out/command.txt"
diff -q "$out/command.txt" "$out/run.txt" >&2 || fail "the run in the window is not the command line's"
echo "ok"
