#!/usr/bin/env bash
# Builds every asset the game loads from the sources in assets/ and tools/.
# Usage: tools/make_assets.sh SOURCE_ASSET_DIR OUT_DIR   (incremental: skips up-to-date outputs)
set -euo pipefail
src=${1:?source asset dir}
out=${2:?output dir}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
# Generators, each incremental on its own.
for gen in "$here"/assets.d/*.sh; do
  [ -e "$gen" ] || continue
  bash "$gen" "$src" "$out"
done
# Hand-made data files are copied last, so a scene or template written (or edited) by hand in
# the source tree takes the place of a generated one of the same name.
for d in scenes templates config shaders; do
  if [ -d "$src/$d" ]; then
    mkdir -p "$out/$d"
    cp -r "$src/$d/." "$out/$d/"
  fi
done
