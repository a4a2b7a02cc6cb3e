# Helpers of the window tests: run under a display server (xvfb-run), drive the windows with
# real X input events (xdotool) and wait on what the program records.
set -euo pipefail

# Every test is given the program and the sample; it works in a folder of its own, and the
# program it starts ($app) ends with it.
skelhost=$1
sample=$2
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

# The id of the window whose name starts with the text, once it is shown.
window_of() {
  local id
  id=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1" | head -1) || fail "no window named $1"
  echo "$id"
}

# A click at a point of a window.
click_in() {
  xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}"
}

# Gives a window the keys as a click does; the program takes the focus when it reads the click,
# so the keys wait a moment for it.
focus_on() {
  xdotool mousemove --window "$1" 480 630 click 1
  sleep 0.3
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
