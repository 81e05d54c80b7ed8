#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the whole test suite twice: a normal build and an
# AddressSanitizer + UndefinedBehaviorSanitizer build, both with warnings as errors, with
# clang-tidy on the changed files between them; then builds the libFuzzer targets with
# clang and runs each for GP_FUZZ_SECONDS (60), all at once; last, the aarch64 cross build with a
# subset of its tests under qemu-user. Headless: no display or sound card.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/deps.sh
jobs=$(nproc)
gen=(); command -v ninja >/dev/null && gen=(-G Ninja)
export SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
run_suite() {  # DIR TARGET CTEST_EXCLUDE CMAKE_ARGS...
  local dir=$1 target=$2 exclude=$3; shift 3
  # Configured again each run, so an old tree takes up the options here too.
  if [ -f "$dir/CMakeCache.txt" ]; then cmake -S . -B "$dir" "$@" >/dev/null; else cmake -S . -B "$dir" "${gen[@]}" "$@"; fi
  cmake --build "$dir" -j "$jobs" ${target:+--target "$target"}
  (cd "$dir" && ctest -j "$jobs" --output-on-failure --timeout 300 ${exclude:+-E "$exclude"})
}
echo "== build and test: build/"
run_suite build "" "" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGP_WERROR=ON
echo "== clang-tidy on the C++ files changed since the merge base with main: build-tidy/"
bash tools/tidy_changed.sh "$jobs"
echo "== build and test under ASan+UBSan: build-asan/"
# Left out here, run by the normal build: the install check (the sanitizer tree builds only the
# tests), and the three longest runs, the measured flights of every aircraft, the kill loop on
# the real game and the whole game played with a virtual pad, drawn frame by frame, which take
# minutes under the sanitizers and go through the same code as the missions, saves and pad tests
# the other tests run.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build-asan glidepath_tests '^(InstallTree|AircraftRatings\.|KillLoop\.|PadPlaythrough\.)' -DCMAKE_BUILD_TYPE=Debug -DGP_SANITIZE=ON -DGP_WERROR=ON
echo "== fuzz targets (clang, libFuzzer), ${GP_FUZZ_SECONDS:-60} s each: build-fuzz/"
[ -f build-fuzz/CMakeCache.txt ] || CC=clang CXX=clang++ cmake -S . -B build-fuzz "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGP_FUZZ=ON
cmake -S . -B build-fuzz -DGP_FUZZ_SECONDS="${GP_FUZZ_SECONDS:-60}" >/dev/null
cmake --build build-fuzz -j "$jobs"
# Time-bound, one core each: every target runs at once whatever the machine has.
(cd build-fuzz && ctest -j 16 --output-on-failure)
# The aarch64 cross build and a subset of its tests under qemu-user (GP_CROSS=0 leaves it out).
if [ "${GP_CROSS:-1}" != 0 ]; then
  echo "== aarch64 cross build, a subset of the tests under qemu-user: build-arm64-ci/"
  bash tools/cross_arm64.sh --ci
fi
