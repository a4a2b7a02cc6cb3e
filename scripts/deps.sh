#!/usr/bin/env bash
# Installs the Debian packages the project needs, when some are missing (as root), and the
# tests' one npm package.
set -euo pipefail
packages=(cmake ninja-build g++ clang libclang-rt-14-dev binutils libgtest-dev libgmock-dev
          libbenchmark-dev nlohmann-json3-dev libcli11-dev pkg-config libosmesa6-dev
          libfreetype-dev libpng-dev fonts-ipafont-gothic clang-format clang-tidy jq
          g++-mingw-w64-x86-64 wine wine64 locales
          libglfw3-dev libgl1-mesa-dri libglx-mesa0 xvfb xauth xdotool x11-apps assimp-utils openbox
          help2man dpkg-dev file libtinygltf-dev nodejs python3 python3-jsonschema bsdutils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Debian's Node.js comes without npm; some builds of it carry their own.
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages: ${missing[*]} (install them as root)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The Khronos glTF validator, which judges skelhost's glTF export in the tests (and nothing
# else): the npm package at the version of tests/gltf/package-lock.json.
judge="$(dirname "$0")/../tests/gltf"
if [ ! -f "$judge/node_modules/gltf-validator/package.json" ]; then
  (cd "$judge" && npm ci --no-audit --no-fund --loglevel=error)
fi
