#!/usr/bin/env bash
# The Layout window under a window manager: the bone builder's panel, closed by the person, opens
# again from the window's Tools menu.
. "$(dirname "$0")/common.sh"

openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $app $wm 2>/dev/null || true; rm -rf "$out"' EXIT
sleep 0.5

"$skelhost" layout "$sample" --item figure:Skeleton --window >"$out/run.txt" &
app=$!
main=$(window_of "skelhost Layout")
panel=$(window_of "VX:SkelegonOptimize")
# Closed as a person closes it: Alt+F4 to it, which the window manager turns into a close (once
# it has taken the window in: tried again until then).
shown() { xdotool search --onlyvisible --name '^VX:SkelegonOptimize' >/dev/null; }
for _ in $(seq 1 40); do
  shown || break
  xdotool windowactivate --sync "$panel" 2>/dev/null || true
  has_focus "$panel" && xdotool key alt+F4
  sleep 0.25
done
shown && fail "the panel is not closed"
kill -0 $app || fail "the program ended with the panel"

# Tools (after File and View) > VX:SkelegonOptimize.
click_in "$main" 80 10
xdotool mousemove --window "$(window_of menu)" 40 11 click 1
window_of "VX:SkelegonOptimize" >/dev/null
kill $app
echo "ok"
