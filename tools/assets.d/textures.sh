#!/usr/bin/env bash
# HUD textures loaded by name (the joystick knob). Args: SOURCE_ASSET_DIR OUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
python3 "$here/scenes/textures.py" "$2"
