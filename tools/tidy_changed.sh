#!/usr/bin/env bash
# clang-tidy (the checks of .clang-tidy, and game/.clang-tidy under game/) on the C++ files changed
# against a base: GP_TIDY_BASE if set, else the merge base with main (origin/main first), else the
# last commit (on main itself, or a clone of main). A changed header is checked through the first
# source that includes it. Fails on a finding of the checks WarningsAsErrors names; the others are
# printed and pass.
# Usage: tools/tidy_changed.sh [JOBS]   (the compile commands come from a build-tidy/ tree that is
# configured only, never built, without batches, so each source has its own entry)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
base=${GP_TIDY_BASE:-}
if [ -z "$base" ]; then
  for ref in origin/main main; do
    if git rev-parse -q --verify "$ref^{commit}" >/dev/null; then
      base=$(git merge-base HEAD "$ref")
      break
    fi
  done
  if [ -z "$base" ] || [ "$base" = "$(git rev-parse HEAD)" ]; then base=HEAD~1; fi
fi
if ! git rev-parse -q --verify "$base^{commit}" >/dev/null; then
  echo "clang-tidy: no base commit $base (a shallow clone?): nothing checked"
  exit 0
fi
changed=$(git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h')
[ -n "$changed" ] || { echo "clang-tidy: no C++ file changed since $(git rev-parse --short "$base")"; exit 0; }

gen=(); command -v ninja >/dev/null && gen=(-G Ninja)
cmake -S . -B build-tidy "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGP_UNITY=OFF >/dev/null
db=build-tidy/compile_commands.json
sources=$(python3 -c 'import json,os,sys; print("\n".join(sorted({os.path.relpath(e["file"]) for e in json.load(open(sys.argv[1]))})))' "$db")

files=()
for f in $changed; do
  case $f in
    *.cpp) grep -qxF "$f" <<<"$sources" && files+=("$f") ;;
    *.h)
      stem=${f%.h}.cpp
      if grep -qxF "$stem" <<<"$sources"; then files+=("$stem"); continue; fi
      # shellcheck disable=SC2086
      user=$(grep -lF "#include \"$f\"" $sources 2>/dev/null | head -1 || true)
      [ -n "$user" ] && files+=("$user") ;;
  esac
done
mapfile -t files < <(printf '%s\n' "${files[@]}" | sort -u | sed '/^$/d')
[ ${#files[@]} -gt 0 ] || { echo "clang-tidy: no compiled source among the changed files"; exit 0; }
echo "clang-tidy: ${#files[@]} sources changed since $(git rev-parse --short "$base")"
printf '%s\n' "${files[@]}" | xargs -P "$jobs" -n 1 clang-tidy -p build-tidy --quiet
