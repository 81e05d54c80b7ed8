#!/usr/bin/env bash
# Generates the splash scene (build index 0), the menu scene (1) and the SliderMgr template
# (loader with its loading screen, for any scene) with tools/scenes/frontend.py.
# Usage: frontend.sh SOURCE_ASSET_DIR OUT_DIR   (a file whose content would not change is left alone)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
python3 "$here/scenes/frontend.py" "${2:?output dir}"
