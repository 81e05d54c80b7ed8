#!/usr/bin/env bash
# Generates the splash scene (build index 0) and the menu scene (1) with tools/scenes/frontend.py.
# Usage: frontend.sh SOURCE_ASSET_DIR OUT_DIR   (rewrites only when the generator is newer)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${2:?output dir}
gen="$here/scenes/frontend.py"
mkdir -p "$out/scenes"
if [ ! -f "$out/scenes/menu.json" ] || [ ! -f "$out/scenes/splash.json" ] ||
   [ "$gen" -nt "$out/scenes/menu.json" ] || [ "$gen" -nt "$out/scenes/splash.json" ]; then
  python3 "$gen" "$out/scenes"
fi
