#!/usr/bin/env bash
# Runs the Windows build's smoke host under Wine, headless: the DLL, taken out of the release zip
# as a user gets it, loaded as the host loads it and its version resource read; the object reader
# against the Linux build's reading of the same files (one of them larger than the reader's
# buffer), the selector's view drawn offscreen, and a Shift-JIS file name under code page 932.
# Needs build/windows (preset windows) and build/default built.
set -euo pipefail
cd "$(dirname "$0")/.."
win="$PWD/build/windows"
smoke="$win/tests/windows/skelegon_smoke.exe"
skelhost=build/default/skelhost

# The DLL as the release zip holds it.
version=$(sed -n 's/^project(skelegon_tools VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip="$win/skelegon-tools-$version-win64.zip"
rm -rf "$win/unzipped"
mkdir -p "$win/unzipped"
(cd "$win/unzipped" && cmake -E tar xf "$zip")
dll="$win/unzipped/skelegon-tools-$version-win64/skelegon_tools.dll"

# A Wine prefix of its own, no display, no Mono or Gecko installers, no Wine chatter.
export WINEPREFIX="$win/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  start=$(date +%s%N)
  wineboot -i >/dev/null 2>&1
  echo "wine prefix made in $((($(date +%s%N) - start) / 1000000)) ms"
fi

# What the Linux build keeps of each object (a refused file prints an error document).
mkdir -p "$win/expected"
reads=()
for object in tests/data/real/*.lwo samples/figure.lwo; do
  expected="$win/expected/$(basename "$object").json"
  "$skelhost" read --json "$object" >"$expected" 2>/dev/null || true
  reads+=("$object" "$expected")
done
# A rig of 60,000 skelegons (2.6 MB), more than the reader's buffer holds: read in pieces, with
# records cut where a piece ends and chunks read again.
rig="$win/expected/road_rig_60000.lwo"
build/default/write_rig 60000 "$rig"
"$skelhost" read --json "$rig" >"$rig.json"
reads+=("$rig" "$rig.json")

# A Japanese locale of its own, for code page 932.
locales="$win/locale"
if [ ! -f "$locales/ja_JP.UTF-8/LC_CTYPE" ]; then
  mkdir -p "$locales"
  localedef -i ja_JP -f UTF-8 "$locales/ja_JP.UTF-8" || [ -f "$locales/ja_JP.UTF-8/LC_CTYPE" ]
fi
mkdir -p "$win/cp932"

status=0

# The DLL's tables: only the descriptor exported, only system DLLs imported, and the platform
# calls taken from the system itself.
echo "== the DLL's export and import tables"
tables=$(x86_64-w64-mingw32-objdump -p "$dll")
exports=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$tables" | awk '/^[[:space:]]+\[ *[0-9]+\]/ {print $NF}')
dlls=$(awk '/DLL Name:/ {print $3}' <<<"$tables" | sort | tr '\n' ' ')
imports=$(sed -n '/The Import Tables/,/The Export Tables/p' <<<"$tables" | awk 'NF == 3 && $1 ~ /^[0-9a-f]+$/ {print $3}')
verdict() { # TEXT COMMAND...
  local text=$1
  shift
  if "$@"; then echo "ok $text"; else echo "FAIL $text"; status=1; fi
}
verdict "exports only _mod_descrip (${exports//$'\n'/ })" [ "$exports" = "_mod_descrip" ]
verdict "imports from system DLLs only: $dlls" [ "$dlls" = "GDI32.dll KERNEL32.dll OPENGL32.dll msvcrt.dll " ]
for call in CreateFontA SelectObject DeleteObject wglUseFontBitmapsW wglGetCurrentDC glBegin glCallList \
            glGenLists glDeleteLists glRasterPos2f MultiByteToWideChar WideCharToMultiByte; do
  verdict "imports $call" grep -qx "$call" <<<"$imports"
done
# The module runs on the host's thread (the runtime's own critical sections and TLS stay).
for call in CreateThread CreateRemoteThread CreateRemoteThreadEx _beginthread _beginthreadex; do
  verdict "does not import $call" bash -c '! grep -qx "$1"' _ "$call" <<<"$imports"
done

run() { # NAME COMMAND...
  echo "== skelegon_smoke $1"
  shift
  "$@" || status=1
}
run module wine "$smoke" module "$dll"
run version wine "$smoke" version "$dll"
run read wine "$smoke" read "${reads[@]}"
run draw wine "$smoke" draw "$win/view.bmp"
run cp932 env LOCPATH="$locales" LC_ALL=ja_JP.UTF-8 wine "$smoke" cp932 samples/figure.lwo build/windows/cp932
wineserver -w
rm -f "$rig" "$rig.json"
exit $status
