#!/usr/bin/env python3
"""Writes the splash scene (scenes/splash.json) and the menu scene (scenes/menu.json).

Usage: frontend.py OUT_DIR   (writes OUT_DIR/scenes/{splash,menu}.json and OUT_DIR/templates/{SliderMgr,options}.json)

Every UI object is named after the field that holds it or the operation its button triggers,
so scripts and tests can drive them by name. Deterministic: no randomness.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from aircraft import display_parts, on_stand  # noqa: E402
from kit import (LEFT, bind, box, button, clip, comp, curve, image, label, obj, place, rect, scene, stretch,
                 template, text, toggle, write)  # noqa: E402

CLIPS = ["buttonClickSound", "typing_Sound", "explosionSound", "splashSound", "collectSound",
         "star_Sound", "landing_in", "landing_out", "LandedSuccessfully", "mission_complete",
         "mission_failed", "follow_route_line", "out_of_route", "pass_through_squares",
         "slow_speed_down", "increase_speed", "Welldone", "brake", "lovely_seaside", "dont_worry",
         "oh_my_gosh", "the_engine_is_almost_to_blow"]

PRICES = [0, 40000, 50000, 65000, 80000, 100000, 120000]


def panel_clip(name):
    # Closing clip: run backwards by the menu, it settles back at full size, so a panel that is
    # shown again is always whole.
    return clip(name, 0.5, [curve("", "scale", [[0, [1, 1, 1]], [0.25, [0.9, 0.9, 1]], [0.5, [1, 1, 1]]])])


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
    return [place("ads_manager", "AdsManager"),
            place("ads", "Ads", comps=[comp("Ads")])]


def loading_screen(name, splash, active, delay=7, minimum=0):
    # The splash's own scene shows through its loading screen (title, aircraft, sky), so there the
    # screen is only the caption and the bar, above the rectangle ad's reach at 4:3; elsewhere it
    # covers the scene it replaces.
    if splash:
        kids = [obj("loading_image", [rect(0, 40, 420, 50), text("Loading...", 30)]),
                obj("bar", [rect(0, 0, 520, 18), image([0.1, 0.12, 0.2, 0.8])],
                    [obj("fill", [stretch(), comp("Image", color=[0.3, 0.8, 1, 1], type=1,
                                                           fillAmount=0, raycastTarget=False)])])]
    else:
        kids = [obj("backdrop", [stretch(), image([0.04, 0.1, 0.2, 1], raycast=True)]),
                label("title", "GLIDEPATH", 0, 120, 700, 110, 84),
                obj("loading_image", [rect(0, -60, 420, 50), text("Loading...", 34)]),
                obj("bar", [rect(0, -140, 700, 26), image([0.15, 0.15, 0.2, 1])],
                    [obj("fill", [stretch(), comp("Image", color=[0.3, 0.8, 1, 1], type=1,
                                                           fillAmount=0, raycastTarget=False)])])]
    return obj(name, [comp("Canvas", sortingOrder=50), stretch(),
                      comp("Slider", minValue=0, maxValue=1, value=0, interactable=False,
                           fill=name + "/bar/fill"),
                      comp("SplashManager", enabled=splash, splash_scene=splash, delay_time=delay,
                           minimum_time=minimum)],
               kids, active=active)


def splash_scene():
    objects = [
        camera([0, 2, -8], [5, 0, 0]),
        obj("Light", [comp("Light", intensity=1.1)], rot=[50, -30, 0]),
        obj("Canvas", [comp("Canvas"), stretch()], [
            label("splash_title", "GLIDEPATH", 0, 210, 800, 120, 96),
            label("splash_subtitle", "Take off. Fly the route. Land it.", 0, 120, 800, 60, 34),
        ]),
        obj("splash_plane", [comp("MeshRenderer", mesh="aircraft_0")], display_parts(0, gear=False),
            pos=[-1.6, -1.4, 5.5], rot=[-6, 140, 12]),
        loading_screen("SplashScreen", True, True),
        place("device_spec", "device_spec"),
    ] + ads_objects()
    return scene("Splash", objects)


MM = "Canvas/Main_Menu"


# Layout rules of these panels (canvas units, 1280x720 reference): the ad layer's banner takes
# the top centre and its rectangle the bottom right corner, and at 4:3 (800x600) they reach
# 200 either side of the centre at the top and 420 x 350 in from that corner. Every control
# stays out of both, at every window shape from 4:3 to 21:9; titles sit below the banner.
TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, TOP = (0, 1), (1, 1), (0, 0), (0.5, 1)
CASH_COLOUR, LIVES_COLOUR = [1, 0.85, 0.3, 1], [0.45, 1, 0.55, 1]
NOT_SOLD = (5, 6)  # shown in the hangar, never sold
NAMES = ["SPARROW", "KESTREL", "TWIN HERON", "MERLIN", "ARROW JET", "STORM JET", "ATLAS"]
BARS = ["SPEED", "AGILITY", "CLIMB", "ENDURANCE"]
GREEN_BUTTON = (0.2, 0.7, 0.3, 1)


def icon(name, kind, x, y, d=40, anchor=(0.5, 0.5)):
    """The two balances' icons: a gold coin for cash, a green cross for lives."""
    if kind == "cash":
        return box(name, x, y, d, d, CASH_COLOUR, anchor, sprite="dot", children=[
            label("sign", "$", 0, 1, d, d, int(d * 0.7), colour=[0.45, 0.3, 0.05, 1])])
    return box(name, x, y, d, d, [0.12, 0.35, 0.16, 1], anchor, sprite="dot", children=[
        box("bar_h", 0, 0, d * 0.62, d * 0.2, LIVES_COLOUR), box("bar_v", 0, 0, d * 0.2, d * 0.62, LIVES_COLOUR)])


def balance(kind, value_name, corner, y=-45):
    """A balance badge in a top corner: icon, caption and the value text the store writes."""
    left = corner == TOP_LEFT
    x = 170 if left else -170
    caption, colour = ("CASH", CASH_COLOUR) if kind == "cash" else ("LIVES", LIVES_COLOUR)
    return box(value_name + "_badge", x, y, 300, 56, [0.05, 0.08, 0.14, 0.75], corner, children=[
        icon("icon", kind, -120, 0),
        label("caption", caption, -62, 0, 80, 40, 18, colour=colour),
        # The value itself is a sibling (below) so the store's path stays the panel's direct child.
    ]), label(value_name, "0", x + 40, y, 180, 50, 30, corner, colour=colour)


def title(name, s):
    return label(name, s, 0, -112, 600, 70, 52, TOP)


def menu_panel():
    t = MM
    cash = balance("cash", "cash_0", TOP_LEFT)
    lives = balance("lives", "life_cash_menu", TOP_RIGHT)
    # The menu column left of the centre; the links along the bottom left.
    return panel("menu", "menu_anim", [
        label("menu_title", "GLIDEPATH", -160, 170, 620, 100, 80),
        button("play", -160, 40, 320, 90, "PLAY", GREEN_BUTTON, click=bind(t, "play"), first=True),
        button("store_View", -160, -60, 320, 70, "STORE", click=bind(t, "store_View")),
        button("setting", -160, -145, 320, 70, "SETTINGS", click=bind(t, "setting")),
        button("more", 95, 50, 150, 68, "MORE", anchor=BOTTOM_LEFT, click=bind(t, "more")),
        button("share", 260, 50, 150, 68, "SHARE", anchor=BOTTOM_LEFT, click=bind(t, "share")),
        button("RateUs", 425, 50, 150, 68, "RATE", anchor=BOTTOM_LEFT, click=bind(t, "RateUs")),
        button("Privacy", 590, 50, 150, 68, "PRIVACY", anchor=BOTTOM_LEFT, click=bind(t, "Privacy")),
    ] + list(cash) + list(lives), active=True, colour=(0.05, 0.08, 0.14, 0.35))


def store_panel():
    t, s = MM, "StoreManager"
    bars = []
    for b in range(4):  # the ratings at the left, named, below the thumbnails
        y = -290 - 58 * b
        bars.append(label("bar_name_%d" % b, BARS[b], 130, y + 22, 220, 24, 18, TOP_LEFT, colour=[0.8, 0.9, 1, 1]))
        bars.append(obj("bar_%d" % b, [rect(130, y, 220, 20, TOP_LEFT), image([0.2, 0.2, 0.25, 1]),
                                       comp("Slider", minValue=0, maxValue=100, value=0, interactable=False,
                                            fill="%s/store_obj/bar_%d/fill" % (MM, b))],
                        [obj("fill", [stretch(), comp("Image", color=[0.95, 0.7, 0.2, 1], type=1,
                                                           fillAmount=0, raycastTarget=False)]),
                         obj("percent_%d" % b, [rect(140, 0, 70, 30), text("0 %", 20)])]))
    # A row of the seven thumbnails, all in view at 4:3 (1108 canvas units across); the one on
    # show is marked.
    items = [button("plane%d_click" % k, -450 + 150 * k, 0, 140, 68, NAMES[k], size=17, comps=(),
                    click=[bind(s, "plane%d_click" % k)],
                    children=[box("selected", 0, -40, 120, 8, CASH_COLOUR, active=k == 0)] + (
                        # Never sold (the buy button says so too): marked on the thumbnail.
                        [label("coming_soon", "COMING SOON", 0, -20, 136, 20, 13, colour=CASH_COLOUR)]
                        if k in NOT_SOLD else [])) for k in range(7)]
    cash = balance("cash", "cash_1", TOP_LEFT)
    lives = balance("lives", "life_cash_Store", TOP_RIGHT)
    return panel("store_obj", "store_anim", [
        title("store_title", "HANGAR"),
        button("storeToMenu", 100, -112, 160, 68, "BACK", anchor=TOP_LEFT, click=bind(t, "storeToMenu")),
        # The arrows either side of the turntable, above the rectangle's corner.
        button("Previous_player", -200, 30, 90, 90, "<", click=bind(s, "Previous_player")),
        button("Next_player", 200, 30, 90, 90, ">", click=bind(s, "Next_player")),
        obj("price_container", [rect(-150, -150, 260, 56), image([0.1, 0.1, 0.1, 0.8])],
            [icon("price_icon", "cash", -100, 0, 36), obj("plane_Price", [rect(20, 0, 200, 56), text("0", 32)])]),
        button("buy_plane", -150, -225, 240, 66, "BUY", GREEN_BUTTON, click=bind(s, "buy_plane"), first=True),
        label("owned", "OWNED", -150, -150, 260, 56, 32, active=False),
        # Where the price and the owned badge stand (never shown with it): over the mission
        # selection's price line, clear of its START and its other buttons, so a double click on
        # SELECT starts nothing.
        button("select_level_dialogue", -150, -150, 240, 66, "SELECT", GREEN_BUTTON,
               active=False, click=bind(s, "select_level_dialogue"), first=True),
        button("Show_ad_life_dialogue", -170, -112, 220, 68, "+ LIVES", anchor=TOP_RIGHT,
               click=bind(s, "Show_ad_life_dialogue")),
        button("buy_Coins_From_View_add", 320, -112, 200, 68, "+ CASH", anchor=TOP_LEFT,
               click=bind(s, "buy_Coins_From_View_add")),
        obj("alert_cash", [rect(0, 80, 500, 90), image([0.6, 0.1, 0.1, 0.9], raycast=True)],
            [obj("cash_not_enough", [stretch(), text("Not Enough Cash !", 32)])], active=False),
        # The thumbnails under the title, clear of the banner and of the rectangle.
        obj("container_Slider", [rect(0, -200, 1070, 88, TOP), image([0.1, 0.1, 0.15, 0.8], raycast=True),
                                 comp("Thumbnail_Highlight", marks=[
                                     MM + "/store_obj/container_Slider/plane%d_click/selected" % k for k in range(7)])],
            items, active=False),
    ] + list(cash) + list(lives) + bars, colour=(0.05, 0.08, 0.14, 0.15))  # light: the showroom shows through


def mission_numbers():
    """The missions of the table (missions.MISSIONS), one level button each, in order."""
    import missions  # it places this module's CLIPS, so it is read once both are loaded
    return sorted(missions.MISSIONS)


def padlock(x, y):
    """A closed padlock: a shackle ring over a body."""
    return [box("shackle", x, y + 14, 34, 34, [0.85, 0.85, 0.9, 1], sprite="ring"),
            box("body", x, y - 6, 40, 30, [0.85, 0.85, 0.9, 1], children=[
                box("keyhole", 0, 0, 6, 12, [0.1, 0.1, 0.12, 1])])]


def levels_panel():
    t = MM
    cash = balance("cash", "cash_2", TOP_LEFT)
    lives = balance("lives", "life_cash_Levels", TOP_RIGHT)
    kids = [
        title("levels_title", "MISSIONS"),
        button("levelToMenu", 100, -112, 160, 68, "BACK", anchor=TOP_LEFT, click=bind(t, "levelToMenu")),
        label("missions_Text", "", -200, -150, 520, 44, 28),
        label("level_caption", "MISSION", -290, -95, 160, 40, 24, colour=[0.8, 0.9, 1, 1]),
        label("level_Number_Text", "1", -190, -95, 80, 50, 40),
        # START left of the centre and lower than the store's SELECT: a double click on SELECT
        # never lands on it.
        button("load_level", -330, -230, 260, 76, "START", GREEN_BUTTON, click=bind(t, "load_level"), first=True),
        obj("start_disable", [rect(-330, -230, 260, 76), image([0.3, 0.3, 0.3, 1], raycast=True)],
            [obj("caption", [stretch(), text("LOCKED", 30)])], active=False),
        button("unlock_video", -40, -230, 260, 76, "UNLOCK (VIDEO)",
               (0.95, 0.6, 0.1, 1), size=22, click=bind(t + "/levelsDialogue/video_holder", "play", arg="show")),
        label("ratings_caption", "YOUR AIRCRAFT", -130, -180, 260, 30, 20, TOP_RIGHT, colour=[0.8, 0.9, 1, 1]),
    ] + list(cash) + list(lives)
    for b in range(4):  # the chosen aircraft's ratings, named, at the right above the rectangle
        kids.append(label("level_bar_name_%d" % b, BARS[b], -190, -220 - 34 * b, 180, 30, 18, TOP_RIGHT,
                          colour=[0.8, 0.9, 1, 1], align=LEFT))
        kids.append(label("level_percent_%d" % b, "0 %", -70, -220 - 34 * b, 100, 30, 20, TOP_RIGHT))
    # Six tiles of 104 fill the row from -430 to 145, clear of the ratings at 4:3; more share it.
    count = len(mission_numbers())
    pitch = min(115, 575 / max(1, count - 1))
    d = min(104, int(pitch) - 11)
    for n in mission_numbers():
        x = round(-430 + pitch * (n - 1), 1)
        # Under the tile: the mission's best landing, its stars and grade (Landing_Best), once flown.
        tile = "%s/levelsDialogue/level%d_Button/best_holder/best" % (t, n)
        best = obj("best", [rect(0, -78, 110, 50)],
                   [box("star_slot_%d" % i, -26 + 26 * i, 10, 20, 20, [1, 1, 1, 0.2], sprite="dot") for i in range(3)] +
                   [box("star_%d" % i, -26 + 26 * i, 10, 20, 20, [1, 0.8, 0.15, 1], sprite="dot", active=False)
                    for i in range(3)] +
                   [label("grade", "", 0, -14, 120, 24, 15, colour=[0.85, 0.92, 1, 1])], active=False)
        kids.append(button("level%d_Button" % n, x, 60, d, d, str(n), size=34,
                           children=[obj("open", [rect(0, -40 * d / 104, 80 * d / 104, 12), image([0.3, 0.85, 0.4, 1])]),
                                     obj("best_holder", [rect(0, 0, d, d),
                                                         comp("Landing_Best", mission=n, panel=tile,
                                                              text=tile + "/grade",
                                                              stars=[tile + "/star_%d" % i for i in range(3)])],
                                         [best])],
                           click=bind(t, "level%d_Button" % n)))
        kids.append(obj("lock_%d" % n, [rect(x, 60, d, d), image([0, 0, 0, 0.65])],
                        padlock(0, 8) + [obj("caption", [rect(0, -34, 104, 24), text("LOCKED", 16)])]))
    # The offer to open the next mission, last so it is drawn over the mission buttons and takes
    # their taps while it is open; the holder's clip shows it.
    kids.append(obj("video_holder", [stretch(), comp("Animation", clips=[
        clip("show", 0.05, [curve("video_panel", "active", [[0, 1], [0.05, 1]])])])], [
        obj("video_panel", [rect(-150, 30, 600, 300), image([0.1, 0.1, 0.2, 0.95], raycast=True)], [
            label("video_caption", "Watch a video to open the next mission", 0, 80, 560, 50, 26),
            button("watch_video", -120, -60, 200, 70, "WATCH", click=bind(t, "watch_video"), first=True),
            button("close_videoPanel", 120, -60, 200, 70, "CLOSE", click=bind(t, "close_videoPanel")),
        ], active=False)]))
    return panel("levelsDialogue", "levels_anim", kids)


def state_icon(name, on):
    """An on or off state: a coloured badge saying which."""
    return obj(name, [rect(0, 0, 96, 56), image([0.3, 0.85, 0.4, 1] if on else [0.85, 0.3, 0.3, 1])],
               [label("state", "ON" if on else "OFF", 0, 0, 96, 50, 26)], active=on)


def settings_panel():
    t = MM
    def setting_toggle(name, op, y, on_icon, off_icon):
        return obj(name, [rect(40, y, 120, 70), image([0.2, 0.2, 0.25, 1], raycast=True),
                          comp("Toggle", isOn=True, onValueChanged=[bind(t, op)])],
                   [state_icon(on_icon, True), state_icon(off_icon, False)])
    return panel("settingDialogue", "setting_anim 1", [
        box("settings_card", -120, 0, 560, 420, [0.07, 0.1, 0.18, 0.96]),
        label("settings_title", "SETTINGS", -120, 150, 500, 70, 52),
        label("sound_caption", "Sound effects", -220, 50, 300, 50, align=LEFT),
        setting_toggle("MenuSound_click", "MenuSound_click", 50, "soundOn", "soundOff"),
        label("music_caption", "Music", -220, -40, 300, 50, align=LEFT),
        setting_toggle("MenuMusic_click", "MenuMusic_click", -40, "musicOn", "musicOff"),
        # Beside the toggles: the volumes, the picture, the window and the controls.
        button("openOptions", -250, -140, 240, 68, "OPTIONS", click=bind("options", "open")),
        button("backToMenu", 10, -140, 240, 68, "BACK", click=bind(t, "backToMenu")),
    ])


# The options screen's actions and what each of its binding buttons is named.
OPTION_ACTIONS = ["stick_up", "stick_down", "stick_left", "stick_right", "throttle_up", "throttle_down",
                  "press:boostButton", "press:btnHoldPress", "press:BreakButton", "press:landing_DownGear",
                  "press:switch_camera", "back", "fullscreen", "screenshot", "fps", "hints"]


def bind_button_name(action):
    return "bind_" + action.split(":")[-1]


# Where the options screen's controls go. At 4:3 the canvas is 960 x 720: the rectangle takes
# x > 60 below y = -10, the banner the top centre. Above y = -10 three columns fit across the
# screen; below it two, left of the rectangle.
OPTION_SLOTS = ([(x, y, 300) for y in (172, 98, 24) for x in (-320, 0, 320)] +
                [(x, y, 250) for y in (-50, -126, -202, -278) for x in (-345, -85)])


def options_template():
    """The options screen over every scene's panels (the menu's settings, a mission's pause):
    clear of the rectangle and the banner at every shape from 4:3 to 21:9."""
    me = "."
    p = "panel/"

    def volume(name, op, slot):
        x, y, w = OPTION_SLOTS[slot]
        fill = obj("fill", [stretch(), comp("Image", color=[0.3, 0.8, 1, 0.55], type=1, fillAmount=1,
                                                     raycastTarget=False)])
        return obj(name, [rect(x, y, w, 68), image([0.16, 0.2, 0.3, 1], raycast=True),
                          comp("Slider", minValue=0, maxValue=100, value=100, wholeNumbers=True,
                               fill=p + "general/" + name + "/fill", onValueChanged=[bind(me, op)],
                               focusFirst=name == "music_volume")],
                   [fill, obj("caption", [stretch(), text("", 24)])])

    def choice(name, op, slot):
        x, y, w = OPTION_SLOTS[slot]
        return button(name, x, y, w, 68, "", click=bind(me, op), size=22)

    general = obj("general", [stretch()], [
        volume("music_volume", "setMusicVolume", 0),
        volume("effects_volume", "setEffectsVolume", 1),
        choice("quality", "nextQuality", 2),
        choice("show_fps", "toggleFps", 3),
        choice("fullscreen_option", "toggleFullscreen", 4),
        choice("window_size", "nextWindowSize", 5),
        choice("vsync", "toggleVsync", 6),
        choice("frame_cap", "nextFrameCap", 7),
        choice("show_hints", "toggleHints", 8),
        label("options_note", "Sound, quality, the counter and the hints are kept with the saves;",
              -215, -60, 500, 30, 17, colour=[0.75, 0.85, 1, 1]),
        label("options_note_2", "the window, vsync and the cap in window.json.",
              -215, -92, 500, 30, 17, colour=[0.75, 0.85, 1, 1]),
    ])
    binds = []
    for i, action in enumerate(OPTION_ACTIONS):
        x, y, w = OPTION_SLOTS[i]
        binds.append(button(bind_button_name(action), x, y, w, 68, "", click=bind(me, "rebind", arg=action), size=17))
    controls = obj("controls", [stretch()], binds + [
        label("controls_note", "Press one, then the new key", 215, -60, 300, 30, 17, colour=[0.75, 0.85, 1, 1]),
        label("controls_note_2", "or pad button (saved in bindings.json).", 215, -92, 300, 30, 17,
              colour=[0.75, 0.85, 1, 1]),
        # Over the whole page while a key is awaited: nothing under it can be focused.
        obj("listen_panel", [stretch(), image([0.05, 0.07, 0.14, 0.97], raycast=True)],
            [label("listen_text", "", 0, 60, 860, 120, 28)], active=False),
    ], active=False)
    panel_ = obj("panel", [stretch(), image([0.03, 0.05, 0.1, 0.96], raycast=True)], [
        button("options_general", -320, 250, 300, 68, "GENERAL", click=bind(me, "showGeneral")),
        button("options_controls", 0, 250, 300, 68, "CONTROLS", click=bind(me, "showControls")),
        button("options_back", 320, 250, 300, 68, "BACK", (0.35, 0.38, 0.45, 1), click=bind(me, "close")),
        general, controls,
    ], active=False)
    g = p + "general/"
    fields = dict(
        panel="panel", general="panel/general", controls="panel/controls",
        music_volume=g + "music_volume", effects_volume=g + "effects_volume",
        music_text=g + "music_volume/caption", effects_text=g + "effects_volume/caption",
        quality_text=g + "quality/caption", fps_text=g + "show_fps/caption",
        fullscreen_text=g + "fullscreen_option/caption", window_text=g + "window_size/caption",
        vsync_text=g + "vsync/caption", frame_cap_text=g + "frame_cap/caption",
        hints_text=g + "show_hints/caption",
        control_actions=OPTION_ACTIONS,
        control_texts=["panel/controls/%s/caption" % bind_button_name(a) for a in OPTION_ACTIONS],
        listen_panel="panel/controls/listen_panel", listen_text="panel/controls/listen_panel/listen_text")
    return template(obj("options", [comp("Canvas", sortingOrder=40), stretch(), comp("Options_Menu", **fields)],
                        [panel_]))


def quit_panel():
    t = MM
    return panel("quitDialogue", "quit_anim", [
        box("quit_card", -120, 0, 560, 300, [0.07, 0.1, 0.18, 0.96], children=[
            box("card_bar", 0, 144, 560, 12, [0.75, 0.2, 0.2, 1])]),
        label("quit_caption", "Leave the game?", -120, 60, 500, 70, 44),
        button("yesButton", -240, -60, 200, 70, "YES", (0.75, 0.2, 0.2, 1), click=bind(t, "yesButton")),
        button("noButton", 0, -60, 200, 70, "NO", click=bind(t, "noButton"), first=True),
    ])


def overlays():
    s = "StoreManager"
    return [
        obj("ad_life_dialogue", [rect(0, 0, 640, 320), image([0.12, 0.1, 0.2, 0.97], raycast=True)], [
            label("ad_life_caption", "Not enough lives. Watch a video for 10000?", 0, 80, 600, 60, 26),
            button("buy_life_From_View_add", -130, -60, 220, 70, "WATCH", click=bind(s, "buy_life_From_View_add"), first=True),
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
        levels_buttons=[p + "levelsDialogue/level%d_Button" % n for n in mission_numbers()],
        levels_disable_buttons=[p + "levelsDialogue/lock_%d" % n for n in mission_numbers()],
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
                  "target": "/Showroom/stand", "distanceInitial": 21, "distanceMin": 10, "distanceMax": 24, "y": 14}}}}),
        place("fps_counter", "fps_counter"),
        obj("Light", [comp("Light", intensity=1.1)], rot=[50, -30, 0]),
        obj("Showroom", [], [obj("stand", [comp("MeshRenderer", mesh="cylinder", color=[0.3, 0.32, 0.36, 1])],
                                 scale=[5, 0.4, 5])] + aircraft, pos=[0, 0, 0]),
        obj("static_plane", [comp("MeshRenderer", mesh="aircraft_0")], display_parts(0, gear=False),
            pos=[3.5, 1.5, 2], rot=[-5, -30, 0]),
        # The flying aircraft is the main menu's backdrop: hidden with that panel, so it never
        # stands in the hangar's turntable or behind the mission selection.
        obj("backdrop", [comp("shown_with", panel=MM + "/menu", objects=["static_plane"])]),
        sound_player(["music"]),
        place("options", "options"),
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
    return scene("Menu", objects)


def slider_mgr_template():
    # "SliderMgr" with its loading screen below it; the screen makes itself a root when it runs.
    return template(obj("SliderMgr", [comp("sliderMgr", loadingSlider="LoadingScreen",
                                             loading_images=["LoadingScreen/loading_image"])],
                          [loading_screen("LoadingScreen", False, False)]))


def main():
    import missions
    import mission_table
    argv = mission_table.add_entries(missions.MISSIONS, sys.argv[1:])
    if len(argv) != 1:
        sys.exit("usage: frontend.py OUT_DIR [--with ENTRIES.json] (writes OUT_DIR/scenes and OUT_DIR/templates)")
    out = argv[0]
    os.makedirs(os.path.join(out, "scenes"), exist_ok=True)
    os.makedirs(os.path.join(out, "templates"), exist_ok=True)
    write(os.path.join(out, "templates", "SliderMgr.json"), slider_mgr_template())
    write(os.path.join(out, "templates", "options.json"), options_template())
    for name, data in (("splash.json", splash_scene()), ("menu.json", menu_scene())):
        write(os.path.join(out, "scenes", name), data)


if __name__ == "__main__":
    main()
