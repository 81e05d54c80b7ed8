#!/usr/bin/env bash
# Generates the ad templates (ads_manager, ads) with tools/scenes/ads.py.
# Usage: ads.sh SOURCE_ASSET_DIR OUT_DIR   (rewrites only when the generator is newer)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${2:?output dir}
gen="$here/scenes/ads.py"
if [ ! -f "$out/templates/ads.json" ] || [ ! -f "$out/templates/ads_manager.json" ] ||
   [ "$gen" -nt "$out/templates/ads.json" ]; then
  python3 "$gen" "$out"
fi
