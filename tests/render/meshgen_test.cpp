// Generated content: valid, small, deterministic, facing outward, and shaped as the game needs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "engine/render/meshgen.h"
#include "engine/render/renderer.h"

namespace gp::render {
namespace {

// Builds generated meshes and judges them by their vertex and index arrays alone, without drawing
// anything. Three consecutive indices form a triangle, and the cross product of two of its edges
// gives the direction it faces. The helpers boil a mesh down to a mean point, a share of outward
// triangles or a bounding size, which the tests hold against limits. The terrain tests also
// compare meshes built from the same heights, so they depend on generation being repeatable down
// to the exact float.
glm::vec3 centroid(const MeshData& m) {
  glm::vec3 c(0.f);
  for (auto& p : m.positions) c += p;
  // This is the mean of the stored vertices, not of area or volume, so a corner stored once per
  // face weighs more. A mesh without vertices divides by zero and yields NaN.
  return c / float(m.positions.size());
}
// Share of triangles whose formula normal points away from the mesh's centroid (1.0 for convex).
float outwardShare(const MeshData& m) {
  glm::vec3 c = centroid(m);
  int out = 0, n = 0;
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], d = m.positions[m.indices[i + 2]];
    // The cross product is the triangle's normal by its winding, and the other vector runs from
    // the centroid to the triangle's middle. A positive dot product means they agree: on a box
    // around the origin, the face at x = 1 with normal +x counts 1. A triangle of zero area gives
    // 0 and counts as not outward.
    out += glm::dot(glm::cross(b - a, d - a), (a + b + d) / 3.f - c) > 0;
    ++n;
  }
  // Without triangles this is 0/0, a NaN, which fails the caller's comparison as well.
  return float(out) / float(n);
}
// Size of the bounding box along each axis. The bounds start inverted so that the first vertex
// replaces both; a mesh without vertices therefore returns -2e9 on each axis.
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
    // Lowest accepted outward share. It is 1 for convex shapes, lower where parts of a model may
    // face its middle, and 0 to skip the check.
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
    // In a flat mesh the centroid lies in the plane of the triangles, so the dot product is about
    // zero and its sign says nothing. FlatSurfacesFaceUp covers such meshes instead.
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
      // Looking at y alone lets sloping ground pass; what fails is a triangle that is vertical,
      // degenerate or wound the wrong way.
      ASSERT_GT(glm::cross(b - a, c - a).y, 0.f) << "triangle " << i / 3;
    }
}

TEST(MeshGen, AircraftAreSevenDistinctModelsNoseAlongZ) {
  // Sets drop duplicates, so two aircraft sharing a name or a colour leave a set smaller than
  // kAircraftCount at the end.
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
    // The mesh and the stated wingspan may differ by 5%: a span of 10 accepts a width from 9.5 to
    // 10.5.
    EXPECT_NEAR(e.x, a.wingspan, a.wingspan * 0.05f) << a.name;
    // These two names must have no propeller mounts and the others at least one. A new model
    // without propellers has to be added here.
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
  // One height for each colour band, in the order of the expected colours below.
  std::vector<float> h = {0.f, 10.f, 100.f, 200.f};
  MeshData t = makeTerrain(h, 2, 2, 5.f);
  TerrainColors tc;
  glm::vec4 expected[] = {tc.sand, tc.grass, tc.rock, tc.snow};
  for (int i = 0; i < 4; ++i) {
    // The ratio of green to red is compared because a brightness factor common to both channels
    // cancels out of it.
    EXPECT_NEAR(t.colors[i].g / t.colors[i].r, expected[i].g / expected[i].r, 1e-4f) << "sample " << i;
    EXPECT_FLOAT_EQ(t.positions[i].y, h[i]);
  }
  EXPECT_EQ(makeTerrain({1.f, 2.f}, 2, 2, 1.f).positions.size(), 0u) << "a grid of the wrong size gives no mesh";

  auto a = makeIslandHeights(65, 1000.f, 120.f, 5u, 100.f), b = makeIslandHeights(65, 1000.f, 120.f, 5u, 100.f);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, makeIslandHeights(65, 1000.f, 120.f, 6u, 100.f));
  // Row 32, column 32 of a 65 by 65 grid has 32 cells on either side, so it is the exact middle
  // sample.
  EXPECT_FLOAT_EQ(a[32 * 65 + 32], 3.f) << "plateau in the middle";
  EXPECT_LT(a[0], 0.f) << "corners under the sea";
  float peak = *std::max_element(a.begin(), a.end());
  EXPECT_GT(peak, 20.f);
}

// A distant chunk keeps fewer samples inside and all of its border's, so it meets a full-detail
// neighbour without a crack: the same border vertices (positions, normals, colours), the chunk's
// whole area covered once by triangles facing up. A chunk the coarser step does not divide is empty.
TEST(MeshGen, CoarseTerrainChunksKeepTheirBordersAndCoverTheirArea) {
  const int n = 45;  // 44 cells: chunks of 16, 16 and 12
  std::vector<float> h = makeIslandHeights(n, 1000.f, 150.f, 3u, 0.f);
  const float cell = 25.f;
  auto onBorder = [](const glm::vec3& p, const glm::vec3& lo, const glm::vec3& hi) {
    return p.x == lo.x || p.x == hi.x || p.z == lo.z || p.z == hi.z;
  };
  // Vertices match only if all nine floats are equal, since even a tiny difference could open a
  // crack or show a seam. Alpha is not compared.
  auto key = [](const MeshData& m, size_t i) {
    const glm::vec3 &p = m.positions[i], &q = m.normals[i];
    const glm::vec4& c = m.colors[i];
    return std::vector<float>{p.x, p.y, p.z, q.x, q.y, q.z, c.r, c.g, c.b};
  };
  for (auto [step, coarsen] : {std::pair{1, 2}, {1, 4}, {2, 2}, {2, 4}}) {
    SCOPED_TRACE(::testing::Message() << "step " << step << ", coarsen " << coarsen);
    std::vector<MeshData> fine = makeTerrainChunks(h, n, n, cell, 16, {}, step),
                          coarse = makeTerrainChunks(h, n, n, cell, 16, {}, step, coarsen);
    ASSERT_EQ(fine.size(), 9u);
    ASSERT_EQ(coarse.size(), 9u);
    for (size_t c = 0; c < 9; ++c) {
      // Chunks 0, 1, 3 and 4 are 16 by 16 cells; the other five have a side of 12. Step 2 with
      // coarsen 4 gives 8, which divides 16 but not 12, so those five must be empty. The other
      // pairs give 2 or 4 and fit everywhere.
      const bool fits = (c % 3 != 2 && c < 6) || 12 % (step * coarsen) == 0;  // the last column and row: 12 cells
      if (!fits) {
        EXPECT_TRUE(coarse[c].indices.empty()) << "chunk " << c;
        continue;
      }
      ASSERT_FALSE(coarse[c].indices.empty()) << "chunk " << c;
      EXPECT_LT(coarse[c].indices.size(), fine[c].indices.size()) << "chunk " << c;
      glm::vec3 lo(1e9f), hi(-1e9f);
      // The bounds come from the fine chunk and serve both meshes, so a coarse chunk that shrank
      // would lose its border vertices here.
      for (auto& p : fine[c].positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
      std::set<std::vector<float>> fineBorder, coarseBorder;
      for (size_t i = 0; i < fine[c].positions.size(); ++i)
        if (onBorder(fine[c].positions[i], lo, hi)) fineBorder.insert(key(fine[c], i));
      for (size_t i = 0; i < coarse[c].positions.size(); ++i)
        if (onBorder(coarse[c].positions[i], lo, hi)) coarseBorder.insert(key(coarse[c], i));
      EXPECT_EQ(coarseBorder, fineBorder) << "chunk " << c;
      float area = 0;
      int down = 0;
      for (size_t i = 0; i < coarse[c].indices.size(); i += 3) {
        const glm::vec3 &a = coarse[c].positions[coarse[c].indices[i]], &b = coarse[c].positions[coarse[c].indices[i + 1]],
                        &d = coarse[c].positions[coarse[c].indices[i + 2]];
        // The y part is twice the signed area seen from above: half a 25 m cell gives 625, which
        // is 312.5 square metres once halved.
        const float up = glm::cross(b - a, d - a).y;
        down += up <= 0;
        area += std::abs(up) * 0.5f;
      }
      EXPECT_EQ(down, 0) << "chunk " << c;
      // A hole lowers the sum and an overlap raises it. A full chunk spans 16 x 25 = 400 m a side,
      // so its triangles must add up to 160000.
      EXPECT_NEAR(area, (hi.x - lo.x) * (hi.z - lo.z), 1.f) << "chunk " << c;
    }
  }
}

}  // namespace
}  // namespace gp::render
