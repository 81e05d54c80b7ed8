#!/usr/bin/env python3
"""Writes the spawned effect templates into OUT_DIR/templates: the crash explosion and the water
splash, each a burst of particles with smoke, removed by destroyThis after its 6 s.
Usage: effects.py OUT_DIR"""
import json
import os
import sys


def particles(name, kind, burst, rate, lifetime, speed, size, color, loop=False):
    return {"name": name, "components": [{"type": "ParticleSystem", "fields": {
        "kind": kind, "burst": burst, "rate": rate, "lifetime": lifetime, "speed": speed, "size": size,
        "color": color, "loop": loop, "seed": 7}}]}


def effect(name, children):
    return {"object": {"name": name, "components": [{"type": "destroyThis"}], "children": children}}


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: effects.py OUT_DIR")
    out = os.path.join(sys.argv[1], "templates")
    os.makedirs(out, exist_ok=True)
    templates = {
        "explosion": effect("explosion", [
            particles("fire", "explosion", 80, 0, 1.2, 9, 1.6, [1.0, 0.55, 0.15, 1]),
            particles("smoke", "smoke", 10, 12, 3.5, 2, 2.5, [0.25, 0.24, 0.23, 0.8], loop=True),
        ]),
        "water_impact": effect("water_impact", [
            particles("splash", "splash", 90, 0, 1.4, 8, 1.0, [0.85, 0.93, 1.0, 0.9]),
            particles("spray", "splash", 0, 20, 1.0, 3, 0.6, [0.9, 0.95, 1.0, 0.6], loop=True),
        ]),
    }
    for name, t in templates.items():
        path = os.path.join(out, name + ".json")
        with open(path + ".tmp", "w") as f:
            json.dump(t, f, indent=1, sort_keys=True)
            f.write("\n")
        os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main()
