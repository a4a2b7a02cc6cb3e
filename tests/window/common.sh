# Helpers of the window tests: run under a display server (xvfb-run), drive the windows with
# real X input events (xdotool) and wait on what the program records.
set -euo pipefail

# Every test is given the program, the sample and the reader of window dumps (window_pixels); it
# works in a folder of its own, and the program it starts ($app) ends with it.
skelhost=$1
sample=$2
pixels=${3:-}
out=$(mktemp -d)
app=
trap 'kill $app 2>/dev/null || true; rm -rf "$out"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Waits until the file has at least N lines (the record gets one line per action).
wait_lines() {
  local file=$1 n=$2
  for _ in $(seq 1 600); do
    [ -f "$file" ] && [ "$(wc -l <"$file")" -ge "$n" ] && return 0
    sleep 0.05
  done
  fail "$file has not $n lines: $(cat "$file" 2>/dev/null)"
}

# Waits for the record's line N and checks it.
expect_line() {
  wait_lines "$1" "$2"
  [ "$(sed -n "$2p" "$1")" = "$3" ] || fail "line $2 of the record is not '$3': $(cat "$1")"
}

# Waits until the command succeeds, for up to 30 seconds.
wait_until() {
  local what=$1 end=$((SECONDS + 30))
  shift
  until "$@"; do
    [ $SECONDS -lt $end ] || fail "$what"
    sleep 0.05
  done
}

# Waits until the window has the keyboard: keys typed then go to it.
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
keys_to() { wait_until "window $1 did not take the keys" has_focus "$1"; }

# What a window shows: of the pixels of a rectangle (--rect X,Y,W,H) that are a colour
# (--is R,G,B) or are not (--not R,G,B), each channel within --near D, the count and the box
# around them, "N X0 Y0 X1 Y1".
look() {
  local win=$1
  shift
  xwd -silent -id "$win" >"$out/look.xwd" || fail "no picture of window $win"
  "$pixels" "$out/look.xwd" "$@"
}

# Waits until what `look` gives satisfies the test, an arithmetic expression of n, x0, y0, x1, y1;
# the last picture's figures stay in them.
wait_view() {
  local what=$1 test=$2 end=$((SECONDS + 30))
  shift 2
  while read -r n x0 y0 x1 y1 < <(look "$@"); ! (($test)); do
    [ $SECONDS -lt $end ] || fail "$what (seen: $n pixels in $x0,$y0 - $x1,$y1)"
    sleep 0.05
  done
}

# What `look` gives once the window has stopped changing (the same twice, a moment apart).
steady() {
  local a= b
  b=$(look "$@")
  until [ "$a" = "$b" ]; do
    sleep 0.1
    a=$b
    b=$(look "$@")
  done
  echo "$b"
}

# The id of the window whose name starts with the text, once it is shown.
window_of() {
  local id
  id=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1" | head -1) || fail "no window named $1"
  echo "$id"
}

# Whether no window whose name starts with the text is shown. A program's windows go only once
# the display server has seen the program end, a moment after its process has.
none_named() { [ -z "$(xdotool search --onlyvisible --name "^$1" 2>/dev/null)" ]; }

# The lines that `skelhost inspect` gives of a skelegon (its tags), from its listing in a file:
# piped straight into `grep -q`, which stops reading at the first match, a listing longer than
# one write would end with a broken pipe and fail the test.
bone_lines() {
  awk "/\"$2\" head/ {on = 1; next} /^  polygon/ {on = 0} on" "$1"
}

# A click at a point of a window.
click_in() {
  xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}"
}

# A drag with a mouse button (1 left, 2 middle, 3 right) from one point of a window to another,
# in one go as a quick hand does it, with the keys held (alt, shift) if given.
drag_in() {
  local win=$1 button=$2 x0=$3 y0=$4 x1=$5 y1=$6 keys=${7:-}
  [ -z "$keys" ] || xdotool keydown "$keys"
  xdotool mousemove --window "$win" "$x0" "$y0" mousedown "$button" \
    mousemove --window "$win" $(((x0 + x1) / 2)) $(((y0 + y1) / 2)) \
    mousemove --window "$win" "$x1" "$y1" mouseup "$button"
  [ -z "$keys" ] || xdotool keyup "$keys"
}

# Gives the main window the keys as a click on its status line does.
focus_on() {
  xdotool mousemove --window "$1" 480 630 click 1
  keys_to "$1"
}

# Waits for the program to end by itself.
wait_exit() {
  local pid=$1
  for _ in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid"; return $?; }
    sleep 0.05
  done
  kill "$pid"
  fail "the program did not end"
}
