/*
 * Plays each scene of the game through its panels without a player and reports what would be hard
 * to press or read. A tour presses the panels' buttons in order and calls back in each state; the
 * callback changes the screen size, steps a frame so the layout follows, then runs the fault
 * finders. Those share one list of the controls a finger can reach, and return plain messages that
 * the caller puts in the report. The control names gathered on the way are kept across scenes and
 * finally tell which key bindings press something that exists nowhere.
 */
#include "app/layout_checks.h"

#include "app/run_world.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/check.h"
#include "app/run_world.h"
#include "app/key_hints.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/font.h"
#include "engine/services/ad_layer.h"
#include "engine/services/app_services.h"
#include "engine/settings/settings.h"
#include "engine/settings/settings_store.h"
#include "game/common/mission_state.h"
#include "game/progress/keys.h"
#include "game/progress/mission_table.h"

namespace gp {
namespace {

// The comparisons are strict, so rects that merely touch do not overlap: one spanning x 0 to 10
// and one starting at x 10 pass. A rect of no width strictly inside another still counts, so
// callers that clip rects test for emptiness first.
bool overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Built by walking up and prepending, so the root's name comes first, as in "Canvas/Panel/play".
// Names need not be unique, so the path is for reading a report rather than for finding the object
// again.
std::string pathOf(const GameObject& g) {
  std::string p = g.name();
  for (const GameObject* q = g.parent(); q; q = q->parent()) p = q->name() + "/" + p;
  return p;
}

// Parent first, then its children, whether they are active or not; callbacks that want what is on
// screen test activeInHierarchy() themselves.
void eachObject(GameObject& g, const std::function<void(GameObject&)>& fn) {
  fn(g);
  for (GameObject* c : g.children()) eachObject(*c, fn);
}

void eachObject(const World& w, const std::function<void(GameObject&)>& fn) {
  for (GameObject* r : w.roots()) eachObject(*r, fn);
}

// False tells the tour that the press did not happen, and it then leaves that step out.
bool pressUi(World& w, const char* name) { return UiSystem::scriptClick(w, name); }

}  // namespace

namespace {
// Under a screen of another panel (the options over the pause): what a finger meets at the
// control's centre is neither the control, nor inside it, nor what it sits in. A key hint is a
// label, not a panel: one drawn over a control is the hint check's to report.
bool coveredControl(const World& world, const GameObject& g) {
  // One point stands for the whole control: a panel that covers an edge but leaves the centre free
  // does not make it covered.
  const Rect r = UiSystem::rectOf(g);
  const GameObject* top = UiSystem::hit(const_cast<World&>(world), Vec2(r.x + r.w / 2, r.y + r.h / 2));
  // Nothing met at the centre means nothing lies above it, so the control counts as reachable.
  if (!top) return false;
  for (const GameObject* q = top; q; q = q->parent())
    if (q->name() == "key_hint") return false;
  for (const GameObject* q = top; q; q = q->parent())
    if (q == &g) return false;
  // Meeting an ancestor means the control's own panel took the point, not a foreign one in front.
  for (const GameObject* q = g.parent(); q; q = q->parent())
    if (q == top) return false;
  return true;
}
}  // namespace

// An object is listed once at most, by its first usable Selectable; the return keeps it from being
// added again as a knob below. The rects are in screen pixels at the current layout, so a frame
// has to run after a size change before this is asked.
std::vector<std::pair<GameObject*, Rect>> shownControls(const World& world) {
  std::vector<std::pair<GameObject*, Rect>> out;
  eachObject(world, [&](GameObject& g) {
    if (!g.activeInHierarchy()) return;
    for (Selectable* s : g.getAll<Selectable>())
      if (s->enabled() && s->interactable && !coveredControl(world, g)) {
        out.emplace_back(&g, UiSystem::rectOf(g));
        return;
      }
    // The flight stick's knob is a ScreenImage rather than a Selectable, known by its
    // Aircraft_Handle, and its rect comes from pixelInset.
    if (ScreenImage* knob = g.get<ScreenImage>(); knob && knob->enabled() && g.getByName("Aircraft_Handle"))
      out.emplace_back(&g, knob->pixelInset);
  });
  return out;
}

std::vector<std::string> touchFaults(const World& world, float dpi) {
  // Millimetres to pixels by way of inches: at 400 dpi one millimetre is 400 / 25.4, about 15.7
  // px.
  const float least = kFingerMm / 25.4f * dpi;
  std::vector<std::string> out;
  const auto shown = shownControls(world);
  // A control nested in another shares its area by design, so such pairs are left out of the
  // overlap test in both directions.
  auto inside = [](const GameObject* g, const GameObject* root) {
    for (; g; g = g->parent())
      if (g == root) return true;
    return false;
  };
  for (size_t i = 0; i < shown.size(); ++i) {
    const auto& [g, r] = shown[i];
    // The shorter side decides, and half a pixel of slack keeps rounding in the layout from
    // raising a fault.
    if (std::min(r.w, r.h) + 0.5f < least)
      out.push_back(pathOf(*g) + " is " + std::to_string(int(std::lround(r.w))) + " x " +
                    std::to_string(int(std::lround(r.h))) + " px, under " + std::to_string(int(std::lround(least))) +
                    " px (" + std::to_string(int(kFingerMm)) + " mm)");
    // Starting at i + 1 reports a pair once and never compares a control with itself.
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const auto& [h, q] = shown[j];
      if (overlap(r, q) && !inside(g, h) && !inside(h, g))
        out.push_back(pathOf(*g) + " overlaps the touch area of " + pathOf(*h));
    }
  }
  return out;
}

namespace {

// Gives the rect of the letters rather than of the text box, which is often much larger and would
// raise overlaps nobody sees. With a font the glyphs are laid out and measured; with none the size
// is estimated.
Rect drawnText(const GameObject& g, const Text& t, const RectTransform& rt, const render::Font* font) {
  // As the renderer lays it out: its rect, the font following every scale on the way down.
  render::UiText ut;
  ut.text = t.text();
  const Rect r = rt.screenRect();
  ut.rect = {r.x, r.y, r.w, r.h};
  ut.size = float(t.fontSize) * rt.pixelsPerUnit().y * g.transform().localScale().y;
  // The alignment number counts row by row, three to a row: the remainder by 3 is the column, the
  // quotient the row. So 5 gives 5 % 3 = 2, right, and 5 / 3 = 1, middle.
  const int a = t.alignment;
  ut.halign = a % 3 == 0 ? render::HAlign::Left : a % 3 == 1 ? render::HAlign::Center : render::HAlign::Right;
  ut.valign = a / 3 == 0 ? render::VAlign::Top : a / 3 == 1 ? render::VAlign::Middle : render::VAlign::Bottom;
  ut.wrap = true;
  if (font) {
    // The bounds start inside out, so the first glyph sets all four, and a text that yields no
    // glyphs leaves x1 below x0 and returns an empty rect.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const render::GlyphQuad& q : font->layout(ut)) {
      x0 = std::min(x0, q.rect.x);
      y0 = std::min(y0, q.rect.y);
      x1 = std::max(x1, q.rect.x + q.rect.w);
      y1 = std::max(y1, q.rect.y + q.rect.h);
    }
    if (x1 < x0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
  }
  // The estimate takes 0.6 of the font size per byte of text, on one line and no wider than the
  // box: 5 letters at size 20 give 60 px. In a centred box at x 10 and 100 wide they start at 10 +
  // (100 - 60) / 2 = 30. The height is centred whatever the vertical alignment.
  const float w = std::min(r.w, 0.6f * ut.size * float(ut.text.size())), h = ut.size;
  const float x = ut.halign == render::HAlign::Left ? r.x : ut.halign == render::HAlign::Center ? r.x + (r.w - w) / 2 : r.x + r.w - w;
  return {x, r.y + (r.h - h) / 2, w, h};
}

// One walk serves both kinds: `hints` true picks the objects named key_hint, false picks the other
// texts. Empty, fully transparent and disabled texts are dropped, as they draw nothing a control
// could clash with.
std::vector<DrawnHint> shownTexts(const World& world, const render::Font* font, bool hints) {
  std::vector<DrawnHint> out;
  eachObject(world, [&](GameObject& g) {
    if ((g.name() == "key_hint") != hints || !g.activeInHierarchy()) return;
    const Text* t = g.get<Text>();
    const RectTransform* rt = g.get<RectTransform>();
    if (!t || !t->enabled() || !rt || t->text().empty() || t->color.a <= 0) return;
    const Rect drawn = drawnText(g, *t, *rt, font);
    // The last field is the letter size in pixels, worked out as in drawnText(); textFaults()
    // takes its margin from it.
    if (drawn.w > 0) out.push_back({&g, drawn, float(t->fontSize) * rt->pixelsPerUnit().y * g.transform().localScale().y});
  });
  return out;
}

// An object counts as within itself.
bool within(const GameObject* g, const GameObject* root) {
  for (; g; g = g->parent())
    if (g == root) return true;
  return false;
}

// What of `r`, the rect of `g` or of something in it, the scroll views round `g` let show.
Rect unclipped(const GameObject& g, Rect r) {
  // Each enclosing scroll view cuts the rect further, so nested views combine. A rect spanning x
  // 10 to 50 in a view from 30 to 100 becomes x 30, width 20; one wholly outside ends with a width
  // or height of 0, which callers read as not visible.
  for (const GameObject* q = g.parent(); q; q = q->parent()) {
    if (!q->get<ScrollRect>()) continue;
    const Rect v = UiSystem::rectOf(*q);
    const float x0 = std::max(r.x, v.x), y0 = std::max(r.y, v.y);
    const float x1 = std::min(r.x + r.w, v.x + v.w), y1 = std::min(r.y + r.h, v.y + v.h);
    r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  return r;
}

// Two objects with the same root belong to the same screen. `g` must not be null.
const GameObject* rootOf(const GameObject* g) {
  while (g->parent()) g = g->parent();
  return g;
}

}  // namespace

std::vector<DrawnHint> shownHints(const World& world, const render::Font* font) { return shownTexts(world, font, true); }

// Reports texts that lie over a control they do not belong to. Most of the work is ruling out
// overlaps a player would not see: parts scrolled away, captions of covered controls, and other
// screens drawn in front.
std::vector<std::string> textFaults(const World& world, const render::Font* font) {
  std::vector<std::string> out;
  const auto controls = shownControls(world);
  for (const auto& [g, drawn, size] : shownTexts(world, font, false)) {
    // The letters with their outline and a little air: an eighth of their size all round.
    const float air = size / 8;
    // The margin is added before clipping, so it cannot reach out of a scroll view. Letters of
    // size 24 get 3 px on each side.
    const Rect r = unclipped(*g, {drawn.x - air, drawn.y - air, drawn.w + 2 * air, drawn.h + 2 * air});
    if (r.w <= 0 || r.h <= 0) continue;  // scrolled out of its view
    // What a finger meets at the letters' middle: a panel above them (the options over the
    // pause) hides them and whatever they lie over.
    const GameObject* top = UiSystem::hit(const_cast<World&>(world), r.center());
    // A caption goes with its control: covered with it when that is covered.
    const GameObject* own = g;
    while (own && !own->get<Selectable>()) own = own->parent();
    // The nearest Selectable above the text, or on it, is its control. When that one is missing
    // from the reachable controls, its caption is skipped too; a text with no such control goes on
    // to the test.
    if (own && std::none_of(controls.begin(), controls.end(), [&](const auto& c) { return c.first == own; })) continue;
    for (const auto& [c, whole] : controls) {
      const Rect cr = unclipped(*c, whole);
      // A caption over its own control, or a control inside the text's object, is intended. The
      // clipped sizes are tested before overlap(), which would accept an empty rect.
      if (within(g, c) || within(c, g) || cr.w <= 0 || cr.h <= 0 || !overlap(r, cr)) continue;
      if (rootOf(g) != rootOf(c)) continue;  // another screen drawn over this one (the options)
      // Skipped when what is met at the letters' middle belongs neither to the text nor to the
      // control, since it then hides them. Meeting the control itself, or something in it, still
      // counts as a fault.
      if (top && !within(g, top) && !within(top, g) && !within(top, c)) continue;
      out.push_back("the text \"" + g->get<Text>()->text() + "\" of " + pathOf(*g) + " lies over " + pathOf(*c));
    }
  }
  return out;
}

// Stricter than textFaults(): a hint must stay on the screen, clear of controls other than those
// it sits in, and clear of other hints. Hints are taken as drawn, without clipping to scroll
// views.
std::vector<std::string> hintFaults(const World& world, const render::Font* font) {
  std::vector<std::string> out;
  const InputSystem* in = world.services().input;
  // Without an input system the size is unknown; the 0 switches the edge test off while the
  // overlap tests still run.
  const float W = in ? float(in->screenWidth()) : 0, H = in ? float(in->screenHeight()) : 0;
  const auto hints = shownHints(world, font);
  const auto controls = shownControls(world);
  auto under = [](const GameObject* g, const GameObject* root) {
    for (; g; g = g->parent())
      if (g == root) return true;
    return false;
  };
  // The message names the hint's parent, the control it explains, so a hint must have one;
  // KeyHints writes to children of a control.
  auto quote = [](const GameObject& g) { return "the key hint \"" + g.get<Text>()->text() + "\" of " + pathOf(*g.parent()); };
  for (size_t i = 0; i < hints.size(); ++i) {
    const auto& [g, r, size] = hints[i];
    if (W > 0 && (r.x < -0.5f || r.y < -0.5f || r.x + r.w > W + 0.5f || r.y + r.h > H + 0.5f))
      out.push_back(quote(*g) + " runs past the edge of the screen");
    for (const auto& [c, cr] : controls)
      if (!under(g, c) && overlap(r, cr)) out.push_back(quote(*g) + " lies over " + pathOf(*c));
    for (size_t j = i + 1; j < hints.size(); ++j)
      if (overlap(r, hints[j].rect)) out.push_back(quote(*g) + " lies over " + quote(*hints[j].hint));
  }
  return out;
}

std::string CoveredControl::describe() const {
  // Coordinates are cut to whole pixels for reading, while the overlap was decided on the exact
  // rects.
  auto r = [](const Rect& q) {
    return "[" + std::to_string(int(q.x)) + ", " + std::to_string(int(q.y)) + ", " + std::to_string(int(q.w)) +
           " x " + std::to_string(int(q.h)) + "]";
  };
  return control + " " + r(controlRect) + " under the " + ad + " " + r(adRect);
}

// Gives one entry for each pair of control and ad. The ads' places and the controls' rects must
// come from the same screen size, which atEveryCheckSize() sees to by setting both.
std::vector<CoveredControl> controlsUnderAds(World& world, const AdLayer& ads) {
  std::vector<CoveredControl> out;
  std::vector<std::pair<std::string, Rect>> shown;
  for (const Ad* ad : ads.visibleAds()) {
    // Banners and rectangles share the screen with the controls; other formats are left out.
    if (ad->format() != AdFormat::Banner && ad->format() != AdFormat::Rectangle) continue;
    shown.emplace_back(std::string(toString(ad->network())) + " " + toString(ad->format()), ads.placeOf(*ad));
  }
  if (shown.empty()) return out;
  for (auto& [g, rect] : shownControls(world))
    for (auto& [name, adRect] : shown)
      if (overlap(rect, adRect)) out.push_back({pathOf(*g), name, rect, adRect});
  return out;
}

// Input and ads get the same size before each call. The layout follows with the next frame, so
// `look` has to step before it measures. Both go back to the size the ad layer had at the start.
void atEveryCheckSize(World& world, AdLayer& ads, const std::function<void(int, int)>& look) {
  InputSystem* input = world.services().input;
  const float w0 = ads.screenWidth(), h0 = ads.screenHeight();
  for (auto [w, h] : kCheckSizes) {
    if (input) input->setScreenSize(w, h);
    ads.setScreenSize(float(w), float(h));
    look(w, h);
  }
  if (input) input->setScreenSize(int(w0), int(h0));
  ads.setScreenSize(w0, h0);
}

// The presses form a path: each starts from the panel the one before left open, so reordering them
// or dropping a "back" makes later buttons unreachable. The seconds let scenes load and panels
// finish moving before `look` is called with the state's name.
void tourPanels(World& world, int buildIndex, const std::function<void(double)>& wait,
                const std::function<void(const std::string&)>& look) {
  // A null `press` just waits and looks. A press that does not work skips its wait and its look,
  // and the tour goes on with the next step.
  auto step = [&](const char* press, double seconds, const char* state) {
    if (press && !pressUi(world, press)) return;
    wait(seconds);
    look(state);
  };
  if (buildIndex == 1) {
    step(nullptr, 2, "main menu");
    step("play", 4, "store");
    step("select_level_dialogue", 1.5, "mission selection");
    step("levelToMenu", 2, "store again");
    step("storeToMenu", 2, "main menu again");
    step("setting", 1.5, "settings");
    step("openOptions", 0.5, "options");
    step("options_controls", 0.5, "options' controls");
    step("options_back", 0.5, "settings after the options");
    step("backToMenu", 2, "main menu from the settings");
    // The quit dialog is reached by the back key, from the main menu the step before returned to.
    if (InputSystem* in = world.services().input) in->pressBack();
    step(nullptr, 2.5, "quit dialog");
  } else if (buildIndex >= 2) {
    step(nullptr, 1, "mission start");
    step("InstructionClose", 1.5, "flight controls");
    wait(2);
    look("in flight");
    step("onPauseClick", 1, "pause panel");
    step("openOptions", 0.5, "options over the pause");
    step("options_controls", 0.5, "options' controls over the pause");
    step("options_back", 0.5, "pause panel after the options");
    step("onResumeClick", 1, "flight controls after the pause");
  } else {
    step(nullptr, 2, "splash");
  }
}

void tourCompletePanel(World& world, const std::function<void(double)>& wait,
                       const std::function<void(const std::string&)>& look) {
  // The flag stays set, so this comes last in a scene's tour.
  world.state<MissionState>().isComplete = true;  // as a landing raises it
  wait(1.5);  // the rewards counted, the landing reported
  look("complete panel");
}

// Hidden and disabled controls are included, unlike in shownControls(): a binding may press a
// button that shows later.
std::set<std::string> controlNames(const World& world) {
  std::set<std::string> out;
  eachObject(world, [&](GameObject& g) {
    if (g.get<Selectable>()) out.insert(g.name());
  });
  return out;
}

// Looks at "press:" actions alone, whose control name starts after those 6 characters; stick,
// throttle and back actions name no control. A key Space bound to "press:Foo" with no Foo in any
// scene gives "Space: press:Foo", and a pad button gets "pad " in front.
std::vector<std::string> unknownBoundControls(const Bindings& b, const std::set<std::string>& names) {
  std::vector<std::string> out;
  auto check = [&](const std::string& input, const std::string& action) {
    if (action.rfind("press:", 0) == 0 && !names.count(action.substr(6))) out.push_back(input + ": " + action);
  };
  for (auto& [k, a] : b.keys) check(k, a);
  for (auto& [p, a] : b.buttons) check("pad " + p, a);
  return out;
}

void runLayoutChecks(CheckReport& report, const std::string& bindingsFile) {
  std::set<std::string> names;
  // The hints a player of these bindings sees, in the font the game draws with where it is here.
  Bindings hinted = Bindings::defaults();
  // A file that does not load leaves the default hints in place here; its error is reported with
  // the bindings at the end.
  std::error_code fileEc;
  if (!bindingsFile.empty() && std::filesystem::exists(bindingsFile, fileEc)) {
    Bindings b;
    std::string error;
    if (Bindings::load(bindingsFile, b, error)) hinted = b;
  }
  std::string fontError;
  const char* fontEnv = std::getenv("GP_FONT");
  // GP_FONT names another font file, and an empty value counts as unset. A font that cannot be
  // loaded does not stop the checks: drawnText() then estimates.
  std::unique_ptr<render::Font> font = render::Font::load(fontEnv && *fontEnv ? fontEnv : render::kDefaultFontPath, fontError, false);
  // Kept so the caller gets its own store back, whichever one the runs leave in use.
  SettingsStore* before = &Settings::current();
  const bool logging = logToStderr();
  setLogToStderr(false);  // the scenes' own lines are not the report
  for (int index = 0; index < SceneManager::sceneCount(); ++index) {
    const std::string file = SceneManager::sceneFile(index);
    // Each scene gets a run of its own, so what one tour changed, such as a completed mission,
    // does not carry over to the next.
    RunWorld run(RunSetup{.physics = true, .ads = AdOptions{}});  // physics: mission 4's bird strike plays out
    // Ads on and every mission open and paid, so each panel and each ad can show.
    Settings::SetString(keys::AdStatus, "true");
    Settings::SetInt(keys::health_Index, 100000);
    Settings::SetInt(keys::level_Unlocked, MissionTable::get().count());
    Settings::SetInt(keys::level_played, MissionTable::get().count());
    {
      World& world = *run.world;
      AdLayer& ads = *run.ads;
      auto step = [&] { run.step(1.0f / 60); };
      std::set<std::string> touchSeen, hintSeen, textSeen;  // each fault once a scene, in the first panel it shows in
      try {
        // The settings above must be in place before the scene loads. One frame then runs before
        // the hints are written and the names are gathered.
        world.scenes().loadScene(index);
        step();
        KeyHints::apply(world, hinted);
        for (const std::string& n : controlNames(world)) names.insert(n);
        // Seconds become whole frames at 60 a second, rounded to the nearest: 1.5 s is 90 steps.
        auto wait = [&](double s) { for (int i = 0; i < int(s * 60 + 0.5); ++i) step(); };
        // Three passes over the same panel: ads over controls at the check sizes, hints and texts
        // at the hint sizes, and finger sizes at a phone's resolution. Each size change is
        // followed by a step, or the rects would still be those of the size before.
        auto look = [&](const std::string& state) {
                     atEveryCheckSize(world, ads, [&](int w, int h) {
                       step();  // laid out at this size
                       for (const CoveredControl& c : controlsUnderAds(world, ads))
                         report.add(file, c.control,
                                    "under the " + c.ad + " at " + std::to_string(w) + "x" + std::to_string(h) +
                                        " (" + state + ")");
                     });
                     InputSystem* in = world.services().input;
                     const int w0 = in ? in->screenWidth() : 0, h0 = in ? in->screenHeight() : 0;
                     for (auto [w, h] : kHintSizes) {
                       if (!in) break;
                       in->setScreenSize(w, h);
                       step();
                       // The set holds the message without size or state, so a fault seen again at
                       // another size or in a later panel is reported just the first time.
                       for (const std::string& f : hintFaults(world, font.get()))
                         if (hintSeen.insert(f).second)
                           report.add(file, "(hints)",
                                      f + " at " + std::to_string(w) + "x" + std::to_string(h) + " (" + state + ")");
                       for (const std::string& f : textFaults(world, font.get()))
                         if (textSeen.insert(f).second)
                           report.add(file, "(text)",
                                      f + " at " + std::to_string(w) + "x" + std::to_string(h) + " (" + state + ")");
                     }
                     if (in) in->setScreenSize(kPhoneSize.first, kPhoneSize.second);
                     step();
                     for (const std::string& f : touchFaults(world, kPhoneDpi))
                       if (touchSeen.insert(f).second)
                         report.add(file, "(touch)", f + " on a phone's 2400x1080 at 400 dpi (" + state + ")");
                     // No step is needed here: the next wait runs frames before anything is
                     // measured.
                     if (in) in->setScreenSize(w0, h0);
        };
        tourPanels(world, index, wait, look);
        if (index >= 2) {  // the flight controls once any opening is over
          // 480 frames, 8 seconds of play. The hint sets are shared with the tour, so faults
          // already reported stay out.
          for (int i = 0; i < 8 * 60; ++i) step();
          for (auto [w, h] : kHintSizes) {
            run.input.setScreenSize(w, h);
            step();
            for (const std::string& f : hintFaults(world, font.get()))
              if (hintSeen.insert(f).second)
                report.add(file, "(hints)", f + " at " + std::to_string(w) + "x" + std::to_string(h) + " (in flight later)");
          }
          tourCompletePanel(world, wait, look);
        }
        // Gathered a second time because playing can bring up controls that were not there after
        // the load; the set merges both.
        for (const std::string& n : controlNames(world)) names.insert(n);
      } catch (const std::exception& e) {
        // A scene that throws becomes one entry in the report, and the loop goes on with the next;
        // names gathered before that still count.
        report.add(file, "(top)", std::string("cannot be played through its panels: ") + e.what());
      }
    }
  }
  Settings::use(before);
  setLogToStderr(logging);
  if (names.empty()) return;  // scenes without a control to press: nothing a binding could miss
  // The names come from all scenes together, so a binding is fine when at least one scene has its
  // control.
  auto checkBindings = [&](const Bindings& b, const std::string& from) {
    for (const std::string& u : unknownBoundControls(b, names))
      report.add(from, "(top)", "binding " + u + " presses a control no scene has");
  };
  checkBindings(Bindings::defaults(), "default bindings");
  std::error_code ec;
  // A bindings file that does not exist is no fault, and the error code form of exists() keeps a
  // failed lookup from throwing.
  if (!bindingsFile.empty() && std::filesystem::exists(bindingsFile, ec)) {
    Bindings b;
    std::string error;
    if (Bindings::load(bindingsFile, b, error))
      checkBindings(b, bindingsFile);
    else
      report.add(bindingsFile, "(top)", error);
  }
}

}  // namespace gp
