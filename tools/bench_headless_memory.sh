#!/usr/bin/env bash
# Peak memory of long headless runs: each scene for 60 s and for an hour of run time, so growth
# over the run shows as the difference. Prints medians of RUNS runs in MB.
# Usage: tools/bench_headless_memory.sh [BUILD_DIR] [RUNS]      (defaults: build 3)
# The game is started by GNU time (package "time"), whose own fork is small: a child forked from
# this script's Python would carry Python's peak into the game's ru_maxrss.
set -euo pipefail
BUILD=${1:-build}
RUNS=${2:-3}
export GP_ASSET_DIR=${GP_ASSET_DIR:-$BUILD/assets}
[ -x "$BUILD/glidepath" ] || { echo "bench_headless_memory: no $BUILD/glidepath; build first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "bench_headless_memory: needs GNU time (apt-get install time)" >&2; exit 1; }
python3 - "$BUILD/glidepath" "$RUNS" <<'PY'
import os, statistics, subprocess, sys, tempfile, time
binary, runs = sys.argv[1], int(sys.argv[2])

def peak(args):
    """Peak RSS of the game alone in MB and wall seconds of one headless run in a fresh data folder."""
    with tempfile.TemporaryDirectory() as d:
        t0 = time.monotonic()
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", d + "/peak", binary, "--headless", "--data-dir",
                        d + "/data"] + args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        return int(open(d + "/peak").read().split()[-1]) / 1024, time.monotonic() - t0

print(f"{'run':34} {'60 s':>8} {'3600 s':>8} {'growth':>8} {'wall 3600 s':>12}")
for label, args in [("menu", ["--scene", "1"]), ("mission 1 idle", ["--scene", "2"]),
                    ("mission 2 idle (air start)", ["--scene", "3"]),
                    ("mission 1 autopilot", ["--scene", "2", "--autopilot"]),
                    ("mission 4 autopilot", ["--scene", "5", "--autopilot"])]:
    short = statistics.median(peak(args + ["--seconds", "60"])[0] for _ in range(runs))
    longs = [peak(args + ["--seconds", "3600"]) for _ in range(runs)]
    mb = statistics.median(m for m, _ in longs)
    wall = statistics.median(w for _, w in longs)
    print(f"{label:34} {short:7.1f}M {mb:7.1f}M {mb - short:+7.1f}M {wall:11.2f}s")
PY
