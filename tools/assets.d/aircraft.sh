#!/usr/bin/env bash
# The aircraft templates and the flight HUD template (tools/scenes/aircraft.py).
# Usage: aircraft.sh SOURCE_ASSET_DIR OUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
python3 "$here/scenes/aircraft.py" "${2:?output dir}"
