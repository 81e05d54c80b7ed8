// Input routing: 10 fingers over a HUD of 40 buttons and the joystick's knob, every finger moving
// each frame. Timed: the input frame and the UI system's routing (manual time; the world steps
// between frames, untimed, so the knob consumes its fingers as in a game).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/run_world.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "game/flight/aircraft_handle.h"

namespace {

using nlohmann::json;

// 40 buttons in a 10 x 4 grid (100 x 80 px each, 120 px apart) and the knob at the lower right.
json hud() {
  json children = json::array();
  for (int i = 0; i < 40; ++i) {
    json rect = {{"type", "RectTransform"},
                 {"fields",
                  {{"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"pivot", {0, 0}},
                   {"anchoredPosition", {20 + (i % 10) * 120, 300 + (i / 10) * 100}}, {"sizeDelta", {100, 80}}}}};
    children.push_back({{"name", "b" + std::to_string(i)},
                        {"components", {rect, {{"type", "Image"}}, {{"type", "Button"}}}}});
  }
  children.push_back({{"name", "joyStick"},
                      {"components", {{{"type", "ScreenImage"}, {"fields", {{"texture", "handle"}}}},
                                      {{"type", "Aircraft_Handle"}}}}});
  json canvas = {{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", children}};
  return {{"name", "hud"}, {"objects", {canvas}}};
}

enum class Fingers { OnControls, OverNothing, Tapping };

// OnControls: the fingers rest on the knob and nine buttons; OverNothing: on no control, where
// each frame asks whether one has slid onto the knob; Tapping: all ten land one frame and lift
// the next (each landing hit-tests the HUD).
void route(benchmark::State& state, Fingers mode) {
  const bool onControls = mode != Fingers::OverNothing;
  gp::setLogToStderr(false);
  gp::RunWorld run;
  gp::World* world = run.world.get();
  gp::InputSystem& input = run.input;
  gp::UiSystem& ui = run.ui;
  world->scenes().loadSceneFromJson(hud(), 2, "hud");
  world->step(1.0f / 60);
  gp::Vec2 start[10];
  start[0] = world->find("Canvas/joyStick")->get<gp::Aircraft_Handle>()->guiCenter;
  for (int i = 1; i < 10; ++i) start[i] = onControls ? gp::Vec2(70 + i * 120, 340) : gp::Vec2(40 + i * 100, 150);
  if (!onControls) start[0] = {60, 250};
  for (int i = 0; i < 10; ++i) input.touchDown(i, start[i]);
  input.beginFrame(1.0f / 60);
  ui.process(*world);
  world->step(1.0f / 60);
  int frame = 0;
  for (auto _ : state) {
    const float d = float(frame++ % 8);
    for (int i = 0; i < 10; ++i) {
      if (mode != Fingers::Tapping) input.touchMove(i, start[i] + gp::Vec2(d, -d));
      else if (frame % 2) input.touchUp(i, start[i]);
      else input.touchDown(i, start[i]);
    }
    auto t0 = std::chrono::steady_clock::now();
    input.beginFrame(1.0f / 60);
    ui.process(*world);
    auto t1 = std::chrono::steady_clock::now();
    world->step(1.0f / 60);
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["held"] = double(ui.heldCount());
}

void BM_RouteTenFingersOnControls(benchmark::State& s) { route(s, Fingers::OnControls); }
void BM_RouteTenFingersOverNothing(benchmark::State& s) { route(s, Fingers::OverNothing); }
void BM_RouteTenFingersTapping(benchmark::State& s) { route(s, Fingers::Tapping); }

}  // namespace

BENCHMARK(BM_RouteTenFingersOnControls)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RouteTenFingersOverNothing)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RouteTenFingersTapping)->UseManualTime()->Unit(benchmark::kMicrosecond);
