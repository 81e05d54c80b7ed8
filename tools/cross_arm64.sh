#!/usr/bin/env bash
# Builds the game and its tests for 64-bit ARM (aarch64, the phones' processor) with Debian's cross
# compiler and :arm64 libraries, and runs them under qemu-user:
#   - the headless test suite (tests that need a GL context skip there and say so);
#   - the autopilot sweep of the six missions with the five aircraft the store sells, whose traces
#     must be byte for byte those of the x86-64 build (build/, when it exists);
#   - a 20,000-event monkey run.
# Bullet is built from Debian's own source package with -ffp-contract=off: Debian's arm64 binary
# fuses multiply-adds (thousands of fmadd instructions), which rounds differently from x86-64 and
# makes a mission's flight drift after a few minutes.
# Usage: tools/cross_arm64.sh [--ci]
#   --ci   the subset CI runs: the core, mission and settings tests, the golden replays, the
#          sweep's 30 flights compared with the x86-64 build's, the monkey
#          It builds into its own folder (build-arm64-ci), without debug information and with
#          only those tests in the test binary, which halves the compile.
# Installs what is missing (as root directly, otherwise through sudo). BUILD (build-arm64, or
# build-arm64-ci with --ci), DEPS (build-arm64/deps, Bullet) and NATIVE (build) name the folders.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=full
[ "${1:-}" = --ci ] && mode=ci
if [ $mode = ci ]; then BUILD=${BUILD:-build-arm64-ci}; else BUILD=${BUILD:-build-arm64}; fi
NATIVE=${NATIVE:-build}
DEPS=${DEPS:-build-arm64/deps}
# Debug information costs a third of the compile and changes no generated code.
nodebug=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG")
jobs=$(nproc)
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
say() { printf 'cross_arm64: %s\n' "$*"; }

# --- What the build needs ------------------------------------------------------------------
bash tools/deps.sh   # the native tools that generate the assets
ARM_LIBS=(libsdl2-dev libbullet-dev libopenal-dev libasound2-dev libsqlite3-dev libsimdjson-dev libimgui-dev libstb-dev
          libepoxy-dev libgtest-dev libgmock-dev libbenchmark-dev libegl-dev libgles-dev libgl-dev libopengl-dev
          libfontconfig-dev)
HOST_TOOLS=(g++-aarch64-linux-gnu qemu-user qemu-user-binfmt dpkg-dev xz-utils)
missing=()
for p in "${HOST_TOOLS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
for p in "${ARM_LIBS[@]}"; do
  dpkg-query -W -f='${Status}' "$p:arm64" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p:arm64")
done
need_update=0
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $SUDO dpkg --add-architecture arm64
  need_update=1
fi
# Bullet's source package comes from Debian's source index.
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$codename" | $SUDO tee /etc/apt/sources.list.d/glidepath-deb-src.sources >/dev/null
  need_update=1
fi
if [ ${#missing[@]} -gt 0 ] || [ $need_update = 1 ]; then
  say "installing ${missing[*]:-source index}"
  $SUDO apt-get update -qq
  [ ${#missing[@]} -eq 0 ] || DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# Debian's libsimdjson-dev cannot be installed for two architectures at once: the :arm64 one
# replaced the native one, which the native build needs. It goes back when this script ends.
native_arch=$(dpkg --print-architecture)
restore_native() {
  dpkg-query -W -f='${Status}' "libsimdjson-dev:$native_arch" 2>/dev/null | grep -q 'install ok installed' ||
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "libsimdjson-dev:$native_arch" >/dev/null ||
    say "could not put the native libsimdjson-dev back: run tools/deps.sh"
}
trap restore_native EXIT

# The tests start the game binary as a child: the kernel runs aarch64 programs through qemu once
# binfmt_misc knows it.
if [ ! -e /proc/sys/fs/binfmt_misc/qemu-aarch64 ]; then
  [ -e /proc/sys/fs/binfmt_misc/register ] || $SUDO mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>/dev/null || true
  if [ -e /proc/sys/fs/binfmt_misc/register ] && [ -f /usr/lib/binfmt.d/qemu-aarch64.conf ]; then
    $SUDO sh -c 'cat /usr/lib/binfmt.d/qemu-aarch64.conf > /proc/sys/fs/binfmt_misc/register' 2>/dev/null || true
  fi
fi
if [ -e /proc/sys/fs/binfmt_misc/qemu-aarch64 ]; then
  unset GP_TEST_EMULATOR
else
  say "binfmt_misc cannot run aarch64 programs here: the tests start the game through qemu-aarch64"
  export GP_TEST_EMULATOR=qemu-aarch64
fi

# --- Bullet without fused multiply-adds ----------------------------------------------------
bullet=$DEPS/bullet
if [ ! -f "$bullet/stamp" ]; then
  say "building Bullet from Debian's source package (-ffp-contract=off)"
  rm -rf "$DEPS/src" "$bullet"
  mkdir -p "$DEPS/src"
  version=$(dpkg-query -W -f='${source:Version}' libbullet-dev:arm64)
  (cd "$DEPS/src" && apt-get source -qq --download-only "bullet=$version" 2>&1 | grep -v '^W: Download is performed unsandboxed' || true)
  dsc=$(ls "$DEPS"/src/bullet_*.dsc)
  dpkg-source --no-check -x "$dsc" "$DEPS/src/bullet" >/dev/null
  cmake -S "$DEPS/src/bullet" -B "$DEPS/src/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "${nodebug[@]}" -DCMAKE_C_FLAGS=-ffp-contract=off -DCMAKE_CXX_FLAGS=-ffp-contract=off \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_PYBULLET=OFF >/dev/null
  cmake --build "$DEPS/src/build" -j "$jobs" --target BulletDynamics BulletCollision LinearMath BulletSoftBody >/dev/null
  mkdir -p "$bullet"
  cp "$DEPS"/src/build/src/{BulletDynamics,BulletCollision,LinearMath,BulletSoftBody}/lib*.a "$bullet/"
  echo "$version" > "$bullet/stamp"
fi

# --- The game and its tests ----------------------------------------------------------------
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  gen=(); command -v ninja >/dev/null && gen=(-G Ninja)
  subset=()
  [ $mode = ci ] && subset=("${nodebug[@]}" "-DGP_TEST_SUBSET=core;mission;settings;app/golden_replay_test.cpp;app/run_binary.cpp")
  cmake -S . -B "$BUILD" "${gen[@]}" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "${subset[@]}" \
    -DBULLET_DYNAMICS_LIBRARY="$PWD/$bullet/libBulletDynamics.a" \
    -DBULLET_COLLISION_LIBRARY="$PWD/$bullet/libBulletCollision.a" \
    -DBULLET_MATH_LIBRARY="$PWD/$bullet/libLinearMath.a" \
    -DBULLET_SOFTBODY_LIBRARY="$PWD/$bullet/libBulletSoftBody.a" >/dev/null
fi
say "building for aarch64 in $BUILD/"
cmake --build "$BUILD" -j "$jobs" --target glidepath glidepath_tests

# --- Tests under qemu ----------------------------------------------------------------------
if [ $mode = ci ]; then
  # The suites of the core, mission and settings tests, read from their sources, and the golden
  # replays (the test binary holds little more: the filter keeps out its install check). The
  # sweep's ctest is left out: the trace comparison below flies the same 30 runs, and a trace byte
  # for byte that of the x86-64 build, whose suite checks each run is won, is won too.
  suites=$(grep -rhoE '^(TEST|TEST_F|TEST_P)\( *[A-Za-z0-9_]+' tests/core tests/mission tests/settings |
           sed -E 's/.*\( *//' | sort -u | paste -sd'|')
  filter="(^|/)(${suites}|GoldenReplays?)\."
  say "core, mission and settings tests and the golden replays under qemu"
  (cd "$BUILD" && ctest -j "$jobs" --timeout 900 --output-on-failure -R "$filter")
else
  # Left out under qemu: the GL renderer's own suites (Mesa's llvmpipe crashes in them under
  # qemu-user; the other GL tests find no context and skip), and the check that a missing
  # opener program is reported (qemu-user's posix_spawn reports the failed exec as a child that
  # exits 127, not as an error).
  skip='(^|/)(GlWindow|GlSceneTest)\.|AppServicesTest\.TheOpenerGetsTheAddressAsOneArgumentWithoutAShell'
  say "the whole test suite under qemu, without the GL renderer's suites and the opener check (see the script)"
  (cd "$BUILD" && ctest -j "$jobs" --timeout 900 --output-on-failure -E "$skip")
fi

# --- The same flights on both processors ---------------------------------------------------
scratch=$(mktemp -d "${TMPDIR:-/tmp}/cross_arm64.XXXXXX")
trap 'rm -rf "$scratch"; restore_native' EXIT
missions() {  # TABLE: the numbers of the missions of a mission table
  python3 -c 'import json, sys; print(*(m["number"] for m in json.load(open(sys.argv[1]))["missions"]))' "$1"
}
fly() {  # BINARY MISSION AIRCRAFT TRACE
  "$1" --headless --scene $(($2 + 1)) --aircraft "$3" --autopilot --seconds 600 \
    --data-dir "$(mktemp -d "$scratch/data.XXXXXX")" --trace "$4" >/dev/null 2>&1 </dev/null
}
export -f fly
export scratch
if [ -x "$NATIVE/glidepath" ]; then
  say "the sweep's 30 runs on aarch64 and x86-64: traces compared"
  cases=()
  for m in $(missions "$NATIVE/assets/missions.json"); do for a in 0 1 2 3 4; do cases+=("$m $a"); done; done
  export ARM_BIN=$PWD/$BUILD/glidepath X86_BIN=$PWD/$NATIVE/glidepath
  printf '%s\n' "${cases[@]}" | xargs -P "$jobs" -L 1 bash -c \
    'fly "$ARM_BIN" "$0" "$1" "$scratch/arm-$0-$1.jsonl"; fly "$X86_BIN" "$0" "$1" "$scratch/x86-$0-$1.jsonl"'
  differ=0
  for c in "${cases[@]}"; do
    set -- $c
    a=$scratch/arm-$1-$2.jsonl x=$scratch/x86-$1-$2.jsonl
    if ! cmp -s "$a" "$x"; then
      differ=1
      say "mission $1 aircraft $2: the traces differ; first differing line:"
      diff "$x" "$a" | head -n 4
    fi
  done
  [ $differ = 0 ] || { say "the aarch64 build flies differently from the x86-64 build"; exit 1; }
  say "all 30 traces byte-identical ($(cat "$scratch"/arm-*.jsonl | wc -l) lines)"
else
  say "no x86-64 build in $NATIVE/: the traces are not compared (build it first, e.g. ./test.sh)"
fi

say "monkey, 20000 events, under qemu"
"$BUILD/glidepath" --headless --monkey 20000 --seed 1 --data-dir "$scratch/monkey"
say "passed"
