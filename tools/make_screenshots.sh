#!/usr/bin/env bash
# The pictures the AppStream metadata shows (assets/desktop/screenshots), drawn offscreen by a
# build of the game on a fresh save at 1280 x 720 and the top quality: mission 1 just after the
# take-off, flown by the autopilot, and the hangar opened from the menu. Published under
# GP_HOMEPAGE/screenshots/ once the game has a home page.
# Usage: tools/make_screenshots.sh BUILD_DIR [OUT_DIR]
set -euo pipefail
build=$1
out=${2:-$(dirname "$0")/../assets/desktop/screenshots}
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null XDG_CONFIG_HOME=$scratch/config
shoot() {  # NAME TIME ARGS...
  local name=$1 at=$2; shift 2
  "$build/glidepath" --windowed --resolution 1280x720 --quality 5 --data-dir "$scratch/$name" \
    --screenshot "$at" "$out/$name.png" --seconds "$at.5" "$@" >/dev/null
}
shoot mission 24 --scene 2 --autopilot
printf 'at 1 click play\n' >"$scratch/hangar.script"
shoot hangar 6 --scene 1 --script "$scratch/hangar.script"
ls -l "$out"
