// Per-frame engine cost: update dispatch over N components, due timed calls among 10k
// pending, a broadcast named message, and find by name in a scene of N objects.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace gp {
namespace {

class BenchTicker : public Component {
  GP_COMPONENT(BenchTicker, Component)
 public:
  int n = 0;
  void update() override { ++n; }
  void ping() { ++n; }
};

// N objects with one ticking component each, stepped once so every one has started.
std::unique_ptr<World> worldOf(int objects) {
  setLogToStderr(false);
  auto w = std::make_unique<World>();
  for (int i = 0; i < objects; ++i) w->create("obj" + std::to_string(i))->add<BenchTicker>();
  w->step(1.0f / 60);
  return w;
}

// One frame's update dispatch; reported per component.
void BM_UpdateDispatch(benchmark::State& state) {
  const int n = int(state.range(0));
  auto w = worldOf(n);
  for (auto _ : state) w->step(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_component"] =
      benchmark::Counter(double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// 10k pending repeating calls, spread over 10 s; each frame runs the ones due (about 17).
// Reported per frame: should not grow with the number pending.
void BM_TimedCallDispatch(benchmark::State& state) {
  const int pending = int(state.range(0));
  auto w = worldOf(1);
  auto* t = w->roots()[0]->get<BenchTicker>();
  t->setEnabled(false);  // calls only
  for (int i = 0; i < pending; ++i) t->invokeRepeating("ping", 10.0f * i / pending, 10.0f);
  for (auto _ : state) w->step(1.0f / 60);
  state.counters["pending"] = double(w->pendingCallCount());
}
BENCHMARK(BM_TimedCallDispatch)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Scheduling and cancelling one call with N others pending.
void BM_TimedCallSchedule(benchmark::State& state) {
  const int pending = int(state.range(0));
  auto w = worldOf(2);
  auto* bulk = w->roots()[0]->get<BenchTicker>();
  auto* one = w->roots()[1]->get<BenchTicker>();
  for (int i = 0; i < pending; ++i) bulk->invokeRepeating("ping", 100.0f + i, 10.0f);
  for (auto _ : state) {
    one->invoke("ping", 5.0f);
    one->cancelInvoke("ping");
  }
}
BENCHMARK(BM_TimedCallSchedule)->Arg(1000)->Arg(10000)->Arg(100000);

// A named message broadcast down a tree of 1 + 10 + 100 objects (111 receivers).
void BM_BroadcastMessage(benchmark::State& state) {
  setLogToStderr(false);
  World w;
  GameObject* root = w.create("root");
  root->add<BenchTicker>();
  for (int i = 0; i < 10; ++i) {
    GameObject* mid = w.create("mid", root);
    mid->add<BenchTicker>();
    for (int j = 0; j < 10; ++j) w.create("leaf", mid)->add<BenchTicker>();
  }
  for (auto _ : state) root->broadcastMessage("ping");
  state.SetItemsProcessed(state.iterations() * 111);
}
BENCHMARK(BM_BroadcastMessage);

// find by name among N objects (half of them hidden); independent of N.
void BM_FindByName(benchmark::State& state) {
  const int n = int(state.range(0));
  setLogToStderr(false);
  World w;
  for (int i = 0; i < n; ++i) {
    GameObject* g = w.create("obj" + std::to_string(i));
    if (i % 2) g->setActive(false);
  }
  std::string names[4] = {"obj0", "obj" + std::to_string(n / 2), "obj" + std::to_string(n - 2), "missing"};
  int k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(w.find(names[k++ & 3]));
}
BENCHMARK(BM_FindByName)->Arg(1000)->Arg(100000);

}  // namespace
}  // namespace gp

namespace gpbench = gp;
GP_REGISTER_NS(gpbench, BenchTicker, "BenchTicker") { c.op("ping", &gp::BenchTicker::ping); }
