#!/usr/bin/env bash
# What the Modeler window tells: its title names the file a save goes to and marks changes not
# saved; the window's shortcuts work from a panel window too; a save that fails opens a message
# with the reason and is not told as a save.
. "$(dirname "$0")/common.sh"

target="$out/missing/x.lwo"
"$skelhost" modeler "$sample" --window --record "$out/session.txt" --save "$target" >"$out/events.txt" &
app=$!
main=$(window_of "skelhost Modeler")
title() { xdotool getwindowname "$main"; }
titled() { [ "$(title)" = "$1" ]; }
[ "$(title)" = "skelhost Modeler - $target" ] || fail "the title is: $(title)"

# Ctrl+A, then F4 (the module's third command, the property editor) in the main window.
focus_on "$main"
xdotool key ctrl+a
expect_line "$out/session.txt" 1 'select all'
xdotool key F4
panel=$(window_of "VX:SkelegonProperty")
expect_line "$out/session.txt" 2 'run VX:SkelegonProperty'
click_in "$panel" 90 54 # the "Bone Property" tab
expect_line "$out/session.txt" 3 'set @90,54 "#1"'

# A strength typed: the title marks the change.
click_in "$panel" 262 159
xdotool type 50
xdotool key Return
expect_line "$out/session.txt" 4 'set Strength 50'
wait_until "the title does not mark the change" titled "skelhost Modeler - $target *"

# Ctrl+S from the panel: the folder is missing, a message says so; nothing is told as saved.
keys_to "$panel"
xdotool key ctrl+s
message=$(window_of "Save")
look "$message" --not 212,208,200 >/dev/null
wait_lines "$out/session.txt" 5
grep -q '^save' "$out/events.txt" && fail "a save was told: $(cat "$out/events.txt")"
keys_to "$message"
xdotool key Return
wait_until "the message stays" bash -c "! xdotool search --onlyvisible --name '^Save\$' >/dev/null"
[ "$(title)" = "skelhost Modeler - $target *" ] || fail "the failed save changed the title: $(title)"

# Ctrl+Q from the panel (a click on its face gives it the keys again): asked, as there are
# changes not saved.
click_in "$panel" 5 5
keys_to "$panel"
xdotool key ctrl+q
quit=$(window_of "Quit")
keys_to "$quit"
xdotool key Escape
kill $app
echo "ok"
