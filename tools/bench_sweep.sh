#!/usr/bin/env bash
# The autopilot sweep back to back: every mission of the mission table (missions.json of the
# assets) with each of the five aircraft the store sells, headless, each in a fresh data folder.
# Prints, as medians over RUNS rounds: the total wall time of the runs (30 for six missions), the
# game time flown (mission start to the complete panel), and how many times faster than real
# time that is; plus the slowest single run. The data folders live
# on tmpfs (/dev/shm, or $BENCH_TMP) so the settings store's syncs to disk, which the game makes
# on every save, do not hide the simulation's own speed.
# The CPU time is printed too: on a busy machine the wall time also counts the waits for a core.
# Usage: tools/bench_sweep.sh [BUILD_DIR] [RUNS]      (defaults: build 3)
set -euo pipefail
BUILD=${1:-build}
RUNS=${2:-3}
export GP_ASSET_DIR=${GP_ASSET_DIR:-$BUILD/assets}
[ -x "$BUILD/glidepath" ] || { echo "bench_sweep: no $BUILD/glidepath; build first" >&2; exit 1; }
python3 - "$BUILD/glidepath" "$RUNS" "$GP_ASSET_DIR/missions.json" <<'PY'
import json, os, statistics, subprocess, sys, tempfile, time
binary, runs = sys.argv[1], int(sys.argv[2])
missions = [m["number"] for m in json.load(open(sys.argv[3]))["missions"]]
scratch = os.environ.get("BENCH_TMP") or ("/dev/shm" if os.path.isdir("/dev/shm") else None)

def one(mission, aircraft):
    """Wall and CPU seconds and game seconds flown of one autopilot run (None when not won)."""
    with tempfile.TemporaryDirectory(dir=scratch) as d:
        trace = os.path.join(d, "t.jsonl")
        t0 = time.monotonic()
        p = subprocess.Popen([binary, "--headless", "--scene", str(mission + 1), "--aircraft", str(aircraft),
                              "--autopilot", "--seconds", "600", "--data-dir", os.path.join(d, "data"),
                              "--trace", trace], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, ru = os.wait4(p.pid, 0)
        wall = time.monotonic() - t0
        if status != 0:
            sys.exit(f"bench_sweep: mission {mission} aircraft {aircraft} exited with status {status}")
        cpu = ru.ru_utime + ru.ru_stime
        flown = None
        for line in open(trace):
            j = json.loads(line)
            if j.get("event") == "active" and j.get("object") == "completeDialogue" and j.get("value"):
                flown = j["t"]
                break
        return wall, cpu, flown

rounds = []
for _ in range(runs):
    walls, cpus, flown, lost = [], [], 0.0, 0
    for m in missions:
        for a in range(5):
            w, c, f = one(m, a)
            walls.append(w)
            cpus.append(c)
            if f is None:
                lost += 1
            else:
                flown += f
    rounds.append((sum(walls), flown, max(walls), lost, sum(cpus)))
wall = statistics.median(r[0] for r in rounds)
flown = statistics.median(r[1] for r in rounds)
slowest = statistics.median(r[2] for r in rounds)
lost = max(r[3] for r in rounds)
cpu = statistics.median(r[4] for r in rounds)
print(f"data folders in {scratch or tempfile.gettempdir()}; load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} CPUs")
print(f"{len(missions) * 5} runs back to back, median of {runs}: wall {wall:.2f} s, game time flown {flown:.0f} s, "
      f"{flown / wall:.0f}x real time; slowest run {slowest:.2f} s; missions not won: {lost}")
print(f"CPU time of the {len(missions) * 5} runs (user + system): {cpu:.2f} s, {flown / cpu:.0f}x the game time flown")
PY
