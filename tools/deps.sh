#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, when any is missing.
# As root directly, otherwise through sudo.
set -euo pipefail
PACKAGES=(
  cmake g++ ninja-build pkg-config python3
  libsdl2-dev libbullet-dev libopenal-dev libopenal1 libasound2-dev libglm-dev nlohmann-json3-dev libsimdjson-dev libsqlite3-dev
  libimgui-dev libstb-dev libepoxy-dev libgtest-dev libgmock-dev libbenchmark-dev
  libgl1-mesa-dri libegl1 libgles2 libegl-dev libgles-dev
  espeak-ng sox fonts-dejavu-core libfontconfig-dev glslang-tools desktop-file-utils appstream
  clang libclang-rt-14-dev clang-tidy
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing missing packages: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
