#!/usr/bin/env bash
# Sets up what is missing, builds, and plays Glidepath in a window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/deps.sh
gen=(); command -v ninja >/dev/null && gen=(-G Ninja)
[ -f build/CMakeCache.txt ] || cmake -S . -B build "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target glidepath -j "$(nproc)"
exec ./build/glidepath "$@"
