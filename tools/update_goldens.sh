#!/usr/bin/env bash
# Brings the golden replays (tests/golden/) up to date with the game as it now plays.
#
#   tools/update_goldens.sh [BUILD_DIR] [--rehash] [NAME...]
#
# Each golden NAME has NAME.rec (the recording), NAME.trace (what its replay traces) and, when it
# was made from a script, NAME.script and/or NAME.args (the run's options, one line). By default
# every golden with a script or args is recorded again from them (headless, fresh saves, the start
# clock pinned so a new recording differs only where the game does), then every NAME.trace is
# written from a replay of NAME.rec. --rehash keeps the recordings and only writes the traces
# (the only way for recordings made at the desk). Commit the changed files together with the
# change that made them differ, and say why in the message.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build rehash=0 names=()
for a in "$@"; do
  case "$a" in
    --rehash) rehash=1 ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    *) if [ -d "$a" ] && [ -x "$a/glidepath" ]; then build=$a; else names+=("$a"); fi ;;
  esac
done
game=$build/glidepath tests=$build/glidepath_tests
[ -x "$game" ] && [ -x "$tests" ] || { echo "update_goldens: build $build first (glidepath and glidepath_tests)" >&2; exit 1; }
if [ ${#names[@]} -eq 0 ]; then
  for f in tests/golden/*.rec tests/golden/*.script tests/golden/*.args; do
    [ -e "$f" ] && names+=("$(basename "${f%.*}")")
  done
  mapfile -t names < <(printf '%s\n' "${names[@]}" | sort -u)
fi
# Recordings are made in one time zone and language; a replay runs under the recorded ones.
export TZ=UTC LANG=C.UTF-8 LC_ALL=C.UTF-8 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
# The wall clock a recording starts at (2026-06-01 10:00 UTC), so recording again changes nothing
# that the game did not change.
clock=1780308000000000
export GP_ASSET_DIR=${GP_ASSET_DIR:-$PWD/$build/assets}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for n in "${names[@]}"; do
  g=tests/golden/$n
  if [ "$rehash" = 0 ] && { [ -f "$g.script" ] || [ -f "$g.args" ]; }; then
    args=()
    [ -f "$g.args" ] && read -r -a args < "$g.args"
    [ -f "$g.script" ] && args+=(--script "$g.script")
    rm -rf "$scratch/data"
    GP_CLOCK_START=$clock "$game" --headless --data-dir "$scratch/data" --record "$g.rec" "${args[@]}" \
      > "$scratch/out.txt" 2>&1 || { cat "$scratch/out.txt" >&2; echo "update_goldens: recording $n failed" >&2; exit 1; }
    echo "recorded $g.rec"
  fi
done
filter=$(printf 'Golden/GoldenReplay.SameTrace/%s:' "${names[@]}")
GP_UPDATE_GOLDENS=1 "$tests" --gtest_brief=1 --gtest_filter="$filter" > "$scratch/out.txt" 2>&1 ||
  { cat "$scratch/out.txt" >&2; echo "update_goldens: a replay failed" >&2; exit 1; }
grep '^golden ' "$scratch/out.txt" || true
git status --short tests/golden
