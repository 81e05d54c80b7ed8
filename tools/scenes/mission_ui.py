"""The mission canvas: the in-flight control panel `gamePlay` (throttle, buttons, fuel gauge, the
throttle hint and the placed flight_hud template) and the centred dialogs (instructions, pause,
complete, failed, cannot-pay, fuel offer, fuel countdown, loading, landing instructions), hidden
at start. Every UI object is named after the field that holds it or the operation its button
triggers. Screen reference 1280x720."""

from kit import CENTRE, INK, LEFT, bind, box, button, clip, comp, curve, image, label, obj, place, rect, stretch, text  # noqa: F401
from frontend import LIVES_COLOUR, icon  # noqa: E402  the balances look the same everywhere

GM = "GameManager"
DIM = [0.02, 0.03, 0.06, 0.6]
CARD = [0.07, 0.1, 0.18, 0.96]
BLUE = [0.16, 0.45, 0.85, 1]
GREEN = [0.2, 0.68, 0.32, 1]
RED = [0.78, 0.22, 0.18, 1]
AMBER = [0.95, 0.6, 0.12, 1]
GREY = [0.3, 0.33, 0.4, 1]


def key_hint(y, w=160):
    """Where the desktop writes the keys and pad buttons bound to the control above it (empty on
    a touch screen)."""
    return label("key_hint", "", 0, y, w, 22, 16, colour=[1, 1, 1, 0.8])


def round_button(name, op, x, y, d, caption, colour, anchor, press=None, size=20, hint_above=False):
    """A round button of this panel, bound to the mission manager; `press` = (down op, up op)."""
    ev = dict(press=(bind(GM, press[0]), bind(GM, press[1]))) if press else dict(click=bind(GM, op))
    return button(name, x, y, d, d, caption, colour, anchor=anchor, sprite="dot", size=size,
                  children=[key_hint(d / 2 + 12 if hint_above else -d / 2 - 12)], **ev)


def landing_report_rows():
    """The landing just made, below the rewards (filled by Landing_Report): sink and speed, where
    it touched down, the grade with its stars."""
    grey = [0.8, 0.88, 1, 1]
    stars = [box("landing_star_%d" % i, 200 + 30 * i, -128, 24, 24, [1, 0.8, 0.15, 1], sprite="dot", active=False)
             for i in range(3)]
    slots = [box("landing_star_slot_%d" % i, 200 + 30 * i, -128, 24, 24, [1, 1, 1, 0.15], sprite="dot")
             for i in range(3)]
    return [label("landing_sink", "", -150, -60, 290, 30, 20, colour=grey),
            label("landing_speed", "", 150, -60, 290, 30, 20, colour=grey),
            label("landing_distance", "", 0, -94, 600, 30, 18, colour=grey),
            label("landing_grade", "", -60, -128, 460, 30, 22, colour=[1, 0.85, 0.3, 1])] + slots + stars


def dialog(name, title, w, h, children, colour=CARD, title_colour=INK, active=False, accent=BLUE, comps=()):
    """A centred card over a dimmed screen; the card and title come first so the named
    children (addressed by path) stay direct children of the dialog."""
    card = [box("card", 0, 0, w, h, colour),
            box("card_bar", 0, h / 2 - 6, w, 12, accent),
            label("title", title, 0, h / 2 - 56, w - 40, 64, 44, colour=title_colour)]
    return obj(name, [stretch(), image(DIM, raycast=True)] + list(comps), card + list(children), active=active)


# ---- the control panel -------------------------------------------------------------------------

SLIDER_H = 360


def throttle(fly):
    """Tall vertical slider at the left edge: track, fill and handle, labelled."""
    base = "Canvas/gamePlay/throtle_Slider"
    v = 0.5 if fly else 0
    fill = obj("fill_area", [stretch(8)], [obj("fill", [
        comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, v], pivot=[0.5, 0], anchoredPosition=[0, 0],
             sizeDelta=[0, 0]), image([0.3, 0.8, 1, 0.9])])])
    handle = obj("handle_area", [comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5],
                                       anchoredPosition=[0, 0], sizeDelta=[0, -44])], [obj("handle", [
        comp("RectTransform", anchorMin=[0.5, v], anchorMax=[0.5, v], pivot=[0.5, 0.5], anchoredPosition=[0, 0],
             sizeDelta=[104, 44]), image([0.95, 0.96, 1, 1])],
        [obj("grip", [stretch(0), text("=", 30, [0.2, 0.3, 0.45, 1])])])])
    return obj("throtle_Slider", [
        rect(80, 60 + SLIDER_H / 2, 68, SLIDER_H, (0, 0)), image([0.08, 0.1, 0.16, 0.75], raycast=True),
        comp("Slider", value=v, direction=1, handle=base + "/handle_area/handle", fill=base + "/fill_area/fill")],
        [fill, handle, label("throttle_caption", "THROTTLE", 0, SLIDER_H / 2 + 34, 160, 30, 20),
         key_hint(SLIDER_H / 2 + 60, 220),
         label("throttle_max", "MAX", 86, SLIDER_H / 2 - 12, 56, 24, 14, align=LEFT),
         label("throttle_idle", "IDLE", 0, -SLIDER_H / 2 - 14, 56, 24, 14)])  # below: BRAKE is beside


def fuel_gauge():
    """Twelve gauge images, one shown at a time: image i lights i + 1 of the twelve segments."""
    seg_w, gap = 26, 4
    total = 12 * seg_w + 11 * gap
    def seg(k, colour):
        return box("seg_%d" % k, -total / 2 + seg_w / 2 + k * (seg_w + gap), 0, seg_w, 18, colour)
    def colour_at(i):
        return RED if i <= 2 else AMBER if i <= 5 else [0.3, 0.85, 0.4, 1]
    back = box("fuel_gauge", 0, -34, total + 20, 32, [0.05, 0.08, 0.14, 0.7], (0.5, 1),
               children=[seg(k, [1, 1, 1, 0.12]) for k in range(12)] +
               [label("fuel_caption", "FUEL", total / 2 + 44, 0, 60, 30, 18, align=CENTRE)])
    images = [box("fuel_%d" % i, 0, -34, total + 20, 32, [0, 0, 0, 0], (0.5, 1),
                  children=[seg(k, colour_at(i)) for k in range(i + 1)], active=i == 11) for i in range(12)]
    return [back] + images


def game_play_clips():
    return [
        clip("game_play", 0.35, [curve("", "scale", [[0, [1.06, 1.06, 1]], [0.35, [1, 1, 1]]])]),
        clip("throttle_slide", 1.6, [
            curve("handle_anim", "scale", [[0, [1, 0.05, 1]], [1.2, [1, 1, 1]], [1.6, [1, 1, 1]]]),
            curve("hand", "alpha", [[0, [0.3]], [0.6, [1]], [1.2, [1]], [1.6, [0.4]]])]),
    ]


def hud_placement(hud, fly):
    """The flight_hud template under the panel, its buttons bound to this scene's objects; an
    air start flies with the gear up, so its gear button first shows the gear-up face."""
    aircraft = ["/aircraft_%d" % n for n in range(7)]
    faces = {"landing_DownGear/landingGearPressed": {"active": not fly},
             "landing_DownGear/landingGearUnpressed": {"active": fly},
             "landing_DownGear/landingGearUnpressed_txt": {"active": fly}}
    return place("flight_hud", "flight_hud", override=dict(faces, **{
        "landing_DownGear": {"components": {"Button": {"onClick": [bind("/" + GM, "landing_DownGear")]}}},
        "BreakButton": {"components": {"Button": {"onPress": [bind("/" + GM, "BreakPressedDown")],
                                                  "onRelease": [bind("/" + GM, "BreakPressedUp")]}}},
        "boostButton": {"components": {"Button": {"onClick": [bind(a, "boostButton") for a in aircraft]}}},
    }))


def game_play(m, cfg, hud):
    br, bl = (1, 0), (0, 0)
    kids = [throttle(cfg["fly"])] + fuel_gauge() + [
        round_button("onPauseClick", "onPauseClick", 56, -52, 76, "II", GREY, (0, 1), size=28),
        # The brake and the gear are the flight_hud's, offered near the ground beside the throttle.
        # Above the stick's square, which reaches 0.17 of the screen's width in from the right
        # edge (further in on a wide screen): hold (held) beside boost, the camera above them.
        round_button("btnHoldPress", None, -130, 320, 92, "HOLD", AMBER, br, press=("pressed", "notpressed"),
                     hint_above=True),
        round_button("switch_camera", "switch_camera", -70, 440, 84, "CAM", GREY, br, hint_above=True),
        # The throttle hint (mission 1): a bar growing up the throttle and its caption.
        obj("handle_anim", [rect(80, 68, 40, SLIDER_H - 16, bl, (0.5, 0)), image([0.3, 1, 0.45, 0.45])],
             active=m == 1),
        obj("hand", [rect(200, 60 + SLIDER_H - 20, 200, 44, bl), text("< SLIDE UP", 26, [0.4, 1, 0.5, 1])],
             active=m == 1),
        # The caption of the dial the speedometer draws, 0.25 of the height up, about 0.525 across.
        box("dial_caption", 0, 16, 170, 26, [0.05, 0.08, 0.14, 0.6], (0.525, 0.25),
            children=[label("caption", "GROUND SPEED", 0, 0, 170, 26, 16)]),
        hud_placement(hud, cfg["fly"]),
    ]
    return obj("gamePlay", [stretch(), comp("Animation", clips=game_play_clips())], kids, active=False)


def hard_landing(m, cfg):
    """What the landing panel says of a narrow runway (none in the shared template, m 0)."""
    if m == 0 or cfg.get("wide"):
        return ""
    if cfg["fly"]:
        return "A short, narrow strip: line up early, far out."
    return "A narrow runway with water beside it: touch down on the paint."


def canvas(m, cfg, hud):
    stars = [box("star_%d" % i, -110 + 110 * i, 110, 84, 84, [1, 0.8, 0.15, 1], sprite="dot", active=False)
             for i in range(3)]
    star_slots = [box("star_slot_%d" % i, -110 + 110 * i, 110, 84, 84, [1, 1, 1, 0.15], sprite="dot")
                  for i in range(3)]
    howto = [
        label("howto_1", "THROTTLE (left): slide up to roll, take off past 180.", 0, 90, 660, 40, 24, align=LEFT),
        label("howto_2", "STICK (right): pull down to climb, left and right to turn.", 0, 45, 660, 40, 24,
              align=LEFT),
        label("howto_3", "Fly through the rings, lower the GEAR near the ground,", 0, 0, 660, 40, 24, align=LEFT),
        label("howto_4", "land in the marked zone and hold BRAKE to stop.", 0, -45, 660, 40, 24, align=LEFT),
        # The desktop writes its keys here from the bindings file (empty on a touch screen).
        label("keys_howto", "", 0, -92, 700, 40, 20, colour=[0.75, 0.9, 1, 1], align=LEFT),
    ]
    kids = [
        game_play(m, cfg, hud),
        dialog("instructionBG", "HOW TO FLY", 760, 460, howto + [
            button("InstructionClose", 0, -170, 260, 72, "START", GREEN, click=bind(GM, "InstructionClose"), first=True)],
            accent=GREEN),
        # The buttons narrow enough to stay left of the rectangle's corner at 4:3.
        dialog("pauseDialogue", "PAUSED", 520, 530, [
            button("onResumeClick", 0, 110, 260, 72, "RESUME", GREEN, click=bind(GM, "onResumeClick"), first=True),
            button("onRestartClick", 0, 25, 260, 72, "RESTART", click=bind(GM, "onRestartClick")),
            button("onMenuClick", 0, -60, 260, 72, "MENU", GREY, click=bind(GM, "onMenuClick")),
            button("openOptions", 0, -145, 260, 72, "OPTIONS", click=bind("/options", "open"))]),
        dialog("completeDialogue", "MISSION COMPLETE", 640, 560, star_slots + stars + [
            # The rewards, the landing report, then the buttons well clear of its last line.
            label("cash_caption", "CASH EARNED", -120, 20, 260, 36, 22, colour=[0.8, 0.9, 1, 1]),
            label("cashEarned", "0", -120, -16, 260, 44, 34, colour=[1, 0.85, 0.3, 1]),
            label("life_caption", "LIFE BONUS", 120, 20, 260, 36, 22, colour=[0.8, 0.9, 1, 1]),
            label("lifeCash", "0", 120, -16, 260, 44, 34, colour=[0.5, 1, 0.6, 1])] + landing_report_rows() + [
            button("Continue", -140, -220, 240, 72, "CONTINUE", GREEN, click=bind(GM, "Continue"), first=True),
            button("onNextClick", 140, -220, 240, 72, "NEXT", click=bind(GM, "onNextClick"))], accent=GREEN),
        dialog("failedDialogue", "MISSION FAILED", 640, 480, [
            label("fuel_end_text", "Out of fuel", 0, 100, 560, 44, 30, colour=[1, 0.7, 0.4, 1], active=False),
            label("Wrong_Landing", "Crashed", 0, 100, 560, 44, 30, colour=[1, 0.7, 0.4, 1], active=False),
            label("time_end_text", "Time is over", 0, 100, 560, 44, 30, colour=[1, 0.7, 0.4, 1], active=False),
            button("onRestartClick", -140, 10, 240, 72, "RESTART", GREEN, click=bind(GM, "onRestartClick"), first=True),
            button("onMenuClick", 140, 10, 240, 72, "MENU", GREY, click=bind(GM, "onMenuClick")),
            button("skipLevel", 0, -90, 420, 64, "SKIP MISSION (VIDEO)", AMBER, size=22, click=bind(GM, "skipLevel")),
            label("GO_rewardedfailed", "", 0, -170, 560, 40, 22, colour=[1, 0.6, 0.5, 1])], accent=RED),
        dialog("Alert", "NOT ENOUGH LIVES", 620, 400, [
            label("alert_text", "This mission's entry price is more than your life balance.", 0, 40, 580, 40, 22),
            button("Bonus_health", -140, -90, 250, 72, "WATCH VIDEO", AMBER, size=22, click=bind(GM, "Bonus_health"), first=True),
            button("onMenuClick", 140, -90, 250, 72, "MENU", GREY, click=bind(GM, "onMenuClick"))], accent=AMBER),
        dialog("alert_fuel", "LOW FUEL", 600, 380, [
            label("fuel_offer_text", "Watch a video to refill the tank?", 0, 40, 560, 40, 26),
            button("Bonus_fuel", -140, -80, 250, 72, "REFILL (VIDEO)", AMBER, size=22, click=bind(GM, "Bonus_fuel"), first=True),
            button("close_fuel_bonus", 140, -80, 250, 72, "NO THANKS", GREY, size=22,
                   click=bind(GM, "close_fuel_bonus"))],
            accent=AMBER),
        obj("fuel_Counter_bg", [stretch(), image([0, 0, 0, 0.35], raycast=True),
                                 comp("Fuel_count_down", fuel_counter_bg="Canvas/fuel_Counter_bg",
                                      count_down_text="Canvas/fuel_Counter_bg/count_down_text")],
             [box("count_ring", 0, 0, 200, 200, [1, 1, 1, 0.9], sprite="ring"),
              label("count_down_text", "3", 0, 0, 200, 120, 96),
              label("count_caption", "Get ready", 0, -140, 400, 50, 30)], active=False),
        obj("loading", [stretch(), image([0.04, 0.1, 0.2, 1], raycast=True)],
             [label("loading_caption", "Loading...", 0, 0, 600, 60, 40)], active=False),
        dialog("LandingPanel", "LANDING", 700, 400, [
            label("landing_1", "Throttle down and lower the GEAR.", 0, 60, 640, 40, 26),
            label("landing_2", "Touch down in the zone under the arrows,", 0, 15, 640, 40, 26),
            label("landing_3", "then hold BRAKE until you stop.", 0, -30, 640, 40, 26),
            # The later missions' narrow runways: what makes them harder.
            label("landing_hard", hard_landing(m, cfg), 0, -72, 660, 36, 22, colour=[1, 0.72, 0.3, 1],
                  active=bool(hard_landing(m, cfg))),
            button("LandingInstructionClose", 0, -130, 260, 72, "GOT IT", GREEN,
                   click=bind("LandingInstructions", "LandingInstructionClose"), first=True)], accent=AMBER),
        # Always shown: the life balance and the mission number; the timer when the mission has one.
        # The life balance (the text the mission manager writes) with the lives icon and colour of
        # the menu and the store; narrow enough to stay clear of the fuel gauge at 4:3.
        box("info_bg", 232, -40, 240, 52, [0.05, 0.08, 0.14, 0.6], (0, 1),
            children=[icon("lives_icon", "lives", -96, 0, 34)]),
        label("life_Health", "CASH: 0", 250, -40, 196, 44, 21, (0, 1), colour=LIVES_COLOUR),
        box("level_bg", -90, -40, 150, 52, [0.05, 0.08, 0.14, 0.6], (1, 1),
            children=[label("level_caption", "MISSION", -26, 0, 90, 40, 16)]),
        label("current_level_text", str(m), -52, -40, 60, 44, 30, (1, 1)),
        label("Score", "", -120, -100, 220, 50, 40, (1, 1), colour=[1, 0.9, 0.5, 1], active=False),
        # The stick's base ring; the knob is the flight_hud's joystick.
        obj("joyStick", [rect(-173, 148, 260, 220, (1, 0)), image([1, 1, 1, 0.55], "ring")],
             [obj("stick_hint", [rect(0, -118, 200, 24), text("STICK", 16, [1, 1, 1, 0.6])]),
              key_hint(-136, 260)], active=False),
    ]
    return obj("Canvas", [comp("Canvas"), stretch()], kids)
