#!/usr/bin/env bash
# Scenery, instrument and camera templates (tools/scenes/scenery.py).
# Usage: scenery.sh SOURCE_ASSET_DIR OUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
python3 "$here/scenes/scenery.py" "${2:?output dir}"
