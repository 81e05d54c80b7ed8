#!/usr/bin/env bash
# The visual pilot's table: every mission x aircraft x seed flown by `--pilot visual`, one line a
# run (landed or crashed, why, the landing's grade, collectibles taken), then a summary per
# mission and aircraft against the fairness bar (8 of 10 landed, half the collectibles taken).
#
#   tools/pilot_table.sh [-b BINARY] [-m "1 2 3"] [-a "0 1 3"] [-s SEEDS] [-j JOBS] [-q]
#
# The missions are those of the mission table beside the binary (assets/missions.json) unless -m.
#
# Exit status 1 when a mission and aircraft fall short of the bar (-q: the summary only).
set -euo pipefail

bin=build/glidepath
missions=
aircraft="0 1 3"
seeds=10
jobs=4
quiet=0
while getopts "b:m:a:s:j:q" opt; do
  case $opt in
    b) bin=$OPTARG ;;
    m) missions=$OPTARG ;;
    a) aircraft=$OPTARG ;;
    s) seeds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    q) quiet=1 ;;
    *) sed -n '2,10p' "$0" >&2; exit 2 ;;
  esac
done
[ -x "$bin" ] || { echo "pilot_table: no game binary at $bin (build first, or -b)" >&2; exit 2; }
if [ -z "$missions" ]; then
  missions=$(python3 -c 'import json, sys; print(*(m["number"] for m in json.load(open(sys.argv[1]))["missions"]))' \
    "${GP_ASSET_DIR:-$(dirname "$bin")/assets}/missions.json")
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for m in $missions; do
  for a in $aircraft; do
    for s in $(seq 1 "$seeds"); do echo "$m $a $s"; done
  done
done | xargs -P "$jobs" -L 1 sh -c '
  # $0 the binary, $1 the output folder, then mission, aircraft and seed. Ten game minutes are
  # far more than any mission needs: a run still flying then has lost its way.
  d="$1/$2-$3-$4"; mkdir -p "$d"
  line=$("$0" --headless --scene $(($2 + 1)) --aircraft "$3" --pilot visual --seed "$4" --seconds 600 \
         --data-dir "$d" 2>/dev/null | grep "^Visual pilot:" || true)
  [ -n "$line" ] || line="Visual pilot: mission $2 aircraft $3 seed $4: no result (the run stopped early), grade -, collectibles 0/0, 0 s"
  echo "$line" > "$1/$2-$3-$4.txt"' "$bin" "$out"

status=0
summary=""
[ "$quiet" = 1 ] || printf '%-7s %-8s %-4s %-42s %-18s %s\n' mission aircraft seed result grade collectibles
for m in $missions; do
  for a in $aircraft; do
    landed=0 taken=0 held=0
    for s in $(seq 1 "$seeds"); do
      f="$out/$m-$a-$s.txt"
      line=$(cat "$f" 2>/dev/null || echo "Visual pilot: mission $m aircraft $a seed $s: no result, grade -, collectibles 0/0, 0 s")
      result=${line#*: *: }
      outcome=${result%%, grade *}
      grade=${result#*, grade }
      grade=${grade%%, collectibles*}
      grade=${grade#Landing: }
      coins=${result#*collectibles }
      coins=${coins%%,*}
      [ "${outcome}" = landed ] && landed=$((landed + 1))
      taken=$((taken + ${coins%/*}))
      held=$((held + ${coins#*/}))
      [ "$quiet" = 1 ] || printf '%-7s %-8s %-4s %-42s %-18s %s\n' "$m" "$a" "$s" "$outcome" "$grade" "$coins"
    done
    need=$(( (seeds * 8 + 9) / 10 ))
    verdict=ok
    if [ "$landed" -lt "$need" ] || [ $((taken * 2)) -lt "$held" ]; then verdict=SHORT; status=1; fi
    summary+=$(printf '\nmission %s aircraft %s: landed %d/%d, collectibles %d/%d  %s' "$m" "$a" "$landed" "$seeds" "$taken" "$held" "$verdict")
  done
done
echo "${summary#$'\n'}"
exit $status
