// Per-frame cost of a scene full of camera rigs and ambient movers: N of each of the chase,
// orbit and height-gated rigs, waypoint followers and bobbing objects, stepped at 60 Hz.
#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "game/store/store_manager.h"
#include "tests/support/fixture.h"

namespace {

using json = nlohmann::json;

// Builds the scene as JSON in memory, loads it through the fixture and times whole world steps, so
// the engine's own frame work is part of the figure.
void BM_RigsAndMoversFrame(benchmark::State& state) {
  gp::test::Fixture f;
  // Set before the load, so anything that reads it while loading or in the first step sees 0.
  gp::Store_Manager::plane_number(*f.world) = 0;
  json objects = json::array();
  // One plane and two waypoints are shared by every rig and boat, which refer to them by name.
  objects.push_back({{"name", "plane"}, {"position", {0, 50, 0}}});
  objects.push_back({{"name", "p0"}, {"position", {0, 0, 100}}});
  objects.push_back({{"name", "p1"}, {"position", {100, 0, 0}}});
  for (int i = 0; i < state.range(0); ++i) {
    std::string k = std::to_string(i);
    objects.push_back({{"name", "chase" + k}, {"components", {{{"type", "SmoothFollowCSharp"}, {"fields", {{"all_target", {"plane"}}}}}}}});
    objects.push_back({{"name", "orbit" + k}, {"position", {10, 50, 0}},
                       {"components", {{{"type", "Smooth_Look_At"}, {"fields", {{"target", "plane"}, {"smooth", true}, {"OrbitDegrees", 1}}}}}}});
    objects.push_back({{"name", "gate" + k}, {"position", {0, 30, 0}}, {"components", {{{"type", "CamController"}}}}});
    objects.push_back({{"name", "boat" + k},
                       {"components", {{{"type", "WayPoint"}, {"fields", {{"waypoints", {"p0", "p1"}}, {"loop", true}}}}}}});
    objects.push_back({{"name", "coin" + k}, {"components", {{{"type", "FloatScript"}}}}});
  }
  f.load({{"name", "Bench"}, {"objects", objects}});
  // The first frame runs untimed, which keeps one-off start work out of the measurement.
  f.step();
  for (auto _ : state) f.step();
  // Five objects per i: Arg(100) counts 500 items a frame, leaving out the three shared objects.
  state.SetItemsProcessed(state.iterations() * state.range(0) * 5);
}
BENCHMARK(BM_RigsAndMoversFrame)->Arg(10)->Arg(100);

}  // namespace
