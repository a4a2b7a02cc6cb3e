#!/usr/bin/env bash
# Lists on a screen 1,000 pixels tall (1280 x 1000): the property editor placed low, its Color
# popup's list of 16 colours opens above the popup, all on the screen, and its last colour is
# chosen with a click; on a screen 300 pixels tall the list of the weight maps shows what fits
# and scrolls with the wheel, down to the last map, which a click chooses, and with the arrow
# keys, up to the first.
. "$(dirname "$0")/common.sh"
screen_height=$4

cat >"$out/script.txt" <<'SCRIPT'
layers 1
select Spine
run VX:SkelegonProperty
tab "Bone Property"
SCRIPT
"$skelhost" modeler "$sample" --script "$out/script.txt" --window --record "$out/session.txt" >/dev/null &
app=$!
panel=$(window_of "VX:SkelegonProperty")

# The list's place on the screen, as the display server has it.
list_geometry() {
  local menu
  menu=$(window_of menu)
  eval "$(xdotool getwindowgeometry --shell "$menu")"
  [ "$Y" -ge 0 ] && [ $((Y + HEIGHT)) -le "$screen_height" ] && [ "$X" -ge 0 ] && [ $((X + WIDTH)) -le 1280 ] ||
    fail "the list at $X,$Y ($WIDTH x $HEIGHT) is not on the $screen_height pixels' screen"
}

if [ "$screen_height" -ge 1000 ]; then
  # The panel low on the screen: the Color popup (at 150,419 of the panel) near its foot.
  xdotool windowmove "$panel" 0 500
  wait_until "the panel does not move" bash -c "xdotool getwindowgeometry '$panel' | grep -q 'Position: 0,500'"
  click_in "$panel" 150 419
  list_geometry
  [ $((Y + HEIGHT)) -le 919 ] || fail "the list covers the popup it opens from ($Y + $HEIGHT)"
  [ "$HEIGHT" -ge $((16 * 20)) ] || fail "the list does not show all 16 colours ($HEIGHT pixels)"
  # The last colour, "Modeler", in the list's last row.
  xdotool mousemove $((X + 40)) $((Y + HEIGHT - 10)) click 1
  expect_line "$out/session.txt" 1 'set Color#1 "#15"'
else
  # The panel at the top left; its Bone Weight Map popup (the arrow at 334,119) lists "(none)"
  # and the 21 weight maps: more than fit.
  xdotool windowmove "$panel" 0 0
  wait_until "the panel does not move" bash -c "xdotool getwindowgeometry '$panel' | grep -q 'Position: 0,0'"
  click_in "$panel" 334 119
  list_geometry
  [ "$HEIGHT" -lt $((22 * 20)) ] || fail "the list is not shortened to the screen ($HEIGHT pixels)"
  menu=$(window_of menu)
  shown() { xwd -silent -id "$menu" | md5sum; }
  top=$(shown)
  xdotool mousemove $((X + 40)) $((Y + 40))
  for _ in 1 2 3 4 5 6 7 8; do xdotool click 5; done
  # Scrolled as far as the wheel takes it: the list the same twice, a moment apart.
  a=$top b=$(shown)
  until [ "$a" != "$top" ] && [ "$a" = "$b" ]; do sleep 0.1; a=$b; b=$(shown); done
  xdotool mousemove $((X + 40)) $((Y + HEIGHT - 10)) click 1
  expect_line "$out/session.txt" 1 'set @334,119 "#21"'
  # Opened again, the list shows the chosen map; the Up key goes up through the list, scrolling
  # it, to "(none)", which Enter chooses.
  wait_until "the list stays" none_named menu
  click_in "$panel" 334 119
  menu=$(window_of menu)
  for _ in $(seq 1 21); do xdotool key Up; done
  # The first row, "(none)", lit at the top of the list.
  wait_view "the list does not scroll to the lit row" 'n > 500 && y0 < 3' "$menu" --rect 0,0,60,40 --is 60,100,170
  xdotool key Return
  expect_line "$out/session.txt" 2 'set @334,119 "#0"'
fi
echo "ok"
