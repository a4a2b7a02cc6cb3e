#!/usr/bin/env bash
# File > Export glTF in the Layout window: after Run, the scene written to the path typed in the
# dialog is the file `skelhost layout --export-gltf` writes after the same run, byte for byte.
. "$(dirname "$0")/common.sh"

"$skelhost" layout "$sample" --window >"$out/run.txt" &
app=$!
main=$(window_of "skelhost Layout")
panel=$(window_of "VX:SkelegonOptimize")

# Run at the foot of the panel; the bones show in their item colours.
click_in "$panel" 204 79
wait_view "no bones are shown" 'n > 1000' "$main" --rect 0,22,960,596 --is 240,192,32 --near 4

# File > Export glTF..., the path typed over the one offered, Enter.
click_in "$main" 20 10
menu=$(window_of menu)
click_in "$menu" 40 10
dialog=$(window_of "Export glTF")
keys_to "$dialog"
xdotool type "$out/by_hand.glb"
xdotool key Return
wait_until "nothing was exported" test -s "$out/by_hand.glb"
focus_on "$main"
xdotool key ctrl+q
wait_exit $app || fail "the window ended with an error"

"$skelhost" layout "$sample" --export-gltf "$out/by_command.glb" >/dev/null
cmp "$out/by_command.glb" "$out/by_hand.glb" || fail "the window's export is not the command's"
echo "ok"
