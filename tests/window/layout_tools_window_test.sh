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
# Closed as a person closes it: Alt+F4 to it, which the window manager turns into a close.
xdotool windowactivate --sync "$panel"
keys_to "$panel"
xdotool key alt+F4
wait_until "the panel is not closed" bash -c "! xdotool search --onlyvisible --name '^VX:SkelegonOptimize' >/dev/null"

# Tools (after File and View) > VX:SkelegonOptimize.
click_in "$main" 80 10
xdotool mousemove --window "$(window_of menu)" 40 11 click 1
window_of "VX:SkelegonOptimize" >/dev/null
kill $app
echo "ok"
