#!/usr/bin/env bash
# Builds every asset the game loads from the sources in assets/ and tools/.
# Usage: tools/make_assets.sh SOURCE_ASSET_DIR OUT_DIR   (incremental: skips up-to-date outputs)
set -euo pipefail
src=${1:?source asset dir}
out=${2:?output dir}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
# Data files are copied as they are.
for d in scenes templates config shaders; do
  if [ -d "$src/$d" ]; then
    mkdir -p "$out/$d"
    cp -u -r "$src/$d/." "$out/$d/"
  fi
done
# Generators, each incremental on its own.
for gen in "$here"/assets.d/*.sh; do
  [ -e "$gen" ] || continue
  bash "$gen" "$src" "$out"
done
