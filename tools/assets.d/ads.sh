#!/usr/bin/env bash
# Generates the ad templates (ads_manager, ads) with tools/scenes/ads.py.
# Usage: ads.sh SOURCE_ASSET_DIR OUT_DIR   (a file whose content would not change is left alone)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
python3 "$here/scenes/ads.py" "${2:?output dir}"
