#!/usr/bin/env bash
# Desktop figures in one run, offscreen (SDL_VIDEODRIVER=offscreen; llvmpipe without a GPU), 1280x720:
#   the clear-and-swap floor and each mission's frames per second (and its share of the floor's)
#   and CPU time per frame at quality 0 and 5 (glidepath_bench, uncapped), the same on one core at
#   1280x720 and 2400x1080 (quality 0 and 2), each mission's scene load, launch to the first splash frame, each mission's peak
#   memory (at its start and in flight), CPU use while the menu idles (capped).
# Usage: tools/bench_desktop.sh [BUILD_DIR] [RUNS]      (defaults: build 5). Prints medians.
set -euo pipefail
BUILD=${1:-build}
RUNS=${2:-5}
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
export GP_ASSET_DIR=${GP_ASSET_DIR:-$BUILD/assets}
[ -x "$BUILD/glidepath" ] || { echo "bench_desktop: no $BUILD/glidepath; build first" >&2; exit 1; }

echo "== the clear-and-swap floor and each mission's frames from the start view, uncapped (median of $RUNS;" \
  "scene N is mission N-1), with the mission's rate as a share of the floor's"
"$BUILD/glidepath_bench" --benchmark_filter='DesktopClearAndSwap|DesktopMissionFrame/quality:(0|5)/' \
  --benchmark_repetitions="$RUNS" --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null |
  python3 -c '
import json, sys
runs = [b for b in json.load(sys.stdin)["benchmarks"] if b.get("aggregate_name", "median") == "median"]  # one run: no aggregates
floor = next((b["fps"] for b in runs if b["run_name"].startswith("DesktopClearAndSwap")), 0)
for b in runs:
    name, fps, cpu = b["run_name"].split("/min_time")[0], b["fps"], b["cpu_ms_per_frame"]
    share = f"  {100 * fps / floor:5.1f} % of the floor" if floor and "Mission" in name else ""
    print(f"{name:42} {fps:8.1f} fps  {cpu:6.2f} ms CPU a frame{share}")
' || true
# A weak phone's budget: one core for the game and the rasteriser together (one llvmpipe worker,
# pinned to one CPU: BENCH_CORE, by default the last one), at 1280x720 and at a phone's 2400x1080,
# quality 0 and level 2 (what an Android 6 device, API level 23, is given).
core=${BENCH_CORE:-$(($(nproc) - 1))}
for res in 1280x720 2400x1080; do
  echo "== one core (CPU $core, LP_NUM_THREADS=1) at $res: each mission at quality 0 and 2 (median of $RUNS);" \
    "the rate one core gives is 1000 / its CPU ms a frame"
  GP_BENCH_RESOLUTION=$res LP_NUM_THREADS=1 taskset -c "$core" "$BUILD/glidepath_bench" \
    --benchmark_filter='DesktopMissionFrame/quality:(0|2)/' --benchmark_repetitions="$RUNS" \
    --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null |
    python3 -c '
import json, sys
for b in json.load(sys.stdin)["benchmarks"]:
    if b.get("aggregate_name") == "median":
        name, fps, cpu = b["run_name"].split("/min_time")[0], b["fps"], b["cpu_ms_per_frame"]
        print(f"{name:42} {fps:8.1f} fps  {cpu:6.2f} ms CPU a frame  ({1000 / cpu:6.1f} fps on one core)")
' || true
done
echo "== the sample scene at level 5 with and without 4x MSAA"
"$BUILD/glidepath_bench" --benchmark_filter='RenderMissionFrame/quality:5/gles:0' \
  --benchmark_repetitions="$RUNS" --benchmark_report_aggregates_only=true 2>/dev/null | grep -E "median" || true
echo "== scene load to the end of its first frame, headless (median of 5)"
"$BUILD/glidepath_bench" --benchmark_filter='BM_LoadMissionScene' 2>/dev/null | grep -E "median" || true

python3 - "$BUILD/glidepath" "$RUNS" <<'PY'
import json, os, statistics, subprocess, sys, tempfile, time
binary, runs = sys.argv[1], int(sys.argv[2])

def run(args):
    """Runs the game in a fresh data and config folder: wall seconds, CPU seconds, peak RSS MB."""
    with tempfile.TemporaryDirectory() as d:
        env = dict(os.environ, XDG_CONFIG_HOME=d + "/c", XDG_DATA_HOME=d + "/d", XDG_STATE_HOME=d + "/s")
        t0 = time.monotonic()
        p = subprocess.Popen([binary, "--data-dir", d + "/data", "--resolution", "1280x720", "--windowed"] + args,
                             env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, ru = os.wait4(p.pid, 0)
        wall = time.monotonic() - t0
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit(f"bench_desktop: {' '.join(args)} failed ({status})")
        return wall, ru.ru_utime + ru.ru_stime, ru.ru_maxrss / 1024.0

def first_frame():
    """Seconds from launch to the log line the game writes after presenting its first frame."""
    with tempfile.TemporaryDirectory() as d:
        env = dict(os.environ, XDG_CONFIG_HOME=d + "/c", XDG_DATA_HOME=d + "/d", XDG_STATE_HOME=d + "/s")
        t0 = time.monotonic()
        p = subprocess.Popen([binary, "--data-dir", d + "/data", "--resolution", "1280x720", "--windowed",
                              "--scene", "0", "--seconds", "1"], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True)
        seen = None
        for line in p.stderr:
            if seen is None and line.startswith("First frame on screen"):
                seen = time.monotonic() - t0
        p.wait()
        if seen is None:
            sys.exit("bench_desktop: the splash never reported its first frame")
        return seen

med = lambda xs: statistics.median(xs)
first = [first_frame() for _ in range(runs)]
print(f"== launch to the first splash frame on screen: median {med(first)*1000:.0f} ms "
      f"(min {min(first)*1000:.0f}, max {max(first)*1000:.0f})")
# Memory runs side by side: peak memory is the process's own, whatever else runs.
from concurrent.futures import ThreadPoolExecutor
def peaks(args, n):
    with ThreadPoolExecutor(max_workers=6) as pool:
        return [r[2] for r in pool.map(lambda _: run(args), range(n))]
flights = min(runs, 3)  # each flight takes 40 s
missions = json.load(open(os.path.join(os.environ["GP_ASSET_DIR"], "missions.json")))["missions"]
for scene in [m["number"] + 1 for m in missions]:
    for q in (5, 0):
        rss = peaks(["--scene", str(scene), "--seconds", "6", "--quality", str(q)], runs)
        fly = peaks(["--scene", str(scene), "--seconds", "40", "--quality", str(q), "--autopilot"], flights)
        print(f"== peak memory, mission {scene - 1} at quality {q}: start (6 s) median {med(rss):.1f} MB "
              f"(max {max(rss):.1f}); flown by the autopilot for 40 s median {med(fly):.1f} MB "
              f"(max {max(fly):.1f}, {flights} runs)")
import json
def frames(trace):
    last = [json.loads(l) for l in open(trace) if l.strip()][-1]
    return last["frame"] / last["t"]
for q in (5, 0):
    cpu_share, fps = [], []
    for _ in range(runs):
        with tempfile.TemporaryDirectory() as t:
            wall, cpu, _ = run(["--scene", "1", "--seconds", "5", "--quality", str(q), "--trace", t + "/t.jsonl"])
            cpu_share.append(100.0 * cpu / wall)
            fps.append(frames(t + "/t.jsonl"))
    print(f"== menu idling 5 s at quality {q} (frame cap 60): median {med(fps):.1f} fps, "
          f"CPU {med(cpu_share):.0f}% of one core (all threads)")
PY
