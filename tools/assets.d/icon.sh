#!/usr/bin/env bash
# The game's icon for the desktop entry.
set -euo pipefail
out=$2
here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out/icons"
for s in 64 256; do
  f="$out/icons/io.glidepath.glidepath-$s.png"
  if [ ! -f "$f" ] || [ "$here/make_icon.py" -nt "$f" ]; then
    python3 "$here/make_icon.py" "$s" "$f"
  fi
done
