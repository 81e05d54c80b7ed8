#!/usr/bin/env bash
# Mission scenes 1..6 (build indices 2..7). Args: SOURCE_ASSET_DIR OUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
python3 "$here/scenes/missions.py" "$2"
