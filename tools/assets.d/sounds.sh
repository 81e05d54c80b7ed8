#!/usr/bin/env bash
# Generates the game's sounds into OUT_DIR/sounds from tools/sounds.txt: effects, loops and
# music synthesised by tools/sound_synth.py, voice cues spoken by espeak-ng; sox trims, levels
# and encodes. Incremental (a stamp per sound records how it was made) and reproducible
# (seeded synthesis, espeak-ng is deterministic, sox runs with -R).
# Usage: sounds.sh SOURCE_ASSET_DIR OUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
list="$here/sounds.txt"
synth="$here/sound_synth.py"
rate=22050

# One sound: sounds.sh --one OUT_DIR KEY NAME KIND ARG...
if [ "${1:-}" = "--one" ]; then
  out=$2 key=$3 name=$4 kind=$5
  shift 5
  arg="$*"
  dir="$out/sounds"
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  # Trim both ends, with short fades so a cut never clicks.
  trim=(silence 1 0.005 0.1% reverse silence 1 0.005 0.1% fade 0.01 reverse fade 0.003)
  case "$kind" in
    effect) python3 "$synth" "$arg" "$tmp/raw.wav" "$rate"
            sox -R "$tmp/raw.wav" -r "$rate" -c 1 "$tmp/out.ogg" "${trim[@]}" norm -1; ext=ogg ;;
    voice)  espeak-ng -v en-us -s 150 -p 50 -w "$tmp/raw.wav" "$arg"
            sox -R "$tmp/raw.wav" -r "$rate" -c 1 "$tmp/out.ogg" highpass 60 "${trim[@]}" norm -1; ext=ogg ;;
    loop)   python3 "$synth" "$arg" "$tmp/raw.wav" "$rate"
            sox -R "$tmp/raw.wav" -r "$rate" -c 1 -b 16 "$tmp/out.wav" norm -3; ext=wav ;;
    music)  python3 "$synth" "$arg" "$tmp/raw.wav" "$rate"
            sox -R "$tmp/raw.wav" -r "$rate" -c 1 "$tmp/out.ogg" norm -3; ext=ogg ;;
  esac
  rm -f "$dir/$name.ogg" "$dir/$name.wav"
  mv "$tmp/out.$ext" "$dir/$name.$ext"
  echo "$key" > "$dir/.stamps/$name"
  echo "sound $name ($kind)"
  exit 0
fi

src=${1:?source asset dir}
out=${2:?output dir}
for tool in python3 sox espeak-ng; do
  command -v "$tool" >/dev/null || { echo "sounds.sh: $tool is missing (see tools/deps.sh)" >&2; exit 1; }
done
mkdir -p "$out/sounds/.stamps"

# Everything a sound depends on besides its own line.
tools_key=$( { sha256sum "$0" "$synth" | cut -d' ' -f1; sox --version; espeak-ng --version; } | sha256sum | cut -d' ' -f1)

jobs=()
declare -A seen=()
lineno=0
while IFS= read -r line || [ -n "$line" ]; do
  lineno=$((lineno + 1))
  [[ "$line" =~ ^[[:space:]]*(#|$) ]] && continue
  read -r name kind arg <<<"$line"
  where="$list:$lineno"
  [[ "$name" =~ ^[A-Za-z0-9_]+$ ]] || { echo "$where: bad sound name \"$name\"" >&2; exit 1; }
  [ -z "${seen[$name]:-}" ] || { echo "$where: \"$name\" is listed twice" >&2; exit 1; }
  seen[$name]=1
  case "$kind" in effect|voice|loop|music) ;; *) echo "$where: unknown kind \"$kind\" (effect, voice, loop, music)" >&2; exit 1 ;; esac
  [ -n "$arg" ] || { echo "$where: \"$name\" needs a recipe or a text" >&2; exit 1; }
  key=$(printf '%s\n%s\n' "$tools_key" "$line" | sha256sum | cut -d' ' -f1)
  ext=ogg; [ "$kind" = loop ] && ext=wav
  if [ -f "$out/sounds/$name.$ext" ] && [ "$(cat "$out/sounds/.stamps/$name" 2>/dev/null)" = "$key" ]; then
    continue
  fi
  jobs+=("$key $name $kind $arg")
done <"$list"

[ ${#jobs[@]} -eq 0 ] && exit 0
printf '%s\n' "${jobs[@]}" | xargs -d '\n' -P "$(nproc)" -I{} sh -c 'set -f; exec bash "$0" --one "$1" $2' "$0" "$out" {}
