// HeliController per-frame cost: one aircraft flying (throttle up, stick held) in a world
// stepped at 60 Hz with physics, including its 0.1 s height checks and the joystick.
#include <benchmark/benchmark.h>

#include "engine/core/registry.h"
#include "tests/flight/flight_scene.h"

namespace {

void BM_HeliControllerFrame(benchmark::State& state) {
  gp::test::FlightFixture f({.start = {0, 60, 0}, .throttle = 1});
  f.heli->speed = 0.8f;
  gp::Aircraft_Handle::position(*f.world) = {0.3f, -0.2f};
  for (auto _ : state) {
    f.step();
    benchmark::DoNotOptimize(f.heli->rot);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeliControllerFrame);

// The controller's update alone, without the rest of the frame.
void BM_HeliControllerUpdateOnly(benchmark::State& state) {
  gp::test::FlightFixture f({.start = {0, 60, 0}, .throttle = 1});
  f.heli->speed = 0.8f;
  gp::Aircraft_Handle::position(*f.world) = {0.3f, -0.2f};
  for (auto _ : state) {
    f.heli->update();
    benchmark::DoNotOptimize(f.heli->rot);
  }
}
BENCHMARK(BM_HeliControllerUpdateOnly);

}  // namespace
