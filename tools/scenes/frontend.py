#!/usr/bin/env python3
"""Writes the splash scene (scenes/splash.json) and the menu scene (scenes/menu.json).

Usage: frontend.py OUT_DIR   (writes OUT_DIR/scenes/{splash,menu}.json and OUT_DIR/templates/SliderMgr.json)

Every UI object is named after the field that holds it or the operation its button triggers,
so scripts and tests can drive them by name. Deterministic: no randomness.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from aircraft import display_parts, on_stand  # noqa: E402
from kit import bind, button, comp, image, label, obj, place, rect, stretch, text, toggle, write  # noqa: E402

CLIPS = ["buttonClickSound", "typing_Sound", "explosionSound", "splashSound", "collectSound",
         "star_Sound", "landing_in", "landing_out", "LandedSuccessfully", "mission_complete",
         "mission_failed", "follow_route_line", "out_of_route", "pass_through_squares",
         "slow_speed_down", "increase_speed", "Welldone", "brake", "lovely_seaside", "dont_worry",
         "oh_my_gosh", "the_engine_is_almost_to_blow"]

PRICES = [0, 40000, 50000, 65000, 80000, 100000, 120000]


def panel_clip(name):
    # Closing clip: run backwards by the menu, it settles back at full size, so a panel that is
    # shown again is always whole.
    return {"name": name, "length": 0.5, "loop": False,
            "curves": [{"path": "", "property": "scale",
                        "keys": [[0, [1, 1, 1]], [0.25, [0.9, 0.9, 1]], [0.5, [1, 1, 1]]]}]}


def panel(name, clip, children, active=False, colour=(0.05, 0.08, 0.14, 0.85)):
    return obj(name, [stretch(), image(list(colour), raycast=True),
                      comp("Animation", clips=[panel_clip(clip)], clip=clip)], children, active=active)


def camera(position, rotation):
    return obj("Main Camera", [comp("Camera", fieldOfView=50), comp("AudioListener")],
               pos=position, rot=rotation)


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
    return [{"template": "ads_manager", "name": "AdsManager"},
            {"template": "ads", "name": "Ads", "components": [comp("Ads")]}]


def loading_screen(name, splash, active, delay=7, minimum=0):
    return obj(name, [comp("Canvas", sortingOrder=50), stretch(),
                      comp("Slider", minValue=0, maxValue=1, value=0, interactable=False,
                           fill=name + "/bar/fill"),
                      comp("SplashManager", enabled=splash, splash_scene=splash, delay_time=delay,
                           minimum_time=minimum)],
               [obj("backdrop", [stretch(), image([0.04, 0.1, 0.2, 1], raycast=True)]),
                label("title", "GLIDEPATH", 0, 120, 700, 110, 84),
                obj("loading_image", [rect(0, -60, 420, 50), text("Loading...", 34)]),
                obj("bar", [rect(0, -140, 700, 26), image([0.15, 0.15, 0.2, 1])],
                    [obj("fill", [stretch(), comp("Image", color=[0.3, 0.8, 1, 1], type=1,
                                                           fillAmount=0, raycastTarget=False)])])],
               active=active)


def splash_scene():
    objects = [
        camera([0, 2, -8], [5, 0, 0]),
        obj("Light", [comp("Light", intensity=1.1)], rot=[50, -30, 0]),
        obj("Canvas", [comp("Canvas"), stretch()], [
            obj("splash_bg", [stretch(), image([0.05, 0.2, 0.4, 1], raycast=True)]),
            label("splash_title", "GLIDEPATH", 0, 140, 800, 120, 96),
            label("splash_subtitle", "Take off. Fly the route. Land it.", 0, 40, 800, 60, 34),
        ]),
        obj("splash_plane", [comp("MeshRenderer", mesh="aircraft_0")],
            pos=[0, 0, 0], rot=[-10, 30, 0]),
        loading_screen("SplashScreen", True, True),
        {"template": "device_spec", "name": "device_spec"},
    ] + ads_objects()
    return {"name": "Splash", "objects": objects}


MM = "Canvas/Main_Menu"


def menu_panel():
    t = MM
    return panel("menu", "menu_anim", [
        label("menu_title", "GLIDEPATH", 0, 260, 700, 100, 80),
        button("play", 0, 60, 300, 90, "PLAY", (0.2, 0.7, 0.3, 1), click=bind(t, "play")),
        button("store_View", 0, -50, 300, 70, "STORE", click=bind(t, "store_View")),
        button("setting", 0, -140, 300, 70, "SETTINGS", click=bind(t, "setting")),
        button("more", -450, -300, 160, 60, "MORE", click=bind(t, "more")),
        button("share", -270, -300, 160, 60, "SHARE", click=bind(t, "share")),
        button("RateUs", 270, -300, 160, 60, "RATE", click=bind(t, "RateUs")),
        button("Privacy", 450, -300, 160, 60, "PRIVACY", click=bind(t, "Privacy")),
        label("cash_0", "0", -480, 310, 260, 50),
        label("life_cash_menu", "0", 480, 310, 260, 50),
    ], active=True, colour=(0.05, 0.08, 0.14, 0.35))


def store_panel():
    t, s = MM, "StoreManager"
    bars = []
    for b in range(4):
        bars.append(obj("bar_%d" % b, [rect(380, 120 - 60 * b, 300, 24), image([0.2, 0.2, 0.25, 1]),
                                       comp("Slider", minValue=0, maxValue=100, value=0, interactable=False,
                                            fill="%s/store_obj/bar_%d/fill" % (MM, b))],
                        [obj("fill", [stretch(), comp("Image", color=[0.95, 0.7, 0.2, 1], type=1,
                                                               fillAmount=0, raycastTarget=False)]),
                         obj("percent_%d" % b, [rect(200, 0, 120, 30), text("0 %", 22)])]))
    items = [button("plane%d_click" % k, 180 * k - 540, 0, 150, 90, "#%d" % k, click=bind(s, "plane%d_click" % k))
             for k in range(7)]
    return panel("store_obj", "store_anim", [
        label("store_title", "HANGAR", 0, 310, 500, 70, 56),
        button("storeToMenu", -540, 310, 160, 60, "BACK", click=bind(t, "storeToMenu")),
        button("Previous_player", -420, 0, 90, 90, "<", click=bind(s, "Previous_player")),
        button("Next_player", 420, 0, 90, 90, ">", click=bind(s, "Next_player")),
        obj("price_container", [rect(0, -170, 320, 60), image([0.1, 0.1, 0.1, 0.8])],
            [obj("plane_Price", [stretch(), text("0", 34)])]),
        button("buy_plane", 0, -250, 260, 70, "BUY", (0.2, 0.7, 0.3, 1), click=bind(s, "buy_plane")),
        label("owned", "OWNED", 0, -170, 320, 60, 34, active=False),
        button("select_level_dialogue", 0, -250, 300, 70, "SELECT", (0.2, 0.7, 0.3, 1),
               active=False, click=bind(s, "select_level_dialogue")),
        label("cash_1", "0", -480, 250, 260, 50),
        label("life_cash_Store", "0", 480, 250, 260, 50),
        button("Show_ad_life_dialogue", 480, 190, 220, 50, "+ LIVES", click=bind(s, "Show_ad_life_dialogue")),
        button("buy_Coins_From_View_add", -480, 190, 220, 50, "+ CASH", click=bind(s, "buy_Coins_From_View_add")),
        obj("alert_cash", [rect(0, 80, 500, 90), image([0.6, 0.1, 0.1, 0.9], raycast=True)],
            [obj("cash_not_enough", [stretch(), text("Not Enough Cash !", 32)])], active=False),
        obj("container_Slider", [rect(0, -330, 1100, 110), image([0.1, 0.1, 0.15, 0.8], raycast=True),
                                 comp("ScrollRect", content=MM + "/store_obj/container_Slider/content",
                                      horizontal=True, vertical=False, elasticity=0.1,
                                      onDrag=[{"target": MM + "/store_obj/container_Slider", "op": "OnDrag"}],
                                      onEndDrag=[{"target": MM + "/store_obj/container_Slider", "op": "DragEnd"}]),
                                 comp("ScrollRectSnap", screens=7, scrollSpeed=2,
                                      items=[MM + "/store_obj/container_Slider/content/plane%d_click" % k
                                             for k in range(7)])],
            [obj("content", [comp("RectTransform", anchorMin=[0, 0], anchorMax=[0, 1], pivot=[0, 0.5],
                                  sizeDelta=[1300, 0])], items)], active=False),
    ] + bars, colour=(0.05, 0.08, 0.14, 0.15))  # light: the showroom shows through


def levels_panel():
    t = MM
    kids = [
        label("levels_title", "MISSIONS", 0, 310, 500, 70, 56),
        button("levelToMenu", -540, 310, 160, 60, "BACK", click=bind(t, "levelToMenu")),
        label("missions_Text", "", 0, -160, 600, 50, 32),
        label("level_Number_Text", "1", 0, -100, 200, 50, 40),
        button("load_level", 0, -250, 300, 80, "START", (0.2, 0.7, 0.3, 1), click=bind(t, "load_level")),
        obj("start_disable", [rect(0, -250, 300, 80), image([0.3, 0.3, 0.3, 1], raycast=True)],
            [obj("caption", [stretch(), text("LOCKED", 30)])], active=False),
        label("life_cash_Levels", "0", 480, 310, 260, 50),
        label("cash_2", "0", -480, 250, 260, 50),
        button("unlock_video", 420, -250, 300, 70, "UNLOCK (VIDEO)",
               (0.95, 0.6, 0.1, 1), click=bind(t + "/levelsDialogue/video_holder", "play", arg="show")),
        # The offer to open the next mission; the holder's clip shows it.
        obj("video_holder", [stretch(), comp("Animation", clips=[
            {"name": "show", "length": 0.05, "loop": False,
             "curves": [{"path": "video_panel", "property": "active", "keys": [[0, 1], [0.05, 1]]}]}])], [
            obj("video_panel", [rect(0, 0, 600, 300), image([0.1, 0.1, 0.2, 0.95], raycast=True)], [
                label("video_caption", "Watch a video to open the next mission", 0, 80, 560, 50, 26),
                button("watch_video", -120, -60, 200, 70, "WATCH", click=bind(t, "watch_video")),
                button("close_videoPanel", 120, -60, 200, 70, "CLOSE", click=bind(t, "close_videoPanel")),
            ], active=False)]),
    ]
    for b in range(4):
        kids.append(label("level_percent_%d" % b, "0 %", 480, 120 - 50 * b, 160, 40, 24))
    for n in range(1, 7):
        x = -375 + 150 * (n - 1)
        kids.append(button("level%d_Button" % n, x, 100, 130, 130, str(n),
                           children=[obj("open", [rect(0, -45, 100, 20), image([0.3, 0.85, 0.4, 1])])],
                           click=bind(t, "level%d_Button" % n)))
        kids.append(obj("lock_%d" % n, [rect(x, 100, 130, 130), image([0, 0, 0, 0.6])],
                        [obj("caption", [stretch(), text("LOCKED", 20)])]))
    return panel("levelsDialogue", "levels_anim", kids)


def settings_panel():
    t = MM
    return panel("settingDialogue", "setting_anim 1", [
        label("settings_title", "SETTINGS", 0, 250, 500, 70, 56),
        label("sound_caption", "Sound effects", -120, 60, 300, 50),
        toggle("MenuSound_click", bind(t, "MenuSound_click"), 140, 60, "soundOn", "soundOff"),
        label("music_caption", "Music", -120, -40, 300, 50),
        toggle("MenuMusic_click", bind(t, "MenuMusic_click"), 140, -40, "musicOn", "musicOff"),
        button("backToMenu", 0, -220, 260, 70, "BACK", click=bind(t, "backToMenu")),
    ])


def quit_panel():
    t = MM
    return panel("quitDialogue", "quit_anim", [
        label("quit_caption", "Leave the game?", 0, 80, 600, 70, 44),
        button("yesButton", -140, -60, 220, 70, "YES", (0.75, 0.2, 0.2, 1), click=bind(t, "yesButton")),
        button("noButton", 140, -60, 220, 70, "NO", click=bind(t, "noButton")),
    ])


def overlays():
    s = "StoreManager"
    return [
        obj("ad_life_dialogue", [rect(0, 0, 640, 320), image([0.12, 0.1, 0.2, 0.97], raycast=True)], [
            label("ad_life_caption", "Not enough lives. Watch a video for 10000?", 0, 80, 600, 60, 26),
            button("buy_life_From_View_add", -130, -60, 220, 70, "WATCH", click=bind(s, "buy_life_From_View_add")),
            button("close_ad_life_dialogue", 130, -60, 220, 70, "CLOSE", click=bind(s, "close_ad_life_dialogue")),
        ], active=False),
        obj("temploading", [stretch(), image([0, 0, 0, 0.6], raycast=True)],
            [label("temploading_caption", "Opening the hangar...", 0, 0, 600, 60, 34)], active=False),
        obj("loading", [stretch(), image([0.04, 0.1, 0.2, 1], raycast=True)],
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
    # Each in its own livery, gear down on the stand's top (0.4), the large ones shrunk to fit the view.
    aircraft = []
    for k in range(7):
        s, y = on_stand(k, 0.4)
        aircraft.append(obj("aircraft_%d" % k, [comp("MeshRenderer", mesh="aircraft_%d" % k, castShadow=True)],
                            display_parts(k), active=(k == 0), pos=[0, y, 0], rot=[0, 35, 0],
                            scale=None if s == 1 else [s, s, s]))
    objects = [
        place("showroom_camera", "Main Camera", pos=[0, 3, -9], rot=[12, 0, 0], tag="MainCamera",
              comps=[comp("AudioListener")],
              override={"": {"components": {"Showroom.CameraRotateFinal": {
                  "target": "/Showroom/stand", "distanceInitial": 16, "distanceMin": 10, "distanceMax": 24, "y": 14}}}}),
        {"template": "fps_counter", "name": "fps_counter"},
        obj("Light", [comp("Light", intensity=1.1)], rot=[50, -30, 0]),
        obj("Showroom", [], [obj("stand", [comp("MeshRenderer", mesh="cylinder", color=[0.3, 0.32, 0.36, 1])],
                                 scale=[5, 0.4, 5])] + aircraft, pos=[0, 0, 0]),
        obj("static_plane", [comp("MeshRenderer", mesh="aircraft_0")], display_parts(0, gear=False),
            pos=[3.5, 1.5, 2], rot=[-5, -30, 0]),
        sound_player(["music"]),
    ] + ads_objects() + [
        obj("Canvas", [comp("Canvas"), stretch()], [
            obj("bg_Menu_Sprite", [stretch(), image([0.1, 0.25, 0.45, 0.25])]),
            obj("bg_Store_Sprite", [stretch(), image([0.2, 0.2, 0.25, 0.25])], active=False),
            obj("Main_Menu", [stretch(), comp("Menu_Manager", **menu_manager_fields())],
                [menu_panel(), store_panel(), levels_panel(), settings_panel(), quit_panel()] + overlays()),
        ]),
        # After the menu: the menu sees a mission-selection request before the store clears it.
        obj("StoreManager", [comp("Store_Manager", **store_manager_fields())]),
        obj("SliderMgr", [comp("sliderMgr", loadingSlider="LoadingScreen",
                               loading_images=["LoadingScreen/loading_image"])]),
        # Up for 2 s before the menu goes: the mission launch's ad moment (0.1 s, 1.9 s) and the
        # loader's own reset of the continue flag (0.9 s) run on the menu's clock.
        loading_screen("LoadingScreen", False, False, minimum=2),
    ]
    return {"name": "Menu", "objects": objects}


def slider_mgr_template():
    # "SliderMgr" with its loading screen below it; the screen makes itself a root when it runs.
    return {"object": obj("SliderMgr", [comp("sliderMgr", loadingSlider="LoadingScreen",
                                             loading_images=["LoadingScreen/loading_image"])],
                          [loading_screen("LoadingScreen", False, False)])}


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
