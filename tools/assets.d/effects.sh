#!/usr/bin/env bash
# Spawned effects: explosion and water splash templates.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
python3 "$here/scenes/effects.py" "$2"
