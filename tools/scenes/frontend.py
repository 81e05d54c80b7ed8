#!/usr/bin/env python3
"""Writes the splash scene (scenes/splash.json) and the menu scene (scenes/menu.json).

Usage: frontend.py OUT_DIR   (writes OUT_DIR/scenes/{splash,menu}.json and OUT_DIR/templates/SliderMgr.json)

Every UI object is named after the field that holds it or the operation its button triggers,
so scripts and tests can drive them by name. Deterministic: no randomness.
"""
import json
import os
import sys

CLIPS = ["buttonClickSound", "typing_Sound", "explosionSound", "splashSound", "collectSound",
         "star_Sound", "landing_in", "landing_out", "LandedSuccessfully", "mission_complete",
         "mission_failed", "follow_route_line", "out_of_route", "pass_through_squares",
         "slow_speed_down", "increase_speed", "Welldone", "brake", "lovely_seaside", "dont_worry",
         "oh_my_gosh", "the_engine_is_almost_to_blow"]

PRICES = [0, 40000, 50000, 65000, 80000, 100000, 120000]
AIRCRAFT_COLOURS = [[0.85, 0.85, 0.9, 1], [0.9, 0.3, 0.25, 1], [0.25, 0.5, 0.9, 1],
                    [0.95, 0.75, 0.2, 1], [0.3, 0.75, 0.4, 1], [0.6, 0.35, 0.8, 1],
                    [0.15, 0.15, 0.2, 1]]


def obj(name, components=(), children=(), active=True, position=None, rotation=None, scale=None, tag=None):
    o = {"name": name}
    if not active:
        o["active"] = False
    if tag:
        o["tag"] = tag
    if position is not None:
        o["position"] = position
    if rotation is not None:
        o["rotation"] = rotation
    if scale is not None:
        o["scale"] = scale
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def comp(type_, enabled=True, **fields):
    c = {"type": type_}
    if not enabled:
        c["enabled"] = False
    if fields:
        c["fields"] = fields
    return c


def rect(x=0, y=0, w=100, h=100, anchor=(0.5, 0.5), stretch=False):
    if stretch:
        return comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0])
    return comp("RectTransform", anchorMin=list(anchor), anchorMax=list(anchor),
                anchoredPosition=[x, y], sizeDelta=[w, h])


def image(colour, sprite=None, raycast=True):
    f = {"color": colour}
    if sprite:
        f["sprite"] = sprite
    if not raycast:
        f["raycastTarget"] = False
    return comp("Image", **f)


def text(s, size=28, colour=(1, 1, 1, 1)):
    return comp("Text", text=s, fontSize=size, color=list(colour), raycastTarget=False)


def label(name, s, x, y, w=300, h=50, size=28, active=True, anchor=(0.5, 0.5)):
    return obj(name, [rect(x, y, w, h, anchor), text(s, size)], active=active)


def button(name, target, op, x, y, w=220, h=70, caption=None, colour=(0.16, 0.45, 0.85, 1), arg=None,
           children=(), active=True):
    binding = {"target": target, "op": op}
    if arg is not None:
        binding["arg"] = arg
    kids = [obj("caption", [rect(stretch=True), text(caption if caption is not None else name, 26)])]
    kids += list(children)
    return obj(name, [rect(x, y, w, h), image(list(colour)), comp("Button", onClick=[binding])], kids, active=active)


def toggle(name, target, op, x, y, on_icon, off_icon):
    return obj(name, [rect(x, y, 120, 70), image([0.2, 0.2, 0.25, 1]),
                      comp("Toggle", isOn=True, onValueChanged=[{"target": target, "op": op}])],
               [obj(on_icon, [rect(0, 0, 60, 60), image([0.3, 0.85, 0.4, 1], raycast=False)]),
                obj(off_icon, [rect(0, 0, 60, 60), image([0.85, 0.3, 0.3, 1], raycast=False)], active=False)])


def panel_clip(name):
    # Closing clip: run backwards by the menu, it settles back at full size, so a panel that is
    # shown again is always whole.
    return {"name": name, "length": 0.5, "loop": False,
            "curves": [{"path": "", "property": "scale",
                        "keys": [[0, [1, 1, 1]], [0.25, [0.9, 0.9, 1]], [0.5, [1, 1, 1]]]}]}


def panel(name, clip, children, active=False, colour=(0.05, 0.08, 0.14, 0.85)):
    return obj(name, [rect(stretch=True), image(list(colour)),
                      comp("Animation", clips=[panel_clip(clip)], clip=clip)], children, active=active)


def camera(position, rotation):
    return obj("Main Camera", [comp("Camera", fieldOfView=50), comp("AudioListener")],
               position=position, rotation=rotation)


def sound_player(music_sources):
    fields = {c: c for c in CLIPS}
    fields["main_camera"] = "Main Camera"
    fields["awakeAudioSources"] = ["Sound/" + s for s in music_sources]
    fields["PlaneAudioSources"] = []
    fields["FlyAudioSources"] = []
    kids = [obj(s, [comp("AudioSource", clip=s, loop=True)]) for s in music_sources]
    return obj("Sound", [comp("MyAudioSettings"), comp("PlaySound", **fields)], kids)


def ads_objects():
    # The persistent manager first, then this scene's starters and hosts.
    return [{"template": "ads_manager", "name": "AdsManager"}, {"template": "ads", "name": "Ads"}]


def loading_screen(name, splash, active, delay=7):
    return obj(name, [comp("Canvas", sortingOrder=50), rect(stretch=True),
                      comp("Slider", minValue=0, maxValue=1, value=0, interactable=False,
                           fill=name + "/bar/fill"),
                      comp("SplashManager", enabled=splash, splash_scene=splash, delay_time=delay)],
               [obj("backdrop", [rect(stretch=True), image([0.04, 0.1, 0.2, 1])]),
                label("title", "GLIDEPATH", 0, 120, 700, 110, 84),
                obj("loading_image", [rect(0, -60, 420, 50), text("Loading...", 34)]),
                obj("bar", [rect(0, -140, 700, 26), image([0.15, 0.15, 0.2, 1], raycast=False)],
                    [obj("fill", [rect(stretch=True), comp("Image", color=[0.3, 0.8, 1, 1], type=1,
                                                           fillAmount=0, raycastTarget=False)])])],
               active=active)


def splash_scene():
    objects = [
        camera([0, 2, -8], [5, 0, 0]),
        obj("Light", [comp("Light", intensity=1.1)], rotation=[50, -30, 0]),
        obj("Canvas", [comp("Canvas"), rect(stretch=True)], [
            obj("splash_bg", [rect(stretch=True), image([0.05, 0.2, 0.4, 1])]),
            label("splash_title", "GLIDEPATH", 0, 140, 800, 120, 96),
            label("splash_subtitle", "Take off. Fly the route. Land it.", 0, 40, 800, 60, 34),
        ]),
        obj("splash_plane", [comp("MeshRenderer", mesh="aircraft_0", color=AIRCRAFT_COLOURS[0])],
            position=[0, 0, 0], rotation=[-10, 30, 0]),
        loading_screen("SplashScreen", True, True),
        {"template": "device_spec", "name": "device_spec"},
    ] + ads_objects()
    return {"name": "Splash", "objects": objects}


MM = "Canvas/Main_Menu"


def menu_panel():
    t = MM
    return panel("menu", "menu_anim", [
        label("menu_title", "GLIDEPATH", 0, 260, 700, 100, 80),
        button("play", t, "play", 0, 60, 300, 90, "PLAY", (0.2, 0.7, 0.3, 1)),
        button("store_View", t, "store_View", 0, -50, 300, 70, "STORE"),
        button("setting", t, "setting", 0, -140, 300, 70, "SETTINGS"),
        button("more", t, "more", -450, -300, 160, 60, "MORE"),
        button("share", t, "share", -270, -300, 160, 60, "SHARE"),
        button("RateUs", t, "RateUs", 270, -300, 160, 60, "RATE"),
        button("Privacy", t, "Privacy", 450, -300, 160, 60, "PRIVACY"),
        label("cash_0", "0", -480, 310, 260, 50),
        label("life_cash_menu", "0", 480, 310, 260, 50),
    ], active=True, colour=(0.05, 0.08, 0.14, 0.35))


def store_panel():
    t, s = MM, "StoreManager"
    bars = []
    for b in range(4):
        bars.append(obj("bar_%d" % b, [rect(380, 120 - 60 * b, 300, 24), image([0.2, 0.2, 0.25, 1], raycast=False),
                                       comp("Slider", minValue=0, maxValue=100, value=0, interactable=False,
                                            fill="%s/store_obj/bar_%d/fill" % (MM, b))],
                        [obj("fill", [rect(stretch=True), comp("Image", color=[0.95, 0.7, 0.2, 1], type=1,
                                                               fillAmount=0, raycastTarget=False)]),
                         obj("percent_%d" % b, [rect(200, 0, 120, 30), text("0 %", 22)])]))
    items = [button("plane%d_click" % k, s, "plane%d_click" % k, 180 * k - 540, 0, 150, 90, "#%d" % k)
             for k in range(7)]
    return panel("store_obj", "store_anim", [
        label("store_title", "HANGAR", 0, 310, 500, 70, 56),
        button("storeToMenu", t, "storeToMenu", -540, 310, 160, 60, "BACK"),
        button("Previous_player", s, "Previous_player", -420, 0, 90, 90, "<"),
        button("Next_player", s, "Next_player", 420, 0, 90, 90, ">"),
        obj("price_container", [rect(0, -170, 320, 60), image([0.1, 0.1, 0.1, 0.8], raycast=False)],
            [obj("plane_Price", [rect(stretch=True), text("0", 34)])]),
        button("buy_plane", s, "buy_plane", 0, -250, 260, 70, "BUY", (0.2, 0.7, 0.3, 1)),
        label("owned", "OWNED", 0, -170, 320, 60, 34, active=False),
        button("select_level_dialogue", s, "select_level_dialogue", 0, -250, 300, 70, "SELECT", (0.2, 0.7, 0.3, 1),
               active=False),
        label("cash_1", "0", -480, 250, 260, 50),
        label("life_cash_Store", "0", 480, 250, 260, 50),
        button("Show_ad_life_dialogue", s, "Show_ad_life_dialogue", 480, 190, 220, 50, "+ LIVES"),
        button("buy_Coins_From_View_add", s, "buy_Coins_From_View_add", -480, 190, 220, 50, "+ CASH"),
        obj("alert_cash", [rect(0, 80, 500, 90), image([0.6, 0.1, 0.1, 0.9])],
            [obj("cash_not_enough", [rect(stretch=True), text("Not Enough Cash !", 32)])], active=False),
        obj("container_Slider", [rect(0, -330, 1100, 110), image([0.1, 0.1, 0.15, 0.8]),
                                 comp("ScrollRect", content=MM + "/store_obj/container_Slider/content",
                                      horizontal=True, vertical=False, elasticity=0.1,
                                      onDrag=[{"target": MM + "/store_obj/container_Slider", "op": "OnDrag"}],
                                      onEndDrag=[{"target": MM + "/store_obj/container_Slider", "op": "DragEnd"}]),
                                 comp("ScrollRectSnap", screens=7, scrollSpeed=2,
                                      items=[MM + "/store_obj/container_Slider/content/plane%d_click" % k
                                             for k in range(7)])],
            [obj("content", [comp("RectTransform", anchorMin=[0, 0], anchorMax=[0, 1], pivot=[0, 0.5],
                                  sizeDelta=[1300, 0])], items)], active=False),
    ] + bars)


def levels_panel():
    t = MM
    kids = [
        label("levels_title", "MISSIONS", 0, 310, 500, 70, 56),
        button("levelToMenu", t, "levelToMenu", -540, 310, 160, 60, "BACK"),
        label("missions_Text", "", 0, -160, 600, 50, 32),
        label("level_Number_Text", "1", 0, -100, 200, 50, 40),
        button("load_level", t, "load_level", 0, -250, 300, 80, "START", (0.2, 0.7, 0.3, 1)),
        obj("start_disable", [rect(0, -250, 300, 80), image([0.3, 0.3, 0.3, 1])],
            [obj("caption", [rect(stretch=True), text("LOCKED", 30)])], active=False),
        label("life_cash_Levels", "0", 480, 310, 260, 50),
        label("cash_2", "0", -480, 250, 260, 50),
        button("unlock_video", t + "/levelsDialogue/video_holder", "play", 420, -250, 300, 70, "UNLOCK (VIDEO)",
               (0.95, 0.6, 0.1, 1), arg="show", ),
        # The offer to open the next mission; the holder's clip shows it.
        obj("video_holder", [rect(stretch=True), comp("Animation", clips=[
            {"name": "show", "length": 0.05, "loop": False,
             "curves": [{"path": "video_panel", "property": "active", "keys": [[0, 1], [0.05, 1]]}]}])], [
            obj("video_panel", [rect(0, 0, 600, 300), image([0.1, 0.1, 0.2, 0.95])], [
                label("video_caption", "Watch a video to open the next mission", 0, 80, 560, 50, 26),
                button("watch_video", t, "watch_video", -120, -60, 200, 70, "WATCH"),
                button("close_videoPanel", t, "close_videoPanel", 120, -60, 200, 70, "CLOSE"),
            ], active=False)]),
    ]
    for b in range(4):
        kids.append(label("level_percent_%d" % b, "0 %", 480, 120 - 50 * b, 160, 40, 24))
    for n in range(1, 7):
        x = -375 + 150 * (n - 1)
        kids.append(button("level%d_Button" % n, t, "level%d_Button" % n, x, 100, 130, 130, str(n),
                           children=[obj("open", [rect(0, -45, 100, 20), image([0.3, 0.85, 0.4, 1], raycast=False)])]))
        kids.append(obj("lock_%d" % n, [rect(x, 100, 130, 130), image([0, 0, 0, 0.6], raycast=False)],
                        [obj("caption", [rect(stretch=True), text("LOCKED", 20)])]))
    return panel("levelsDialogue", "levels_anim", kids)


def settings_panel():
    t = MM
    return panel("settingDialogue", "setting_anim 1", [
        label("settings_title", "SETTINGS", 0, 250, 500, 70, 56),
        label("sound_caption", "Sound effects", -120, 60, 300, 50),
        toggle("MenuSound_click", t, "MenuSound_click", 140, 60, "soundOn", "soundOff"),
        label("music_caption", "Music", -120, -40, 300, 50),
        toggle("MenuMusic_click", t, "MenuMusic_click", 140, -40, "musicOn", "musicOff"),
        button("backToMenu", t, "backToMenu", 0, -220, 260, 70, "BACK"),
    ])


def quit_panel():
    t = MM
    return panel("quitDialogue", "quit_anim", [
        label("quit_caption", "Leave the game?", 0, 80, 600, 70, 44),
        button("yesButton", t, "yesButton", -140, -60, 220, 70, "YES", (0.75, 0.2, 0.2, 1)),
        button("noButton", t, "noButton", 140, -60, 220, 70, "NO"),
    ])


def overlays():
    s = "StoreManager"
    return [
        obj("ad_life_dialogue", [rect(0, 0, 640, 320), image([0.12, 0.1, 0.2, 0.97])], [
            label("ad_life_caption", "Not enough lives. Watch a video for 10000?", 0, 80, 600, 60, 26),
            button("buy_life_From_View_add", s, "buy_life_From_View_add", -130, -60, 220, 70, "WATCH"),
            button("close_ad_life_dialogue", s, "close_ad_life_dialogue", 130, -60, 220, 70, "CLOSE"),
        ], active=False),
        obj("temploading", [rect(stretch=True), image([0, 0, 0, 0.6])],
            [label("temploading_caption", "Opening the hangar...", 0, 0, 600, 60, 34)], active=False),
        obj("loading", [rect(stretch=True), image([0.04, 0.1, 0.2, 1])],
            [label("loading_caption", "Loading mission...", 0, 0, 600, 60, 40)], active=False),
    ]


def menu_manager_fields():
    p = MM + "/"
    return dict(
        static_plane="static_plane", menu=p + "menu", quitDialogue=p + "quitDialogue",
        levelsDialogue=p + "levelsDialogue",
        levels_buttons=[p + "levelsDialogue/level%d_Button" % n for n in range(1, 7)],
        levels_disable_buttons=[p + "levelsDialogue/lock_%d" % n for n in range(1, 7)],
        missions_Text=p + "levelsDialogue/missions_Text", settingDialogue=p + "settingDialogue",
        soundOn=p + "settingDialogue/MenuSound_click/soundOn", soundOff=p + "settingDialogue/MenuSound_click/soundOff",
        musicOn=p + "settingDialogue/MenuMusic_click/musicOn", musicOff=p + "settingDialogue/MenuMusic_click/musicOff",
        store_obj=p + "store_obj", bg_Menu_Sprite="Canvas/bg_Menu_Sprite", bg_Store_Sprite="Canvas/bg_Store_Sprite",
        deletePrefs=False, unlock_All_levels=False, start=p + "levelsDialogue/load_level",
        start_disable=p + "levelsDialogue/start_disable", loading=p + "loading", temploading=p + "temploading",
        level_Number_Text=p + "levelsDialogue/level_Number_Text",
        container_Slider=p + "store_obj/container_Slider", ad_life_dialogue=p + "ad_life_dialogue",
        video_panel=p + "levelsDialogue/video_holder/video_panel", level_played=0)


def store_manager_fields():
    p = MM + "/"
    st = p + "store_obj/"
    return dict(
        players=["Showroom/aircraft_%d" % k for k in range(7)],
        Accessories_slider=[st + "bar_%d" % b for b in range(4)],
        Accessories_percent=[st + "bar_%d/percent_%d" % (b, b) for b in range(4)],
        level_Accessories_percent=[p + "levelsDialogue/level_percent_%d" % b for b in range(4)],
        level=p + "levelsDialogue", store_dialogue=p + "store_obj", ad_life_dialogue=p + "ad_life_dialogue",
        select_to_level=st + "select_level_dialogue", owned=st + "owned", price_container=st + "price_container",
        BuyBtn=st + "buy_plane", plane_Price=st + "price_container/plane_Price", prices_Val=PRICES,
        cash_Menu=[p + "menu/cash_0", st + "cash_1", p + "levelsDialogue/cash_2"],
        life_cash_menu=p + "menu/life_cash_menu", life_cash_Store=st + "life_cash_Store",
        life_cash_Levels=p + "levelsDialogue/life_cash_Levels", alert_cash=st + "alert_cash",
        cash_not_enough=st + "alert_cash/cash_not_enough", next=st + "Next_player", previous=st + "Previous_player",
        buy_All_plane=False)


def menu_scene():
    aircraft = [obj("aircraft_%d" % k, [comp("MeshRenderer", mesh="aircraft_%d" % k, color=AIRCRAFT_COLOURS[k],
                                             castShadow=True)],
                    active=(k == 0), position=[0, 1.2, 0], rotation=[0, 35, 0]) for k in range(7)]
    objects = [
        {"template": "showroom_camera", "name": "Main Camera", "position": [0, 3, -9], "rotation": [12, 0, 0],
         "tag": "MainCamera", "components": [{"type": "AudioListener"}],
         "override": {"": {"components": {"Showroom.CameraRotateFinal": {"target": "/Showroom/stand", "distanceInitial": 16, "distanceMin": 10, "distanceMax": 24, "y": 14}}}}},
        {"template": "fps_counter", "name": "fps_counter"},
        obj("Light", [comp("Light", intensity=1.1)], rotation=[50, -30, 0]),
        obj("Showroom", [], [obj("stand", [comp("MeshRenderer", mesh="cylinder", color=[0.3, 0.32, 0.36, 1])],
                                 scale=[5, 0.4, 5])] + aircraft, position=[0, 0, 0]),
        obj("static_plane", [comp("MeshRenderer", mesh="aircraft_0", color=AIRCRAFT_COLOURS[0])],
            position=[3.5, 1.5, 2], rotation=[-5, -30, 0]),
        sound_player(["music"]),
    ] + ads_objects() + [
        obj("Canvas", [comp("Canvas"), rect(stretch=True)], [
            obj("bg_Menu_Sprite", [rect(stretch=True), image([0.1, 0.25, 0.45, 0.25], raycast=False)]),
            obj("bg_Store_Sprite", [rect(stretch=True), image([0.2, 0.2, 0.25, 0.25], raycast=False)], active=False),
            obj("Main_Menu", [rect(stretch=True), comp("Menu_Manager", **menu_manager_fields())],
                [menu_panel(), store_panel(), levels_panel(), settings_panel(), quit_panel()] + overlays()),
        ]),
        # After the menu: the menu sees a mission-selection request before the store clears it.
        obj("StoreManager", [comp("Store_Manager", **store_manager_fields())]),
        obj("SliderMgr", [comp("sliderMgr", loadingSlider="LoadingScreen",
                               loading_images=["LoadingScreen/loading_image"])]),
        loading_screen("LoadingScreen", False, False),
    ]
    return {"name": "Menu", "objects": objects}


def slider_mgr_template():
    # "SliderMgr" with its loading screen below it; the screen makes itself a root when it runs.
    return {"object": obj("SliderMgr", [comp("sliderMgr", loadingSlider="LoadingScreen",
                                             loading_images=["LoadingScreen/loading_image"])],
                          [loading_screen("LoadingScreen", False, False)])}


def write(path, data):
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    os.replace(tmp, path)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: frontend.py OUT_DIR (writes OUT_DIR/scenes and OUT_DIR/templates)")
    out = sys.argv[1]
    os.makedirs(os.path.join(out, "scenes"), exist_ok=True)
    os.makedirs(os.path.join(out, "templates"), exist_ok=True)
    write(os.path.join(out, "templates", "SliderMgr.json"), slider_mgr_template())
    for name, scene in (("splash.json", splash_scene()), ("menu.json", menu_scene())):
        write(os.path.join(out, "scenes", name), scene)


if __name__ == "__main__":
    main()
