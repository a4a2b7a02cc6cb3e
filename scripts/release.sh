#!/usr/bin/env bash
# Builds every artifact of a release into build/release/: the Debian package and the .tar.gz of
# skelhost and the module (preset default, CPack), and the Windows zip of the DLL (preset
# windows). Checks each as a user gets it (scripts/check-packages.sh, and the smoke host under
# Wine on the DLL taken out of the zip), then prints each name, size in bytes and sha256, also
# written to build/release/SHA256SUMS.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=${JOBS:-$(nproc)}
release=build/release
rm -rf "$release" build/default/cpack
mkdir -p "$release"

cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
cpack --config build/default/CPackConfig.cmake -B build/default/cpack >/dev/null
cp build/default/cpack/*.deb build/default/cpack/*.tar.gz "$release/"

cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
cp build/windows/skelegon-tools-*-win64.zip "$release/"

scripts/check-packages.sh "$release"
scripts/windows-smoke.sh

cd "$release"
sha256sum -- * >SHA256SUMS
echo "== build/release"
for artifact in *; do
  [ "$artifact" = SHA256SUMS ] && continue
  printf '%s  %s bytes  sha256 %s\n' "$artifact" "$(stat -c %s "$artifact")" "$(sha256sum "$artifact" | cut -d ' ' -f 1)"
done
