#!/usr/bin/env python3
"""Writes the ad templates into OUT_DIR/templates:
  ads_manager.json  the persistent AdsManager (a root of its own: it survives scene changes)
  ads.json          the scene's ad starters and hosts: adInitialize, Ads, the secondary
                    banner and interstitial hosts and the push start-up
Scenes place ads_manager first, then ads. Identifiers come from config/ads.json at run time.
Usage: ads.py OUT_DIR"""
import json
import os
import sys


def component(kind, fields=None):
    c = {"type": kind}
    if fields:
        c["fields"] = fields
    return c


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: ads.py OUT_DIR")
    out = os.path.join(sys.argv[1], "templates")
    os.makedirs(out, exist_ok=True)
    manager = {"name": "AdsManager", "components": [component("AdsManager", {"Test_Ads": False})]}
    hosts = {
        "name": "Ads",
        "components": [component("adInitialize"), component("Ads")],
        "children": [
            {"name": "AdViewSceneBanner", "components": [component("AdViewSceneBanner")]},
            {"name": "InterstitialAdScene", "components": [component("InterstitialAdScene")]},
            {"name": "GameControllerExample", "components": [component("GameControllerExample")]},
        ],
    }
    for name, obj in (("ads_manager", manager), ("ads", hosts)):
        with open(os.path.join(out, name + ".json"), "w") as f:
            json.dump({"object": obj}, f, indent=1, sort_keys=True)
            f.write("\n")


if __name__ == "__main__":
    main()
