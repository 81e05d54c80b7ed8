"""The missions as one table: checks the entries of missions.MISSIONS and writes the table the
game reads ("missions.json" in the asset folder): for each mission its number, scene file,
title, entry price, completion rewards, timer, music and terrain palette. The scene list, the
entry prices, the menu's buttons, the stored keys' ranges and the command line all read it.

`--with FILE` (any generator that reads the table) adds the entries of a JSON file, an object
from mission number to entry in the form of MISSIONS (lists for tuples): a mission as data."""
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.dirname(HERE))

# Cash and life bonus of a completed mission by the collectibles picked up (0..4).
REWARDS = dict(cash=[2000, 4000, 6000, 8000, 10000], life=[0, 0, 0, 10000, 20000])


def palettes():
    """The terrain palettes the renderer knows (kTerrainPalettes in engine/render/meshgen.h)."""
    with open(os.path.join(ROOT, "engine", "render", "meshgen.h")) as f:
        m = re.search(r"kTerrainPalettes\[\]\s*=\s*\{([^}]*)\}", f.read())
    return re.findall(r'"([^"]+)"', m.group(1)) if m else []


def music_recipes():
    """Clip name -> recipe of every music loop in tools/sounds.txt whose recipe sound_synth.py has."""
    import sound_synth
    out = {}
    with open(os.path.join(ROOT, "tools", "sounds.txt")) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 3 and not parts[0].startswith("#") and parts[1] == "music" and parts[2] in sound_synth.EFFECTS:
                out[parts[0]] = parts[2]
    return out


def add_entries(missions, argv):
    """Adds the entries of every `--with FILE` in argv to `missions`; returns argv without them."""
    rest, i = [], 0
    while i < len(argv):
        if argv[i] == "--with":
            if i + 1 >= len(argv):
                raise SystemExit("--with needs a file")
            with open(argv[i + 1]) as f:
                for k, v in json.load(f).items():
                    missions[int(k)] = v
            i += 2
        else:
            rest.append(argv[i])
            i += 1
    return rest


def check(missions):
    """Refuses a table the game cannot run: numbers not 1..n, no title or price, an unknown
    palette, a music clip without a recipe."""
    known, songs = palettes(), music_recipes()
    if sorted(missions) != list(range(1, len(missions) + 1)):
        raise SystemExit("missions: numbered %s, expected 1..%d" % (sorted(missions), len(missions)))
    for m, c in sorted(missions.items()):
        for field in ("title", "price", "music", "palette"):
            if field not in c:
                raise SystemExit("mission %d: no %s" % (m, field))
        if not isinstance(c["price"], int) or c["price"] < 0:
            raise SystemExit("mission %d: price %r is not a whole number of 0 or more" % (m, c["price"]))
        if c["palette"] not in known:
            raise SystemExit("mission %d: unknown palette \"%s\" (engine/render/meshgen.h has %s)" % (
                m, c["palette"], ", ".join(known)))
        if c["music"] not in songs:
            raise SystemExit("mission %d: music \"%s\" has no recipe (a music line in tools/sounds.txt whose recipe "
                             "is in MISSION_SONGS of tools/sound_synth.py)" % (m, c["music"]))


def table(missions, timers):
    """The table's data; `timers` maps a mission to its timer in seconds (0: untimed)."""
    return {"missions": [dict(number=m, scene="scenes/mission%d.json" % m, title=c["title"], price=c["price"],
                              rewards=REWARDS, timer=timers.get(m, 0), music=c["music"], palette=c["palette"])
                         for m, c in sorted(missions.items())]}
