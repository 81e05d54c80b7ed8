#!/usr/bin/env bash
# Generates the splash scene (build index 0), the menu scene (1) and the SliderMgr template
# (loader with its loading screen, for any scene) with tools/scenes/frontend.py.
# Usage: frontend.sh SOURCE_ASSET_DIR OUT_DIR   (rewrites only when the generator is newer)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${2:?output dir}
gen="$here/scenes/frontend.py"
stamp="$out/scenes/menu.json"
if [ ! -f "$stamp" ] || [ ! -f "$out/scenes/splash.json" ] || [ ! -f "$out/templates/SliderMgr.json" ] ||
   [ "$gen" -nt "$stamp" ]; then
  python3 "$gen" "$out"
fi
