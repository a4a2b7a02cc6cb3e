#!/usr/bin/env bash
# cmake --install of this build into a new prefix, then the installed skelhost run from another
# folder: its version, the module of its own tree, the installed sample linted, the man page.
#   install_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
mkdir "$work/elsewhere"
cd "$work/elsewhere"
skelhost="$work/prefix/bin/skelhost"
[ -x "$skelhost" ] || fail "no bin/skelhost"
[ "$("$skelhost" --version)" = "skelhost $version" ] || fail "--version: $("$skelhost" --version)"
servers=$(env -u SKELHOST_MODULE "$skelhost" servers) || fail "servers"
[ "$(wc -l <<<"$servers")" = 5 ] || fail "servers: $servers"
env -u SKELHOST_MODULE "$skelhost" servers --help | grep -F "=$work/prefix/lib/skelegon-tools/skelegon_tools.so" >/dev/null ||
  fail "the module of the installed tree is not the default"
lint=$("$skelhost" lint "$work/prefix/share/skelegon-tools/samples/figure.lwo") || fail "lint: $lint"
[ "$(tail -n 1 <<<"$lint")" = "0 errors, 2 warnings" ] || fail "lint: $lint"
grep -q "^\.TH SKELHOST \"1\" .* \"skelhost $version\"" "$work/prefix/share/man/man1/skelhost.1" || fail "man page"
for file in README.md LICENSE THIRD-PARTY CHANGELOG.md docs/skelhost.md docs/release.md; do
  [ -s "$work/prefix/share/doc/skelegon-tools/$file" ] || fail "no $file"
done
echo "ok installed into a new prefix and run from another folder"
