#!/usr/bin/env bash
# The aircraft meshes (tools/meshes/aircraft_meshes.py) into OUT/meshes/. Args: SOURCE_ASSET_DIR OUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
python3 "$here/meshes/aircraft_meshes.py" "${2:?output dir}"
