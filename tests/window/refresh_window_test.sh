#!/usr/bin/env bash
# A panel uncovered is drawn again at once: under a window manager, another program's window
# (xlogo, white) is put over the selector's tree and taken away; the selector then shows what
# it showed before, pixel for pixel, and none of the other window's white is left on it.
. "$(dirname "$0")/common.sh"

openbox >/dev/null 2>&1 &
wm=$!
cover=
trap 'kill $app $cover $wm 2>/dev/null || true; rm -rf "$out"' EXIT
sleep 0.5

"$skelhost" modeler "$sample" --window >/dev/null &
app=$!
main=$(window_of "skelhost Modeler")
focus_on "$main"
xdotool key F2
selector=$(window_of "VX:SkelegonSelector")
# The tree drawn: its rows' labels in black.
wait_view "the tree is not drawn" 'n > 100' "$selector" --rect 5,5,280,200 --is 0,0,0 --near 40
xwd -silent -id "$selector" >"$out/before.xwd"
white() { look "$selector" --rect 5,5,280,200 --is 255,255,255 --near 2; }
read -r clear _ < <(white)

# The other window over the tree, then gone.
xlogo -geometry 260x180 -bg white -fg white &
cover=$!
logo=$(window_of xlogo)
eval "$(xdotool getwindowgeometry --shell "$selector")"
xdotool windowmove "$logo" $((X + 10)) $((Y + 10))
wait_view "the other window does not cover the tree" "n > $clear + 20000" "$selector" --rect 5,5,280,200 \
  --is 255,255,255 --near 2
kill $cover
wait $cover 2>/dev/null || true
cover=
wait_until "the selector is not drawn again" bash -c "xwd -silent -id '$selector' | cmp -s - '$out/before.xwd'"
echo "ok"
