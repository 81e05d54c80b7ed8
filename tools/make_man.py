#!/usr/bin/env python3
"""Writes the manual page glidepath.6 from the game's own --help text, so the two never differ.

Usage: make_man.py GLIDEPATH_BINARY OUT_FILE VERSION
"""
import subprocess
import sys


def esc(s):
    return s.replace("\\", "\\\\").replace("-", "\\-")


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: make_man.py GLIDEPATH_BINARY OUT_FILE VERSION")
    binary, out, version = sys.argv[1:]
    text = subprocess.run([binary, "--help"], check=True, capture_output=True, text=True).stdout
    lines = text.rstrip("\n").split("\n")
    synopsis = [l.split(":", 1)[1].strip() if l.startswith("usage:") else l.strip() for l in lines
                if l.startswith("usage:") or (l.startswith("       ") and not l.startswith("         "))]
    try:
        start = lines.index("options:") + 1
    except ValueError:
        sys.exit("make_man.py: the --help text has no \"options:\" line")
    page = [
        '.TH GLIDEPATH 6 "" "glidepath %s" "Games"' % esc(version),
        ".SH NAME",
        "glidepath \\- arcade flight missions from take\\-off to landing",
        ".SH SYNOPSIS",
    ]
    for s in synopsis:
        page += [".B " + esc(s.split(" ", 1)[0]), esc(s.split(" ", 1)[1]) if " " in s else "", ".br"]
    page += [
        ".SH DESCRIPTION",
        "Buy an aircraft in the store, pay a mission's entry price, take off or start in the air, follow the",
        "route, pick up collectibles, watch the fuel and land in the marked zone to earn cash and stars.",
        "Mouse, touch, keyboard and gamepad all play it; every menu can be driven by keys alone.",
        ".SH OPTIONS",
    ]
    # An option line starts with two blanks and a dash; its continuation lines are indented further.
    for l in lines[start:]:
        if l.startswith("  -"):
            body = l.strip()
            parts = body.split("  ", 1)
            page += [".TP", ".B " + esc(parts[0].strip())]
            if len(parts) > 1:
                page.append(esc(parts[1].strip()))
        elif l.strip():
            page.append(esc(l.strip()))
    page += [
        ".SH FILES",
        ".TP", ".I $XDG_CONFIG_HOME/glidepath/bindings.json",
        "Key and gamepad bindings and the pad's stick options.",
        ".TP", ".I $XDG_CONFIG_HOME/glidepath/window.json",
        "The window's size and mode.",
        ".TP", ".I $XDG_DATA_HOME/glidepath/settings.db",
        "The saved progress; screenshots go to screenshots/ beside it.",
        ".SH LICENSE",
        "MIT.",
    ]
    with open(out, "w") as f:
        f.write("\n".join(page) + "\n")


if __name__ == "__main__":
    main()
