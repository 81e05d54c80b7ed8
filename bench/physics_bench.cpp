// A mission-sized physics step: one flying aircraft (compound of three boxes and a trigger),
// a 129 x 129 heightfield, 200 static boxes, 20 triggers and two ray casts per step.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/physics/heightfield.h"
#include "engine/physics/physics_world.h"

using namespace gp::phys;

// Builds the static world and the aircraft once, outside the timed loop, then times a 0.02 s step
// followed by a ray down and a ray ahead from the aircraft's new pose. The boxes end well below
// its flight height of 60, so on its way it meets only the row of triggers. The results go to
// DoNotOptimize so that the compiler cannot drop the queries.
static void BM_PhysicsMissionStep(benchmark::State& state) {
  PhysicsWorld w;
  ColliderDesc terrain;
  terrain.shape = Shape::terrain(makeHeightfield(129, 129, 8.0f, [](float x, float z) {
    return 10.0f * std::sin(x * 0.01f) * std::cos(z * 0.013f);
  }));
  terrain.pose.position = {-512, 0, -512};
  w.addCollider(terrain);
  for (int i = 0; i < 200; ++i) {
    ColliderDesc c;
    c.shape = Shape::box({3, 6, 3});
    // Fifteen boxes to a row: i = 31 is column 1 of row 2, so x = -416 and z = -352.
    c.pose.position = {-480.0f + 64.0f * (i % 15), 20.0f, -480.0f + 64.0f * (i / 15)};
    c.userId = 1000 + i;
    w.addCollider(c);
  }
  for (int i = 0; i < 20; ++i) {
    ColliderDesc t;
    t.shape = Shape::box({15, 15, 15});
    t.isTrigger = true;
    t.pose.position = {0, 60, -400.0f + 40.0f * i};
    t.userId = 2000 + i;
    w.addCollider(t);
  }
  BodyDesc d;
  d.pose.position = {0, 60, -450};
  d.useGravity = false;
  d.userId = 1;
  BodyId plane = w.addBody(d);
  auto part = [&](glm::vec3 half, glm::vec3 at, bool trigger) {
    ColliderDesc c;
    c.shape = Shape::box(half);
    c.body = plane;
    c.pose.position = at;
    c.isTrigger = trigger;
    w.addCollider(c);
  };
  part({0.6f, 0.6f, 3}, {0, 0, 0}, false);    // fuselage
  part({4, 0.1f, 0.8f}, {0, 0, 0.3f}, false);  // wing
  part({1.5f, 0.1f, 0.5f}, {0, 0.3f, -2.6f}, false);  // tail
  part({1, 1, 3.5f}, {0, 0, 0}, true);         // trigger hull
  w.setLinearVelocity(plane, {0, 0, 30});
  int steps = 0;
  for (auto _ : state) {
    // At speed 30 a step covers 0.6, so 1500 steps take the aircraft from z = -450 to about 450.
    if (++steps % 1500 == 0) w.setPose(plane, {{0, 60, -450}});  // fly the route again
    w.step(0.02f);
    Pose p = w.pose(plane);
    benchmark::DoNotOptimize(w.raycast(p.position, p.rotation * glm::vec3(0, -1, 0)));
    benchmark::DoNotOptimize(w.raycast(p.position, p.rotation * glm::vec3(0, 0, 1), 200.0f));
    benchmark::DoNotOptimize(w.events().size());
  }
}
BENCHMARK(BM_PhysicsMissionStep)->Unit(benchmark::kMicrosecond);
