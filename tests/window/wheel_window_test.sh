#!/usr/bin/env bash
# The wheel over the selector's tree scrolls it: the selector made short, so that its tree needs
# its scroll bar, a step up at the top does nothing, a step down moves the rows up (the picture
# changes, the record gets the bar's drag), a step up again brings the first rows back as they
# were shown, and steps down past the end stop there.
. "$(dirname "$0")/common.sh"

"$skelhost" modeler "$sample" --window --record "$out/session.txt" >/dev/null &
app=$!
main=$(window_of "skelhost Modeler")
focus_on "$main"
xdotool key F2
selector=$(window_of "VX:SkelegonSelector")
expect_line "$out/session.txt" 1 'run VX:SkelegonSelector'
xdotool windowsize "$selector" 290 250
expect_line "$out/session.txt" 2 'resize 290 250'
wait_view "the short tree is not drawn" 'n > 100 && y1 < 200' "$selector" --rect 5,5,280,200 --is 0,0,0 --near 40

tree=(--rect 5,5,268,180)
shown() { xwd -silent -id "$selector" >"$out/$1.xwd"; "$pixels" "$out/$1.xwd" "${tree[@]}" --png "$out/$1.png"; }
shown top
xdotool mousemove --window "$selector" 100 100 click 4
xdotool click 5
wait_lines "$out/session.txt" 3
[[ "$(sed -n 3p "$out/session.txt")" =~ ^drag\ 279\ ([0-9]+)\ 279\ ([0-9]+)$ ]] ||
  fail "the wheel is not the scroll bar's drag: $(cat "$out/session.txt")"
((BASH_REMATCH[2] > BASH_REMATCH[1])) || fail "the step down dragged the bar up: $(sed -n 3p "$out/session.txt")"
wait_until "the rows do not move" bash -c "xwd -silent -id '$selector' >'$out/now.xwd'; '$pixels' '$out/now.xwd' ${tree[*]} --png '$out/down.png'; ! cmp -s '$out/top.png' '$out/down.png'"

xdotool click 4
wait_lines "$out/session.txt" 4
wait_until "the first rows do not come back" bash -c "xwd -silent -id '$selector' >'$out/now.xwd'; '$pixels' '$out/now.xwd' ${tree[*]} --png '$out/up.png'; cmp -s '$out/top.png' '$out/up.png'"

# Down to the end: the last drag leaves the thumb at the foot, and steps beyond it record nothing.
for _ in $(seq 1 12); do xdotool click 5; done
steady "$selector" "${tree[@]}" --is 0,0,0 --near 40 >/dev/null
wait_lines "$out/session.txt" 6
lines=$(wc -l <"$out/session.txt")
((lines >= 6 && lines < 16)) || fail "steps past the end were recorded: $(cat "$out/session.txt")"
echo "ok"
