#!/usr/bin/env python3
"""Writes the spawned effect templates into OUT_DIR/templates: the crash explosion and the water
splash, each a burst of particles with smoke, removed by destroyThis after its 6 s.
Usage: effects.py OUT_DIR"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from kit import comp, obj, out_dir, template, write  # noqa: E402


def particles(name, kind, burst, rate, lifetime, speed, size, color, loop=False):
    return obj(name, [comp("ParticleSystem", kind=kind, burst=burst, rate=rate, lifetime=lifetime, speed=speed,
                           size=size, color=color, loop=loop, seed=7)])


def effect(name, children):
    return template(obj(name, [comp("destroyThis")], children))


def main():
    out = os.path.join(out_dir(sys.argv, "effects.py OUT_DIR"), "templates")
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
        write(os.path.join(out, name + ".json"), t)


if __name__ == "__main__":
    main()
