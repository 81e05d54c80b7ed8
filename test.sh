#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the whole test suite twice: a normal build and an
# AddressSanitizer + UndefinedBehaviorSanitizer build. Headless: no display or sound card needed.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/deps.sh
jobs=$(nproc)
gen=(); command -v ninja >/dev/null && gen=(-G Ninja)
export SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
run_suite() {
  local dir=$1 target=$2; shift 2
  [ -f "$dir/CMakeCache.txt" ] || cmake -S . -B "$dir" "${gen[@]}" "$@"
  cmake --build "$dir" -j "$jobs" ${target:+--target "$target"}
  (cd "$dir" && ctest -j "$jobs" --output-on-failure --timeout 300)
}
echo "== build and test: build/"
run_suite build "" -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== build and test under ASan+UBSan: build-asan/"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build-asan glidepath_tests -DCMAKE_BUILD_TYPE=Debug -DGP_SANITIZE=ON
