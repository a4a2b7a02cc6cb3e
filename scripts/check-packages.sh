#!/usr/bin/env bash
# Checks the release artifacts in FOLDER (default build/release) as a user gets them: each is
# unpacked into a temporary folder of its own (dpkg -x, tar, the zip by cmake -E tar) and the
# unpacked skelhost runs from yet another folder on the packaged sample, where its output must
# be what the build's own skelhost prints. The names, the package's version and skelhost
# --version must all carry the project's version.
set -euo pipefail
cd "$(dirname "$0")/.."
release=$(realpath "${1:-build/release}")
reference="$PWD/build/default/skelhost"
version=$(sed -n 's/^project(skelegon_tools VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
verdict() { # TEXT COMMAND...
  local text=$1
  shift
  if "$@"; then echo "ok $text"; else echo "FAIL $text"; status=1; fi
}
same() { [ "$1" = "$2" ]; }
has() { grep -qxF -- "$2" <<<"$1"; }

# The unpacked skelhost PROGRAM with its samples in SAMPLES, run in a folder of its own against
# the build's skelhost run the same way.
check_tree() { # NAME PROGRAM SAMPLES MODULE
  local name=$1 program=$2 samples=$3 module=$4
  verdict "$name: skelhost --version" same "$("$program" --version)" "skelhost $version"
  verdict "$name: skelhost loads the module of its own tree" grep -qF -- "--module TEXT=$module" \
    <<<"$(cd / && env -u SKELHOST_MODULE "$program" servers --help)"
  local ours="$work/$name-run" theirs="$work/$name-reference"
  mkdir -p "$ours" "$theirs"
  local -a commands=(
    "servers"
    "modeler $samples/figure.lwo --script $samples/figure_edits.txt --save figure_rig.lwo"
    "layout figure_rig.lwo --item figure_rig:Skeleton"
    "lint $samples/figure.lwo"
  )
  local command out expected
  for command in "${commands[@]}"; do
    # shellcheck disable=SC2086 # the command's words
    out=$(cd "$ours" && env -u SKELHOST_MODULE "$program" $command 2>&1) || { echo "FAIL $name: skelhost $command"; echo "$out"; status=1; continue; }
    # shellcheck disable=SC2086
    expected=$(cd "$theirs" && env -u SKELHOST_MODULE "$reference" $command 2>&1) || true
    verdict "$name: skelhost ${command//$samples/SAMPLES} prints what the build prints" same "$out" "$expected"
    case $command in
      servers) verdict "$name: five servers" same "$(wc -l <<<"$out")" 5 ;;
      modeler*) verdict "$name: the rig is saved" cmp -s "$ours/figure_rig.lwo" "$theirs/figure_rig.lwo" ;;
      layout*) verdict "$name: Spine's strength is sent" has "$out" "  BoneStrength 0.5000000000" ;;
      lint*) verdict "$name: the sample's two warnings" same "$(tail -n 1 <<<"$out")" "0 errors, 2 warnings" ;;
    esac
  done
}

deb="$release/skelegon-tools_${version}_amd64.deb"
verdict "$(basename "$deb") exists" test -f "$deb"
if [ -f "$deb" ]; then
  dpkg -x "$deb" "$work/deb"
  verdict "the .deb's version is $version" same "$(dpkg-deb -f "$deb" Version)" "$version"
  depends=$(dpkg-deb -f "$deb" Depends)
  for library in libc6 libstdc++6 libosmesa6 libglfw3 libfreetype6 libpng16-16 libtinygltf2d fonts-ipafont-gothic; do
    verdict "the .deb depends on $library" grep -q "\\b$library\\b" <<<"$depends"
  done
  man=$(find "$work/deb/usr/share/man/man1" -name 'skelhost.1*' -exec zcat -f {} + 2>/dev/null || true)
  verdict "the .deb's man page is skelhost's of $version" grep -q "^\.TH SKELHOST \"1\" .* \"skelhost $version\"" <<<"$man"
  verdict "the man page lists the subcommands and SKELHOST_MODULE" \
    bash -c 'grep -q "^lint" <<<"$1" && grep -q "SKELHOST_MODULE" <<<"$1"' _ "$man"
  for file in LICENSE THIRD-PARTY CHANGELOG.md README.md docs/skelhost.md; do
    verdict "the .deb carries $file" test -s "$work/deb/usr/share/doc/skelegon-tools/$file"
  done
  check_tree deb "$work/deb/usr/bin/skelhost" "$work/deb/usr/share/skelegon-tools/samples" \
    "$work/deb/usr/lib/skelegon-tools/skelegon_tools.so"
fi

tgz="$release/skelegon-tools-${version}-linux-x86_64.tar.gz"
verdict "$(basename "$tgz") exists" test -f "$tgz"
if [ -f "$tgz" ]; then
  mkdir -p "$work/tgz"
  tar -xzf "$tgz" -C "$work/tgz"
  top="$work/tgz/skelegon-tools-${version}-linux-x86_64"
  check_tree tgz "$top/bin/skelhost" "$top/share/skelegon-tools/samples" "$top/lib/skelegon-tools/skelegon_tools.so"
fi

zip="$release/skelegon-tools-${version}-win64.zip"
verdict "$(basename "$zip") exists" test -f "$zip"
if [ -f "$zip" ]; then
  mkdir -p "$work/zip"
  (cd "$work/zip" && cmake -E tar xf "$zip")
  top="$work/zip/skelegon-tools-${version}-win64"
  verdict "the zip holds the DLL, its debug information and the texts" same \
    "$(cd "$top" && LC_ALL=C ls | tr '\n' ' ')" \
    "CHANGELOG.txt LICENSE.txt README-Windows.txt THIRD-PARTY.txt skelegon_tools.dll skelegon_tools.dll.debug "
  verdict "README-Windows.txt names this release, with Windows line ends" same \
    "$(head -n 1 "$top/README-Windows.txt")" $'Skelegon tools '"$version"$' for 64-bit Windows\r'
  verdict "the texts have Windows line ends only" bash -c '! grep -qv $'"'"'\r$'"'"' "$@"' _ "$top"/*.txt
  sections=$(x86_64-w64-mingw32-objdump -h "$top/skelegon_tools.dll")
  verdict "the DLL carries no debug information" bash -c '! grep -q "\.debug_" <<<"$1"' _ "$sections"
  link=$(x86_64-w64-mingw32-objcopy --dump-section .gnu_debuglink="$work/debuglink" "$top/skelegon_tools.dll" \
    "$work/scratch.dll" 2>&1 && head -z -n 1 "$work/debuglink" | tr -d '\0') || true
  verdict "the DLL names its debug file" same "$link" "skelegon_tools.dll.debug"
  verdict "the debug file holds the debug information" grep -q "\.debug_info" \
    <<<"$(x86_64-w64-mingw32-objdump -h "$top/skelegon_tools.dll.debug")"
fi
exit $status
