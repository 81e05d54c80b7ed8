#!/usr/bin/env bash
# Sets up what is missing, builds, and plays Glidepath in a window. Extra arguments go to the game.
# Without a display it plays mission 1 by autopilot, headless, with progress lines.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/deps.sh
gen=(); command -v ninja >/dev/null && gen=(-G Ninja)
[ -f build/CMakeCache.txt ] || cmake -S . -B build "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target glidepath -j "$(nproc)"
# No display to open a window on: a demo instead (the game says so in one line).
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${SDL_VIDEODRIVER:-}" ]; then
  exec ./build/glidepath --demo 1
fi
exec ./build/glidepath "$@"
