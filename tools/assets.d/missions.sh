#!/usr/bin/env bash
# The mission scenes (build indices 2..N + 1) and the mission table missions.json. Args: SOURCE_ASSET_DIR OUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
python3 "$here/scenes/missions.py" "$2"
