// Generated content: valid, small, deterministic, facing outward, and shaped as the game needs.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/render/meshgen.h"
#include "engine/render/renderer.h"

namespace gp::render {
namespace {

glm::vec3 centroid(const MeshData& m) {
  glm::vec3 c(0.f);
  for (auto& p : m.positions) c += p;
  return c / float(m.positions.size());
}
// Share of triangles whose formula normal points away from the mesh's centroid (1.0 for convex).
float outwardShare(const MeshData& m) {
  glm::vec3 c = centroid(m);
  int out = 0, n = 0;
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], d = m.positions[m.indices[i + 2]];
    out += glm::dot(glm::cross(b - a, d - a), (a + b + d) / 3.f - c) > 0;
    ++n;
  }
  return float(out) / float(n);
}
glm::vec3 extent(const MeshData& m) {
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (auto& p : m.positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
  return hi - lo;
}

TEST(MeshGen, EveryModelIsValidSmallAndMostlyOutwardFacing) {
  struct Case {
    const char* name;
    std::function<MeshData()> make;
    int maxTriangles;
    float minOutward;
  };
  const Case cases[] = {
      {"box", [] { return makeBox({1, 2, 3}); }, 12, 1.f},
      {"sphere", [] { return makeSphere(2.f); }, 400, 1.f},
      {"cylinder", [] { return makeCylinder(1.f, 3.f); }, 100, 1.f},
      {"tree", [] { return makeTree(8.f, 3); }, 100, 0.75f},
      {"building", [] { return makeBuilding({8, 6, 10}, glm::vec4(1), false); }, 100, 0.8f},
      {"hangar", [] { return makeHangar(30, 28, 14); }, 120, 0.8f},
      {"tower", [] { return makeControlTower(24); }, 120, 0.8f},
      {"ring", [] { return makeRing(5, 0.5f); }, 400, 0.6f},
      {"seagull", [] { return makeSeagull(); }, 120, 0.6f},
      {"arrow", [] { return makeArrow(6); }, 80, 0.8f},
      {"route box", [] { return makeRouteBox({30, 20, 4}, 0.5f); }, 200, 0.6f},
      {"runway", [] { return makeRunway(640, 30, 9); }, 800, 0.f},
      {"taxiway", [] { return makeTaxiway(300, 20); }, 16, 0.f},
      {"water", [] { return makeWaterPlane(100, 8); }, 128, 0.f},
  };
  for (const Case& c : cases) {
    MeshData m = c.make();
    EXPECT_EQ(validateMesh(m), "") << c.name;
    EXPECT_LE(triangleCount(m), c.maxTriangles) << c.name;
    EXPECT_GT(triangleCount(m), 0) << c.name;
    if (c.minOutward > 0) {
      EXPECT_GE(outwardShare(m), c.minOutward) << c.name;
    }
  }
}

TEST(MeshGen, FlatSurfacesFaceUp) {
  for (const MeshData& m : {makePlane(10, 10, 4), makeWaterPlane(50, 3), makeRunway(600, 30, 27), makeTaxiway(300, 20),
                            makeTerrain(std::vector<float>(9, 1.f), 3, 3, 10.f)})
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
      ASSERT_GT(glm::cross(b - a, c - a).y, 0.f) << "triangle " << i / 3;
    }
}

TEST(MeshGen, AircraftAreSevenDistinctModelsNoseAlongZ) {
  std::set<std::string> names;
  std::set<std::tuple<float, float, float>> colours;
  for (int n = 0; n < kAircraftCount; ++n) {
    AircraftModel a = makeAircraft(n);
    names.insert(a.name);
    colours.insert({a.mainColor.r, a.mainColor.g, a.mainColor.b});
    EXPECT_EQ(validateMesh(a.body), "") << a.name;
    EXPECT_EQ(validateMesh(a.gear), "") << a.name;
    EXPECT_LE(triangleCount(a.body), 500) << a.name;
    glm::vec3 e = extent(a.body);
    EXPECT_GT(e.x, e.y) << a.name << ": wings along x";
    EXPECT_GT(e.z, e.y) << a.name << ": fuselage along z";
    EXPECT_NEAR(e.x, a.wingspan, a.wingspan * 0.05f) << a.name;
    bool jet = a.name == "jet" || a.name == "fighter";
    EXPECT_EQ(a.propellerMounts.empty(), jet) << a.name;
    if (!jet) {
      EXPECT_EQ(validateMesh(a.propeller), "") << a.name;
      glm::vec3 pe = extent(a.propeller);
      EXPECT_LT(pe.z, 0.5f) << a.name << ": the propeller disc lies in x/y";
      for (const glm::vec3& hub : a.propellerMounts) EXPECT_GT(hub.z, 0.f) << a.name << ": propellers at the front";
    }
    float gearTop = -1e9f;
    for (auto& p : a.gear.positions) gearTop = std::max(gearTop, p.y);
    EXPECT_LT(gearTop, 0.f) << a.name << ": gear hangs below the body's origin";
  }
  EXPECT_EQ(names.size(), size_t(kAircraftCount));
  EXPECT_EQ(colours.size(), size_t(kAircraftCount));
  EXPECT_EQ(makeAircraft(99).name, makeAircraft(0).name) << "out-of-range numbers fall back to the trainer";
}

TEST(MeshGen, TerrainColoursFollowHeightAndIslandsAreRepeatable) {
  std::vector<float> h = {0.f, 10.f, 100.f, 200.f};
  MeshData t = makeTerrain(h, 2, 2, 5.f);
  TerrainColors tc;
  glm::vec4 expected[] = {tc.sand, tc.grass, tc.rock, tc.snow};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(t.colors[i].g / t.colors[i].r, expected[i].g / expected[i].r, 1e-4f) << "sample " << i;
    EXPECT_FLOAT_EQ(t.positions[i].y, h[i]);
  }
  EXPECT_EQ(makeTerrain({1.f, 2.f}, 2, 2, 1.f).positions.size(), 0u) << "a grid of the wrong size gives no mesh";

  auto a = makeIslandHeights(65, 1000.f, 120.f, 5u, 100.f), b = makeIslandHeights(65, 1000.f, 120.f, 5u, 100.f);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, makeIslandHeights(65, 1000.f, 120.f, 6u, 100.f));
  EXPECT_FLOAT_EQ(a[32 * 65 + 32], 3.f) << "plateau in the middle";
  EXPECT_LT(a[0], 0.f) << "corners under the sea";
  float peak = *std::max_element(a.begin(), a.end());
  EXPECT_GT(peak, 20.f);
}

}  // namespace
}  // namespace gp::render
