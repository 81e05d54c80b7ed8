// The desktop host in process on the offscreen driver: the mission HUD drawn where the scene
// lays it out (before and after a resize), and keys and a virtual gamepad moving the on-screen
// stick's published deflection.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "app/action_sources.h"
#include "app/input_tape.h"
#include "engine/render/components.h"
#include "engine/services/host_settings.h"
#include "game/flight/aircraft_handle.h"
#include "game/mission/game_manager.h"
#include "game/progress/keys.h"
#include "tests/app/desktop_harness.h"
#include "tests/support/log_capture.h"
#include "tests/render/gl_driver_pin.h"

namespace gp {
namespace {
using test::DesktopRun;

// Opens the host or skips the test saying why no offscreen GL context could be made.
#define OPEN_OR_SKIP(run, w, h)                                                    \
  do {                                                                             \
    std::string why_;                                                              \
    if (!(run).open(w, h, false, why_)) GTEST_SKIP() << "no offscreen GL: " << why_; \
    render::testing::pinGlDriverLibraries();                                       \
  } while (0)

// An empty box is inside out (x0 = 1 << 30, x1 = -1), so the first pixel folded in by min and max
// sets all four sides: x = 7 gives x0 = x1 = 7. The sides mean nothing while `count` is 0, so
// check it before reading them.
struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // pixels, origin lower left, inclusive
  int count = 0;
};

// Where two frames of the same size differ.
Box changed(const render::Image& a, const render::Image& b) {
  // Both images are indexed with `a`'s width and height, so the caller must make sure that `b` has
  // the same size.
  Box box;
  for (int row = 0; row < a.height; ++row)
    for (int x = 0; x < a.width; ++x) {
      size_t i = (size_t(row) * a.width + x) * 4;
      // The largest difference of red, green and blue decides, and alpha is left out. A difference
      // of 8 levels or less counts as unchanged, so slight shading noise does not widen the box.
      int d = 0;
      for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
      if (d <= 8) continue;
      // Image rows run from the top while the box counts from the bottom: in a picture 720 high,
      // row 0 becomes y = 719.
      int y = a.height - 1 - row;
      box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x);
      box.y0 = std::min(box.y0, y), box.y1 = std::max(box.y1, y);
      ++box.count;
    }
  return box;
}

// Hides `object`, redraws the same frame and checks that what disappeared lay inside `expected`
// (pixels, origin lower left) and covered a fair part of it.
void expectDrawnIn(DesktopRun& run, GameObject* g, const Rect& expected, const Rect& own, const char* what) {
  // A failed ASSERT returns from this helper alone; the calling test goes on to its next check.
  ASSERT_NE(g, nullptr) << what << ": not shown";
  // shot() draws without stepping the world, so the visibility of `g` is what differs between the
  // two pictures. It is made active again before the next ASSERT, so an early return does not
  // leave it hidden for later checks.
  render::Image with = run.shot();
  g->setActive(false);
  render::Image without = run.shot();
  g->setActive(true);
  ASSERT_EQ(with.width, run.host->width());
  // changed() reads both buffers with the first picture's dimensions, so a size mismatch has to
  // stop the helper here.
  ASSERT_EQ(with.rgba.size(), without.rgba.size());
  Box b = changed(with, without);
  SCOPED_TRACE(std::string(what) + " expected at x " + std::to_string(expected.x) + " y " +
               std::to_string(expected.y) + " size " + std::to_string(expected.w) + "x" + std::to_string(expected.h) +
               " on " + std::to_string(with.width) + "x" + std::to_string(with.height));
  ASSERT_GT(b.count, 0) << "nothing of it is drawn";
  // Two pixels of leeway on each side for rounded and blended edges: an area at x = 100 with width
  // 50 accepts changed pixels from 98 to 152.
  const float slack = 2;
  EXPECT_GE(b.x0, expected.x - slack);
  EXPECT_GE(b.y0, expected.y - slack);
  EXPECT_LE(b.x1, expected.x + expected.w + slack);
  EXPECT_LE(b.y1, expected.y + expected.h + slack);
  // More than a stray pixel, and centred in its area (images may carry transparent margins).
  EXPECT_GT(b.count, 200) << "only a sliver of it is drawn";
  // The centre of what changed may lie up to a quarter of the area's size away from its middle:
  // for x = 100 and width 200, anything from 150 to 250 passes.
  const float cx = 0.5f * float(b.x0 + b.x1), cy = 0.5f * float(b.y0 + b.y1);
  EXPECT_NEAR(cx, expected.x + expected.w / 2, expected.w / 4) << "off centre";
  EXPECT_NEAR(cy, expected.y + expected.h / 2, expected.h / 4) << "off centre";
  // And the control's own rect is on the screen.
  EXPECT_GE(own.x, -slack);
  EXPECT_GE(own.y, -slack);
  EXPECT_LE(own.x + own.w, float(with.width) + slack);
  EXPECT_LE(own.y + own.h, float(with.height) + slack);
}

// Reads the rectangles from the live layout at the time of the call, so the same checks serve
// every window size. Run a few frames after a resize before calling it.
void expectHudLaidOut(DesktopRun& run) {
  GameObject* throttle = run.world().find("throtle_Slider");
  ASSERT_NE(throttle, nullptr);
  auto* rt = throttle->get<RectTransform>();
  ASSERT_NE(rt, nullptr);
  // The slider's own rect and those of the graphics under it (track, fill, a knob that may overhang).
  Rect r = rt->screenRect();
  for (Graphic* g : throttle->getAllInChildren<Graphic>()) {
    // Hidden or disabled graphics put no pixels on the screen; counting their rectangles would
    // enlarge the expected area and weaken the check.
    if (!g->enabled() || !g->gameObject().activeInHierarchy()) continue;
    Rect gr = UiSystem::rectOf(g->gameObject());
    // The far edges are taken before r.x and r.y move, because r.x + r.w is only right with the
    // old origin. With r at x = 10, w = 20 and a graphic at x = 5, w = 10, the edge is 30 and the
    // union is x = 5, w = 25; moving x first would give an edge of 25.
    float x1 = std::max(r.x + r.w, gr.x + gr.w), y1 = std::max(r.y + r.h, gr.y + gr.h);
    r.x = std::min(r.x, gr.x), r.y = std::min(r.y, gr.y);
    r.w = x1 - r.x, r.h = y1 - r.y;
  }
  // The drawn pixels are compared with the union of the graphics, but the on-screen check uses the
  // slider's own rectangle, so an overhanging part may cross the window's edge.
  expectDrawnIn(run, throttle, r, rt->screenRect(), "throttle slider");
  auto* handle = run.world().findComponent<Aircraft_Handle>();
  ASSERT_NE(handle, nullptr);
  // The knob is placed by its pixelInset, in pixels from the lower left, which therefore serves
  // both as the area it must be drawn in and as its own rectangle.
  auto* knob = handle->get<ScreenImage>();
  ASSERT_NE(knob, nullptr);
  expectDrawnIn(run, &handle->gameObject(), knob->pixelInset, knob->pixelInset, "joystick knob");
  // The stick sits in the lower right quarter, the throttle on the other side of it.
  const float w = float(run.host->width()), h = float(run.host->height());
  // The knob's middle is compared, not its corner, so a knob that straddles the centre line is
  // judged by where most of it lies.
  EXPECT_GT(knob->pixelInset.x + knob->pixelInset.w / 2, w / 2);
  EXPECT_LT(knob->pixelInset.y + knob->pixelInset.h / 2, h / 2);
}

TEST(DesktopHost, MissionHudIsDrawnWhereTheSceneLaysItOutBeforeAndAfterAResize) {
  DesktopRun run;
  OPEN_OR_SKIP(run, 1280, 720);
  ASSERT_TRUE(run.startMission()) << "the mission shows its flight controls";
  run.frames(3);
  ASSERT_EQ(run.host->width(), 1280);
  {
    SCOPED_TRACE("1280x720");
    expectHudLaidOut(run);
  }
  // A copy of the rectangle at the first size, kept so that the last check can prove the layout
  // really changed and the second pass did not repeat the first.
  Rect before = run.world().find("throtle_Slider")->get<RectTransform>()->screenRect();
  // The new size also changes the aspect ratio, from 16:9 to 4:3, so the layout has to do more
  // than scale evenly.
  run.host->resize(800, 600);
  run.frames(3);
  ASSERT_EQ(run.host->width(), 800);
  ASSERT_EQ(run.host->height(), 600);
  {
    SCOPED_TRACE("resized to 800x600");
    expectHudLaidOut(run);
  }
  Rect after = run.world().find("throtle_Slider")->get<RectTransform>()->screenRect();
  EXPECT_NE(before.w, after.w) << "the canvas scales with the window";
}

// The zeroed event carries no modifiers and no repeat flag. Keycode and scancode are both filled
// in, so the event is complete whichever of the two the receiver looks at.
SDL_Event keyEvent(SDL_Keycode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  return e;
}

TEST(DesktopHost, KeysMoveTheStickAndLetGo) {
  DesktopRun run;
  OPEN_OR_SKIP(run, 320, 240);
  ASSERT_TRUE(run.startMission()) << "the mission shows its flight controls";
  run.frames(3);
  struct Case {
    SDL_Keycode key;
    // The expected deflection in the stick's own axes: x to the right, y up.
    Vec2 direction;
  } cases[] = {{SDLK_LEFT, {-1, 0}}, {SDLK_RIGHT, {1, 0}}, {SDLK_UP, {0, 1}}, {SDLK_DOWN, {0, -1}},
               {SDLK_a, {-1, 0}},    {SDLK_d, {1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.key));
    SDL_Event down = keyEvent(c.key, true);
    SDL_PushEvent(&down);
    run.frames(4);
    Vec2 p = Aircraft_Handle::position(run.world());
    // The dot product measures the deflection along the expected direction: for the left key, p =
    // (-0.9, 0) gives 0.9. Anything past half travel after four frames is enough.
    EXPECT_GT(glm::dot(p, c.direction), 0.5f) << "deflection " << p.x << ", " << p.y;
    // Swapping x and y gives a perpendicular only because each direction lies on one axis: (-1, 0)
    // becomes (0, -1), and the product is then the stray vertical part. A diagonal such as (1, 1)
    // would swap to itself.
    EXPECT_LT(std::fabs(glm::dot(p, Vec2(c.direction.y, c.direction.x))), 0.05f) << "only along the key's axis";
    SDL_Event up = keyEvent(c.key, false);
    SDL_PushEvent(&up);
    run.frames(3);
    // Compared exactly: the stick must be back at zero within three frames, with no remainder left
    // to steer the aircraft.
    EXPECT_EQ(Aircraft_Handle::position(run.world()), Vec2(0)) << "released: the stick centres";
  }
}

TEST(DesktopHost, VirtualGamepadMovesTheSameStick) {
  DesktopRun run;
  OPEN_OR_SKIP(run, 320, 240);
  ASSERT_TRUE(run.startMission()) << "the mission shows its flight controls";
  // The device is created after the mission has started, so the host has to pick it up from SDL's
  // arrival event and not from a scan at start.
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  run.frames(3);  // the host sees the controller arrive
  struct Case {
    SDL_GameControllerAxis axis;
    Sint16 value;
    // SDL's vertical axis grows as the stick is pulled back, the opposite of the on-screen stick,
    // so a raw -32767 is expected as y = +1.
    Vec2 direction;
  } cases[] = {{SDL_CONTROLLER_AXIS_LEFTX, -32767, {-1, 0}},
               {SDL_CONTROLLER_AXIS_LEFTX, 32767, {1, 0}},
               {SDL_CONTROLLER_AXIS_LEFTY, -32767, {0, 1}},  // stick pushed away: nose down input up
               {SDL_CONTROLLER_AXIS_LEFTY, 32767, {0, -1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(SDL_GameControllerGetStringForAxis(c.axis)) + " " + std::to_string(c.value));
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(pad, c.axis, c.value), 0) << SDL_GetError();
    run.frames(4);
    Vec2 p = Aircraft_Handle::position(run.world());
    EXPECT_GT(glm::dot(p, c.direction), 0.5f) << "deflection " << p.x << ", " << p.y;
    SDL_JoystickSetVirtualAxis(pad, c.axis, 0);
    run.frames(3);
    EXPECT_EQ(Aircraft_Handle::position(run.world()), Vec2(0)) << "centred stick";
  }
  // Closed before it is detached, as the open handle refers to the attached device.
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
}

TEST(DesktopHost, FocusLossAndMinimisingSuspendTheGameUntilBack) {
  DesktopRun run;
  OPEN_OR_SKIP(run, 320, 240);
  SDL_Window* window = SDL_GL_GetCurrentWindow();  // the host's context is current on its window
  ASSERT_NE(window, nullptr);
  // Lost focus and a minimised window are expected to be tracked apart, the game being suspended
  // while either holds. The last four steps show it: minimised, then focus lost too; restoring
  // clears one reason and the game stays suspended until focus returns.
  struct Step {
    Uint8 event;
    bool suspended;
  } steps[] = {{SDL_WINDOWEVENT_FOCUS_LOST, true}, {SDL_WINDOWEVENT_FOCUS_GAINED, false},
               {SDL_WINDOWEVENT_MINIMIZED, true},  {SDL_WINDOWEVENT_RESTORED, false},
               {SDL_WINDOWEVENT_MINIMIZED, true},  {SDL_WINDOWEVENT_FOCUS_LOST, true},
               {SDL_WINDOWEVENT_RESTORED, true},   {SDL_WINDOWEVENT_FOCUS_GAINED, false}};
  EXPECT_FALSE(run.host->suspended());
  for (const Step& s : steps) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window);
    e.window.event = s.event;
    SDL_PushEvent(&e);
    // Polling directly, without a frame, looks at the state straight after the event; the actions
    // it yields are dropped, so nothing is applied to the world.
    std::vector<ScriptAction> actions;
    run.host->pollEvents(run.world(), run.input(), actions);
    EXPECT_EQ(run.host->suspended(), s.suspended) << "after window event " << int(s.event);
  }
}

}  // namespace
}  // namespace gp

namespace gp {
namespace {
using test::DesktopRun;

// A left click at a screen point (pixels from the lower left), as SDL reports the mouse.
void pushClick(DesktopRun& run, Vec2 p, bool down) {
  // The window id is that of the window whose GL context is current, which is the host's. One call
  // sends one half of a click: the caller pushes the release separately and runs a frame in
  // between.
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = int(p.x);
  // SDL counts mouse rows from the top: in a window 360 high, a point 60 above the bottom is sent
  // as y = 300.
  e.button.y = run.host->height() - int(p.y);
  SDL_PushEvent(&e);
}

// SDL copies the event into its queue, where it waits until the next frame polls it; without a
// frame the key has no effect.
void pushKey(SDL_Keycode key, bool down) {
  SDL_Event e = keyEvent(key, down);
  SDL_PushEvent(&e);
}

// Depth first, the object itself before its children, without looking at whether anything is
// active. With duplicate names the first in child order wins; null means that the whole subtree
// has none.
GameObject* findShownOrNot(GameObject& g, const std::string& name) {
  if (g.name() == name) return &g;
  for (GameObject* c : g.children())
    if (GameObject* f = findShownOrNot(*c, name)) return f;
  return nullptr;
}

TEST(DesktopHost, KeysActOnlyWhereAFingerCould) {
  DesktopRun run;
  OPEN_OR_SKIP(run, 640, 360);
  ASSERT_TRUE(run.startMission());
  std::vector<std::string> sent;
  run.onAction = [&](const ScriptAction& a) { sent.push_back(actionText(a)); };
  run.frames(3);
  Slider* slider = run.world().find("throtle_Slider")->get<Slider>();
  GameObject* lowFuel = nullptr;
  // Searches from the roots because the dialog is hidden at this point. The check on `lowFuel`
  // keeps the first match when later roots are visited.
  for (GameObject* r : run.world().roots())
    if (!lowFuel) lowFuel = findShownOrNot(*r, "alert_fuel");
  ASSERT_NE(lowFuel, nullptr);
  // The blocked step comes first and the free one second: the same keys then have to work, so the
  // first result cannot come from keys that do nothing at all.
  struct Step {
    bool panel;
    bool moves;
  } steps[] = {{true, false}, {false, true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.panel ? "low-fuel dialog over the controls" : "no dialog");
    // The dialog is switched on directly, without draining the fuel, so the aircraft's state does
    // not depend on the step.
    lowFuel->setActive(step.panel);
    run.frames(2);
    ASSERT_TRUE(slider->gameObject().activeInHierarchy()) << "the throttle stays shown";
    // The starting value is read and the action list emptied after the two settling frames, so
    // that nothing caused by showing or hiding the dialog counts as an effect of the keys.
    const float before = slider->value();
    sent.clear();
    pushKey(SDLK_w, true);  // throttle up
    pushKey(SDLK_SPACE, true);
    run.frames(10);
    pushKey(SDLK_w, false);
    pushKey(SDLK_SPACE, false);
    // Lets the releases be polled now, so that no key is still held when the next step begins.
    run.frames(1);
    EXPECT_EQ(slider->value() > before, step.moves);
    // rfind with position 0 is a starts-with test, so any slider move or button press counts,
    // whichever control it names.
    const bool acted = std::any_of(sent.begin(), sent.end(), [](const std::string& s) {
      return s.rfind("slider", 0) == 0 || s.rfind("press", 0) == 0;
    });
    EXPECT_EQ(acted, step.moves);
  }
}

// F1 hides the key hints beside the controls and shows them again: a recorded change of the stored
// "HideKeyHints", which the next start reads.
TEST(DesktopHost, F1HidesAndShowsTheKeyHintsAndTheChoiceIsStored) {
  DesktopRun run;
  OPEN_OR_SKIP(run, 640, 360);
  ASSERT_TRUE(run.startMission());
  std::vector<std::string> sent;
  run.onAction = [&](const ScriptAction& a) { sent.push_back(actionText(a)); };
  // Looks the button up afresh on each call. "(none)" stands for a missing button or hint child,
  // which keeps it apart from a hint that exists with empty text, the hidden state expected below.
  auto brakeHint = [&] {
    GameObject* brake = nullptr;
    for (GameObject* r : run.world().roots())
      if (!brake) brake = findShownOrNot(*r, "BreakButton");
    // A null `brake` gives an empty list here, so the loop is skipped and the function falls
    // through to "(none)".
    for (GameObject* c : brake ? brake->children() : std::vector<GameObject*>{})
      if (c->name() == "key_hint") return c->get<Text>()->text();
    return std::string("(none)");
  };
  run.frames(40);
  EXPECT_EQ(brakeHint(), "Space  pad B");
  // Held for one frame, so the press is polled before the release; the two frames after it let the
  // stored choice reach the hint's text.
  auto pressF1 = [&] {
    pushKey(SDLK_F1, true);
    run.frames(1);
    pushKey(SDLK_F1, false);
    run.frames(2);
  };
  pressF1();
  // The stored value, the shown text and the recorded action are checked separately: a hint could
  // vanish without the choice being saved or put on a recording.
  EXPECT_EQ(Settings::GetInt(keys::HideKeyHints), 1);
  EXPECT_EQ(brakeHint(), "");
  EXPECT_NE(std::find(sent.begin(), sent.end(), "set HideKeyHints 1"), sent.end()) << ::testing::PrintToString(sent);
  // The second press proves that F1 toggles and does not just hide.
  pressF1();
  EXPECT_EQ(Settings::GetInt(keys::HideKeyHints), 0);
  EXPECT_EQ(brakeHint(), "Space  pad B");
}

// Plays a recording headless in a fresh world, as --replay does; the trace it makes.
std::vector<std::string> replayHeadless(const std::string& file, int width, int height) {
  test::Fixture f(RunSetup{.audio = audio::Backend::Headless, .physics = true});
  // Must be the size the session was recorded at, so that recorded touches fall on the same
  // controls.
  f.input.setScreenSize(width, height);
  InputTape tape;
  std::string error;
  EXPECT_TRUE(tape.load(file, error)) << error;
  // Drops what was logged before the scene load. The recording side clears its events at the same
  // point, so both traces begin with loading scene 2.
  f.events.clear();
  f.world->scenes().loadScene(2);
  std::pair<int, int> screen{width, height};
  ReplaySource replay(tape, file, *f.store, screen, nullptr, false);
  ActionSource* const sources[] = {&replay};
  // Each turn takes one frame's actions, applies them and then steps the world by that frame's
  // length. The replay ends when the source says not to go on or the length is negative.
  for (;;) {
    RunFrame frame{*f.world, f.input};
    const FrameActions taken = takeActions(sources, frame);
    EXPECT_EQ(taken.exitCode, 0) << "every recorded action fits";
    if (!taken.goOn() || frame.dt < 0) break;
    // The qualified call picks RunWorld's step, which takes the frame's own length, so the replay
    // advances by what the tape gives.
    f.RunWorld::step(frame.dt);
  }
  // The trace is copied out before the world is cleared, as on the recording side, so events from
  // tearing down cannot appear in one trace and not in the other.
  std::vector<std::string> trace;
  for (const nlohmann::json& e : f.events) trace.push_back(e.dump());
  f.world->clear();
  return trace;
}

TEST(DesktopHost, ASessionAtTheDeskRecordedInAWindowReplaysHeadlessToTheSameTrace) {
  // Declared outside the inner block because the recording has to outlive the session that writes
  // it: the replay reads the file afterwards.
  test::TempDir dir;
  const std::string file = dir.path + "/desk.rec";
  std::vector<std::string> recorded;
  std::vector<std::string> kinds;
  {
    // The session lives in its own block: host, world and tape are destroyed at its end, before
    // replayHeadless opens the file.
    DesktopRun run;
    OPEN_OR_SKIP(run, 640, 360);
    InputTape tape;
    std::string error;
    RecordingStart begun;
    begun.build = GP_VERSION;
    // The scene written at the start of the recording has to match the one loaded below and the
    // one replayHeadless loads.
    begun.scene = 2;
    ASSERT_TRUE(tape.openForWrite(file, begun, error)) << error;
    // DesktopRun calls this before the frame steps, and tape.frame follows after it, so on the
    // tape a frame's actions come ahead of the frame they act on.
    run.onAction = [&](const ScriptAction& a) {
      tape.action(a);
      kinds.push_back(a.verb);
    };
    // From here on the session must advance through this lambda and not run.frames(): a frame that
    // is not taped would shift everything after it in the replay. The 1/60 matches the step
    // DesktopRun::frame uses.
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) {
        run.frame();
        tape.frame(1.0f / 60);
      }
    };
    // Waits at most 900 frames, 15 s of game time, taping each one. startMission() cannot be used
    // here: it steps without the tape and clicks by script, leaving no player action to record.
    auto until = [&](const char* name) {
      for (int i = 0; i < 900 && !run.world().find(name); ++i) frames(1);
      return run.world().find(name) != nullptr;
    };
    run.f->events.clear();
    run.world().scenes().loadScene(2);
    ASSERT_TRUE(until("InstructionClose"));
    const Vec2 start = UiSystem::rectOf(*run.world().find("InstructionClose")).center();
    pushClick(run, start, true);  // the mouse is finger 0
    frames(1);
    pushClick(run, start, false);
    // The frames run while waiting also poll the mouse release pushed just before.
    ASSERT_TRUE(until("throtle_Slider"));
    pushKey(SDLK_w, true);  // throttle up
    frames(20);
    pushKey(SDLK_w, false);
    pushKey(SDLK_LEFT, true);  // stick left
    frames(12);
    pushKey(SDLK_LEFT, false);
    frames(2);
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    frames(3);  // the host sees the controller arrive
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32767);  // pushed away
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    frames(15);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    frames(3);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_BACK, 1);  // pause
    frames(2);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_BACK, 0);
    frames(10);
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    // Copied before clear(), so the trace ends with the last played frame.
    for (const nlohmann::json& e : run.f->events) recorded.push_back(e.dump());
    run.world().clear();
  }
  // Makes sure the session really went through each kind of input; otherwise equal traces would
  // prove little about the kinds that are absent.
  for (const char* verb : {"touch", "key", "slider", "stick", "back"})
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), verb), kinds.end()) << "the session made no " << verb << " action";
  const std::vector<std::string> replayed = replayHeadless(file, 640, 360);
  // Guards against a hollow match: two empty or nearly empty traces would compare equal.
  ASSERT_GT(recorded.size(), 20u);
  EXPECT_EQ(replayed, recorded);
}

}  // namespace
}  // namespace gp

namespace gp {
namespace {
using test::DesktopRun;

void pushKeyEvent(SDL_Keycode key, bool down) {
  SDL_Event e = keyEvent(key, down);
  SDL_PushEvent(&e);
}

// Pixels of the focus ring's colour in the band just above a control (image rows top first).
int ringPixels(const render::Image& img, const Rect& r) {
  // Looks at a strip 14 pixels high starting at the control's top edge and reaching 14 pixels past
  // each side. A control at y = 100 with height 40 gives y from 140 to 153. The strip is cut at
  // the picture's edges, so a control outside them yields 0.
  int n = 0;
  for (int y = std::max(0, int(r.y + r.h)); y < std::min(img.height, int(r.y + r.h) + 14); ++y)
    for (int x = std::max(0, int(r.x) - 14); x < std::min(img.width, int(r.x + r.w) + 14); ++x) {
      // The rectangle counts from the lower left and the image from the top: with a height of 360,
      // y = 200 is read from row 159.
      const uint8_t* p = &img.rgba[size_t((img.height - 1 - y) * img.width + x) * 4];
      // A strong yellow: red above 240, green from 201 to 234, blue below 90. The comparison adds
      // 1 for a match and 0 otherwise.
      n += p[0] > 240 && p[1] > 200 && p[1] < 235 && p[2] < 90;
    }
  return n;
}

TEST(DesktopHost, ArrowsReturnAndThePadDriveTheMenuWithAFocusRing) {
  DesktopRun run;
  OPEN_OR_SKIP(run, 640, 360);
  std::vector<std::string> sent;
  run.onAction = [&](const ScriptAction& a) { sent.push_back(actionText(a)); };
  run.world().scenes().loadScene(1);
  run.frames(30);
  // Kept for both pictures: after the focus moves, the same strip is searched again to see that
  // the ring has left it.
  const Rect play = UiSystem::rectOf(*run.world().findAny("play"));
  EXPECT_GT(ringPixels(run.shot(), play), 50) << "PLAY is focused and ringed";
  // Press and release are queued together, so one poll sees both; a quick tap within a single
  // frame must still move the focus.
  pushKeyEvent(SDLK_DOWN, true);
  pushKeyEvent(SDLK_DOWN, false);
  run.frames(2);
  EXPECT_EQ(run.f->ui.focused(run.world())->gameObject().name(), "store_View");
  EXPECT_LT(ringPixels(run.shot(), play), 10) << "the ring moved off PLAY";
  // The pad: D-pad up back to PLAY, A presses it.
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  run.frames(3);
  // Each button is held for its number of frames and then let go for as many, so the move up is
  // finished before A presses whatever has the focus.
  for (auto [button, frames] : {std::pair{SDL_CONTROLLER_BUTTON_DPAD_UP, 2}, std::pair{SDL_CONTROLLER_BUTTON_A, 2}}) {
    SDL_JoystickSetVirtualButton(pad, button, 1);
    run.frames(frames);
    SDL_JoystickSetVirtualButton(pad, button, 0);
    run.frames(frames);
  }
  // Up to 5 s of game time for the store to open after PLAY.
  run.frames(60 * 5);
  EXPECT_TRUE(run.world().findAny("store_obj") && run.world().findAny("store_obj")->activeInHierarchy())
      << "PLAY pressed: the store is open";
  // The focus moves and the press must also appear as actions, since those are what a recording
  // keeps.
  EXPECT_NE(std::find(sent.begin(), sent.end(), "nav down"), sent.end());
  EXPECT_NE(std::find(sent.begin(), sent.end(), "nav up"), sent.end());
  EXPECT_NE(std::find(sent.begin(), sent.end(), "nav press"), sent.end()) << "recorded as the player's actions";
  // Return presses the store's focused SELECT.
  pushKeyEvent(SDLK_RETURN, true);
  pushKeyEvent(SDLK_RETURN, false);
  run.frames(90);
  EXPECT_TRUE(run.world().findAny("levelsDialogue")->activeInHierarchy());
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
}

TEST(DesktopHost, InFlightTheArrowsAndSpaceKeepTheirFlightBindings) {
  DesktopRun run;
  OPEN_OR_SKIP(run, 320, 240);
  ASSERT_TRUE(run.startMission());
  std::vector<std::string> sent;
  run.onAction = [&](const ScriptAction& a) { sent.push_back(actionText(a)); };
  run.frames(3);
  pushKeyEvent(SDLK_UP, true);
  pushKeyEvent(SDLK_SPACE, true);
  run.frames(3);
  pushKeyEvent(SDLK_UP, false);
  pushKeyEvent(SDLK_SPACE, false);
  run.frames(3);
  // The comparison with npos means "does not start with nav". In a menu these same keys steer the
  // focus; in flight none of that may be sent.
  for (const std::string& s : sent) EXPECT_EQ(s.rfind("nav", 0), std::string::npos) << s;
  // Shows that the keys did arrive: an empty list would pass the loop above.
  EXPECT_NE(std::find(sent.begin(), sent.end(), "press BreakButton"), sent.end());
}

}  // namespace
}  // namespace gp

namespace gp {
namespace {
using test::DesktopRun;

// A pad plugged in after the start, pulled out and plugged in again drives the stick each time,
// and the player is told.
TEST(DesktopHost, APadPluggedOutAndInAgainWorksAtOnce) {
  DesktopRun run;
  OPEN_OR_SKIP(run, 320, 240);
  ASSERT_TRUE(run.startMission());
  // The message stays up for 2.5 s of wall time: look after each frame, as a slow (sanitizer)
  // frame can take most of that.
  auto shownWithin = [&](const char* text, int frames) {
    for (int i = 0; i < frames; ++i) {
      run.frames(1);
      // Only the start of the message is compared, so text after it does not matter.
      if (run.host->message().rfind(text, 0) == 0) return true;
    }
    return false;
  };
  // The second round is the real test: the host must have let go of the first device to take up
  // the new one.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("plugged in, time " + std::to_string(round));
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(shownWithin("Controller connected", 3)) << run.host->message();
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    run.frames(4);
    EXPECT_GT(Aircraft_Handle::position(run.world()).x, 0.5f) << "the pad steers";
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    run.frames(3);
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    // The host learns of the removal from the events polled by the frames that shownWithin runs,
    // so nothing is expected before the first of them.
    EXPECT_TRUE(shownWithin("Controller disconnected", 3)) << run.host->message();
  }
}

// The pad's stick options from bindings.json: a dead zone, a sensitivity and an inverted Y.
TEST(DesktopHost, StickOptionsFromTheBindingsFileShapeThePadStick) {
  DesktopRun run;
  // Written before the host opens, because the folder is handed to it at init; `config` already
  // exists as a member of `run`.
  test::writeFile(run.config.file("bindings.json"),
                  R"({"keys": {}, "gamepad": {}, "stick": {"invert_y": true, "dead_zone": 0.5, "sensitivity": 2}})");
  OPEN_OR_SKIP(run, 320, 240);
  ASSERT_TRUE(run.startMission());
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr);
  run.frames(3);
  // Full travel in the last case works out as (1 - 0.5) / 0.5 x 2 = 2 and is expected as 1: the
  // sensitivity makes the stick reach its limit sooner but does not take it past the limit.
  struct Case {
    SDL_GameControllerAxis axis;
    Sint16 value;
    Vec2 expect;
  } cases[] = {{SDL_CONTROLLER_AXIS_LEFTX, 13107, {0, 0}},        // 0.4: inside the dead zone
               {SDL_CONTROLLER_AXIS_LEFTX, 22937, {0.8f, 0}},     // 0.7: (0.7 - 0.5) / 0.5 x 2
               {SDL_CONTROLLER_AXIS_LEFTY, 32767, {0, 1}}};       // pulled back reads up when inverted
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value));
    SDL_JoystickSetVirtualAxis(pad, c.axis, c.value);
    run.frames(4);
    const Vec2 held = run.input().virtualStick();  // what the host holds the on-screen stick at
    EXPECT_NEAR(held.x, c.expect.x, 0.01f);
    EXPECT_NEAR(held.y, c.expect.y, 0.01f);
    SDL_JoystickSetVirtualAxis(pad, c.axis, 0);
    run.frames(3);
  }
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
}

// A misspelt key in the file is named in the log and on screen; the action keeps its default.
TEST(DesktopHost, AnUnknownKeyNameInTheBindingsIsReported) {
  DesktopRun run;
  test::writeFile(run.config.file("bindings.json"), R"({"keys": {"Spcae": "press:BreakButton"}})");
  // Capturing starts before the host opens, as the bindings are read and the complaint logged
  // during that call.
  test::LogCapture log;
  OPEN_OR_SKIP(run, 320, 240);
  EXPECT_EQ(log.count("unknown key \"Spcae\""), 1);
}

}  // namespace
}  // namespace gp

namespace gp {
namespace {
using test::DesktopRun;

TEST(DesktopHost, LosingTheFocusInFlightPausesTheMissionWithItsPanel) {
  DesktopRun run;
  OPEN_OR_SKIP(run, 320, 240);
  ASSERT_TRUE(run.startMission());
  run.frames(3);
  std::vector<std::string> sent;
  run.onAction = [&](const ScriptAction& a) { sent.push_back(actionText(a)); };
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
  // DesktopRun keeps stepping whatever the host's suspended() says, which gives the pause panel
  // time to appear.
  run.frames(40);
  // Compares the whole list, so a second pause click in any of the 40 frames fails too; a repeated
  // click is not tolerated.
  EXPECT_EQ(sent, std::vector<std::string>{"click onPauseClick"}) << "the player's recorded action";
  EXPECT_TRUE(Game_Manager::isPause(run.world()));
  EXPECT_TRUE(run.world().findAny("pauseDialogue")->activeInHierarchy());
}

}  // namespace
}  // namespace gp

namespace gp {
namespace {
using test::DesktopRun;

// The triggers are bound like the buttons: on the throttle they move it by their pull, bound to a
// button's action they press it past half their travel, and the options screen takes a pulled
// trigger as the new binding.
TEST(DesktopHost, TriggersAreBoundLikeTheButtons) {
  // Each case opens its own host and mission, so a binding or a throttle position from one cannot
  // carry over into the next.
  struct Case {
    const char* name;
    const char* bindings;  // bindings.json; null: the defaults
    float left, right;     // the pulls, 0..1
    const char* listen;    // the action the options screen waits for, or null
    const char* sent;      // an action the pull must send ("slider": the throttle moved up)
    const char* notSent;   // and one it must not
  } cases[] = {
      {"right trigger opens the throttle", nullptr, 0, 0.6f, nullptr, "slider", "press boostButton"},
      {"left trigger rebound to boost", R"({"gamepad": {"lefttrigger": "press:boostButton"}})", 0.8f, 0, nullptr,
       "press boostButton", "slider"},
      {"a light pull presses nothing", R"({"gamepad": {"lefttrigger": "press:boostButton"}})", 0.4f, 0, nullptr, nullptr,
       "press boostButton"},
      {"the options take a pulled trigger", nullptr, 0, 0.9f, "press:BreakButton", "bind press:BreakButton pad:righttrigger",
       "slider"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DesktopRun run;
    if (c.bindings) test::writeFile(run.config.file("bindings.json"), c.bindings);
    OPEN_OR_SKIP(run, 320, 240);
    ASSERT_TRUE(run.startMission());
    // Declared after `run`, so it is destroyed first and detaches while the host still exists.
    test::VirtualPad pad;
    std::string why;
    ASSERT_TRUE(pad.plugIn(run, why)) << why;
    std::vector<std::string> sent;
    // Hooked up after plugIn, whose three frames would otherwise add their actions to the list.
    run.onAction = [&](const ScriptAction& a) { sent.push_back(actionText(a)); };
    // While the host listens, a pull is taken as the new binding and must not also work its old
    // control; that is why this case forbids "slider".
    if (c.listen) run.host->settings()->listenFor(c.listen);
    // The pulls are fractions of the whole travel, which VirtualPad maps onto the raw range: 0.6
    // becomes 6553 and 0.4 becomes -6554. Half travel lies at about raw 0, so 0.4 stays below the
    // press point and 0.8 is past it.
    pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, c.left);
    pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, c.right);
    run.frames(20);
    pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    run.frames(3);
    // Matches the start of an action's text, so "slider" covers a move of any amount.
    auto made = [&](const char* what) {
      return std::any_of(sent.begin(), sent.end(), [&](const std::string& s) { return s.rfind(what, 0) == 0; });
    };
    // The light pull names no action it must send; for that case the check below is the whole
    // test.
    if (c.sent) {
      EXPECT_TRUE(made(c.sent)) << ::testing::PrintToString(sent);
    }
    EXPECT_FALSE(made(c.notSent)) << ::testing::PrintToString(sent);
  }
}

}  // namespace
}  // namespace gp
