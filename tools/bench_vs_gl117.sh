#!/usr/bin/env bash
# CPU per frame in flight beside gl-117 (Debian's arcade flight game), both at 1024x768 under the
# same Xvfb for the same seconds, one after the other, interleaved over RUNS rounds: Glidepath's
# mission 1 flown by the autopilot at quality 0 and 5, gl-117's free flight at its lowest detail
# (quality 0, view 20) and its highest (quality 5, view 100). Frames are counted at the swap
# (a uprobe on glXSwapBuffers, read with perf stat), CPU over all threads from /proc/PID/stat over
# the same seconds. Prints the medians and Glidepath's ratio to gl-117 (below 1: less CPU a frame).
# Installs xvfb, xdotool, linux-perf and gl-117 when missing (apt-get, as root).
# Usage: tools/bench_vs_gl117.sh [BUILD_DIR] [RUNS] [SECONDS]      (defaults: build 3 15)
set -euo pipefail
BUILD=${1:-build}
RUNS=${2:-3}
SECS=${3:-15}
[ -x "$BUILD/glidepath" ] || { echo "bench_vs_gl117: no $BUILD/glidepath; build first" >&2; exit 1; }
need=()
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xdotool >/dev/null || need+=(xdotool)
command -v perf >/dev/null || need+=(linux-perf)
[ -x /usr/games/gl-117 ] || need+=(gl-117)
if [ ${#need[@]} -gt 0 ]; then DEBIAN_FRONTEND=noninteractive apt-get install -y "${need[@]}" >/dev/null; fi
GLX=$(ldconfig -p | awk '/libGLX.so.0 /{print $NF; exit}')
perf probe -q -x "$GLX" glXSwapBuffers 2>/dev/null || true  # already there on a second run
export GP_ASSET_DIR=${GP_ASSET_DIR:-$BUILD/assets} SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
work=$(mktemp -d)
DISP=:$(( 200 + RANDOM % 100 ))
Xvfb "$DISP" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 2
export DISPLAY=$DISP
ticks=$(getconf CLK_TCK)

# Frames and CPU seconds of process $1 over $SECS seconds: "frames cpu_seconds".
# Nothing when the process ended before the seconds were up (a flight that ended early).
measure() {
  local pid=$1 c0 c1 frames
  c0=$(awk '{print $14 + $15}' /proc/$pid/stat 2>/dev/null) || return 0
  frames=$(perf stat -x, -e probe_libGLX:glXSwapBuffers -p "$pid" -- sleep "$SECS" 2>&1 | awk -F, '/glXSwapBuffers/{print $1}')
  c1=$(awk '{print $14 + $15}' /proc/$pid/stat 2>/dev/null) || return 0
  [ -n "$frames" ] && echo "$frames $(( c1 - c0 ))"
}

glidepath() {  # quality
  local d=$work/gp$1
  rm -rf "$d"; mkdir -p "$d"
  XDG_CONFIG_HOME=$d/c XDG_DATA_HOME=$d/d XDG_STATE_HOME=$d/s "$BUILD/glidepath" --data-dir "$d/data" --windowed \
    --resolution 1024x768 --scene 2 --quality "$1" --autopilot --seconds $(( SECS + 60 )) >/dev/null 2>&1 &
  local pid=$!
  sleep 8  # loaded, instructions closed by the autopilot, rolling
  measure $pid
  kill $pid 2>/dev/null; wait $pid 2>/dev/null || true
}

gl117() {  # quality view
  local h=$work/g117
  mkdir -p "$h/.gl-117"
  if [ ! -s "$h/.gl-117/conf" ]; then
    # Its first start writes the config; on a loaded machine that can take a while.
    HOME=$h /usr/games/gl-117 >/dev/null 2>&1 &
    local p=$! n=0
    while [ ! -s "$h/.gl-117/conf" ] && [ $n -lt 120 ] && kill -0 $p 2>/dev/null; do sleep 0.5; n=$((n + 1)); done
    sleep 1; kill -9 $p 2>/dev/null; wait $p 2>/dev/null || true
    [ -s "$h/.gl-117/conf" ] || { echo "bench_vs_gl117: gl-117 wrote no config in $h/.gl-117 within 60 s" >&2; exit 1; }
  fi
  sed -i -e "s/^ *quality = .*/ quality = $1/" -e "s/^ *view = .*/ view = $2/" "$h/.gl-117/conf"
  HOME=$h /usr/games/gl-117 >/dev/null 2>&1 &
  local pid=$!
  # Intro, main menu, training, free flight, start mission; the mouse steers, so it rests centred.
  sleep 4; xdotool key Return; sleep 4
  xdotool mousemove 160 142 click 1; sleep 2
  xdotool mousemove 560 254 click 1; sleep 2
  xdotool mousemove 690 561 click 1; sleep 1
  xdotool mousemove 512 384; sleep 3
  measure $pid
  kill -9 $pid 2>/dev/null; wait $pid 2>/dev/null || true
}

declare -A res
for ((r = 0; r < RUNS; r++)); do
  res[gp0]+="$(glidepath 0),"
  res[gl_low]+="$(gl117 0 20),"
  res[gp5]+="$(glidepath 5),"
  res[gl_high]+="$(gl117 5 100),"
done
python3 - "$ticks" "${res[gp0]}" "${res[gl_low]}" "${res[gp5]}" "${res[gl_high]}" <<'PY'
import statistics, sys
ticks = float(sys.argv[1])
def stats(s):
    runs = [tuple(map(float, x.split())) for x in s.strip(",").split(",") if len(x.split()) == 2]
    if not runs:
        sys.exit("bench_vs_gl117: a game ended before its seconds were up in every round")
    ms = statistics.median(c / ticks * 1000 / f for f, c in runs if f > 0)
    return ms, statistics.median(f for f, _ in runs)
names = ["Glidepath q0", "gl-117 lowest (quality 0, view 20)", "Glidepath q5", "gl-117 highest (quality 5, view 100)"]
got = [stats(s) for s in sys.argv[2:]]
for n, (ms, frames) in zip(names, got):
    print(f"{n:38} {ms:6.2f} ms CPU per frame (all threads), median {frames:.0f} frames")
print(f"ratio q0 / gl-117 lowest:  {got[0][0] / got[1][0]:.2f}  (goal <= 0.8)")
print(f"ratio q5 / gl-117 highest: {got[2][0] / got[3][0]:.2f}  (goal <= 1.0)")
PY
