#!/usr/bin/env python3
"""Writes the ad templates into OUT_DIR/templates:
  ads_manager.json  the persistent AdsManager (a root of its own: it survives scene changes)
  ads.json          the scene's ad start-up and hosts: adInitialize, the secondary banner and
                    interstitial hosts and the push start-up
Scenes place ads_manager first, then ads; a scene that shows the banner pair from its start (the
splash and the menu) adds the `Ads` component to the placed root. The missions do not: their
panels call for their own ads, and nothing covers the flight controls. Identifiers come from
config/ads.json at run time.
Usage: ads.py OUT_DIR"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from kit import comp, obj, out_dir, template, write  # noqa: E402


def main():
    out = os.path.join(out_dir(sys.argv, "ads.py OUT_DIR"), "templates")
    manager = obj("AdsManager", [comp("AdsManager", Test_Ads=False)])
    hosts = obj("Ads", [comp("adInitialize")], [
        obj("AdViewSceneBanner", [comp("AdViewSceneBanner")]),
        obj("InterstitialAdScene", [comp("InterstitialAdScene")]),
        obj("GameControllerExample", [comp("GameControllerExample")]),
    ])
    for name, root in (("ads_manager", manager), ("ads", hosts)):
        write(os.path.join(out, name + ".json"), template(root))


if __name__ == "__main__":
    main()
