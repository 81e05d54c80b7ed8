/*
 * Builds a repeatable demo scene on a given renderer: meshes are generated and uploaded, then
 * placed as items of a single view together with blob shadows, particles and a small UI. The seeds
 * are constants, so the same options and quality level give the same scene. Terrain step and
 * default water grid are taken from the renderer's quality level at build time, so set the quality
 * first; changing it later does not rebuild these meshes. The UI layout can be run again on its
 * own for a new window size, and the animation step only touches the view's time and the particle
 * heights.
 */
#include "engine/render/sample_scene.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/quality.h"

namespace gp::render {
namespace {
// Advances `s` on each call, wrapping modulo 2^32. The top 24 bits fit a float exactly, so the
// result stays below 1.
float rnd(std::uint32_t& s) {  // deterministic LCG in 0..1
  s = s * 1664525u + 1013904223u;
  return float(s >> 8) / float(1 << 24);
}
// Applied to a vertex from right to left: scale, then yaw about +y, then move, so `p` is neither
// scaled nor turned.
glm::mat4 at(const glm::vec3& p, float yawDeg = 0.f, float scale = 1.f) {
  return glm::scale(glm::rotate(glm::translate(glm::mat4(1.f), p), glm::radians(yawDeg), glm::vec3(0, 1, 0)),
                    glm::vec3(scale));
}
constexpr float kGround = 3.f;  // the island's plateau height (makeIslandHeights)
}  // namespace

SampleScene buildSampleScene(Renderer& r, const SampleSceneOptions& o, int width, int height) {
  SampleScene s;
  // Each uploaded id is also kept in s.meshes, which gives the scene's owner one list of what was
  // uploaded.
  auto add = [&](const MeshData& m) {
    MeshId id = r.uploadMesh(m);
    s.meshes.push_back(id);
    return id;
  };
  View& v = s.view;
  v.camera.position = {0.f, 40.f, -330.f};
  v.camera.rotation = glm::angleAxis(glm::radians(10.f), glm::vec3(1, 0, 0));
  v.camera.fovDegrees = 60.f;
  v.camera.farPlane = 3000.f;
  v.environment.fogStart = 400.f;
  v.environment.fogEnd = 2500.f;

  const float terrainSize = 1280.f;
  // At least 2 samples, because the cell size divides by n - 1.
  int n = std::max(o.terrainSamples, 2);
  // The flat radius of 330 m contains the 640 m runway, whose ends lie 320 m from the origin.
  auto heights = makeIslandHeights(n, terrainSize, 160.f, 42u, 330.f);
  const QualityLevel& q = quality(r.qualityLevel());
  for (const MeshData& chunk : makeTerrainChunks(heights, n, n, terrainSize / float(n - 1), 16, {}, q.terrainStep))
    v.items.push_back({add(chunk), glm::mat4(1.f), glm::vec4(1.f), 0, 0});
  MeshId water = add(makeWaterPlane(6000.f, o.waterGrid > 0 ? o.waterGrid : q.waterGrid));
  MeshId runway = add(makeRunway(640.f, 30.f, 9));
  v.items.push_back({water, glm::mat4(1.f), glm::vec4(1.f), 0, kWater});
  // Lifted 2 cm off the plateau so that the two surfaces do not flicker through each other.
  v.items.push_back({runway, at({0.f, kGround + 0.02f, 0.f}), glm::vec4(1.f), 0, 0});

  MeshId tree = add(makeTree(9.f, 1));
  MeshId house = add(makeBuilding({10.f, 7.f, 12.f}, {0.85f, 0.8f, 0.7f, 1.f}, false));
  MeshId hangar = add(makeHangar(30.f, 28.f, 14.f));
  MeshId tower = add(makeControlTower(24.f));
  MeshId ring = add(makeRing(6.f, 0.6f));
  MeshId box = add(makeRouteBox({30.f, 20.f, 4.f}, 0.6f));
  MeshId arrow = add(makeArrow(8.f));
  MeshId gull = add(makeSeagull());
  // Height of the nearest sample, with positions off the grid clamped to its edge and the sea
  // floor raised to 0. With n = 65 a cell is 20 m, so x = 100 gives column 5 + 32 = 37.
  auto groundAt = [&](float x, float z) {
    float cell = terrainSize / float(n - 1);
    int ix = std::clamp(int(std::lround(x / cell + (n - 1) * 0.5f)), 0, n - 1);
    int iz = std::clamp(int(std::lround(z / cell + (n - 1) * 0.5f)), 0, n - 1);
    return std::max(heights[size_t(iz) * n + ix], 0.f);
  };
  std::uint32_t seed = 7;
  for (int i = 0; i < o.props; ++i) {
    float x = (rnd(seed) - 0.5f) * 900.f, z = (rnd(seed) - 0.5f) * 900.f;
    // Pushes props outwards on their own side: x = 10 becomes 70 and x = -10 becomes -70.
    if (std::abs(x) < 40.f) x += x < 0 ? -60.f : 60.f;  // keep the runway clear
    MeshId m = i % 20 == 0 ? house : tree;
    v.items.push_back({m, at({x, groundAt(x, z), z}, rnd(seed) * 360.f, 0.8f + rnd(seed) * 0.6f), glm::vec4(1.f), 0, 0});
  }
  v.items.push_back({hangar, at({-70.f, kGround, -120.f}, 90.f), glm::vec4(1.f), 0, 0});
  v.items.push_back({tower, at({-70.f, kGround, 60.f}), glm::vec4(1.f), 0, 0});
  v.items.push_back({ring, at({0.f, 30.f, 250.f}), glm::vec4(1.f), 0, kUnlit});
  v.items.push_back({box, at({0.f, 25.f, 150.f}), {1.f, 1.f, 1.f, 0.6f}, 0, kTransparent | kUnlit});
  v.items.push_back({arrow, at({0.f, 12.f, 330.f}), glm::vec4(1.f), 0, kUnlit});
  v.items.push_back({gull, at({10.f, 50.f, -200.f}, 0.f, 3.f), glm::vec4(1.f), 0, 0});

  for (int a = 0; a < std::min(o.aircraft, kAircraftCount); ++a) {
    AircraftModel model = makeAircraft(a);
    MeshId body = add(model.body), gear = add(model.gear);
    MeshId prop = model.propeller.positions.empty() ? 0 : add(model.propeller);
    // Aircraft 0 stands on the runway; the others hang in a rising diagonal row, number 3 at (0,
    // 48, -60) with a yaw of 45 degrees.
    glm::vec3 pos = a == 0 ? glm::vec3(0.f, kGround + 1.2f, -280.f) : glm::vec3(-60.f + 20.f * a, 30.f + 6.f * a, -150.f + 30.f * a);
    glm::mat4 m = at(pos, a == 0 ? 0.f : 15.f * a);
    v.items.push_back({body, m, glm::vec4(1.f), 0, 0});
    v.items.push_back({gear, m, glm::vec4(1.f), 0, 0});
    // Hubs are in the body's frame, so the aircraft's matrix is applied after the hub offset.
    for (const glm::vec3& hub : model.propellerMounts)
      v.items.push_back({prop, m * glm::translate(glm::mat4(1.f), hub), glm::vec4(1.f), 0, 0});
    // All these positions lie within the flat radius, so the plateau height serves as ground.
    v.shadows.push_back({{pos.x, kGround, pos.z}, model.wingspan * 0.5f, 0.5f});
  }

  ParticleBatch smoke;
  for (int i = 0; i < o.particles; ++i) {
    // t runs from 0 to just under 1 along the trail; at 0.5 a puff has size 4 and alpha 0.25.
    float t = float(i) / std::max(o.particles, 1);
    smoke.particles.push_back({{-40.f + 8.f * std::sin(t * 20.f), 40.f + t * 30.f, -100.f + t * 200.f}, 2.f + 4.f * t,
                               {0.9f, 0.9f, 0.9f, 0.5f * (1.f - t)}});
  }
  v.particles.push_back(smoke);
  ParticleBatch sparks;
  sparks.additive = true;
  // Rows of ten, using integer division: spark 23 is in column 3 of row 2, at x = 23, y = 22.
  for (int i = 0; i < o.particles / 4; ++i)
    sparks.particles.push_back({{20.f + (i % 10), 20.f + float(i / 10), -120.f}, 1.f, {1.f, 0.6f, 0.2f, 0.8f}});
  v.particles.push_back(sparks);

  layoutSampleUi(s, width, height);
  return s;
}

// Clears the old items first, so repeated calls do not pile up. The panel follows the right and
// bottom edges: at 1280 x 720 it starts at (1100, 660), leaving a 20 pixel margin.
void layoutSampleUi(SampleScene& s, int w, int h) {
  s.ui.items.clear();
  s.marker = UiQuad{};
  s.marker.rect = {20.f, 20.f, 60.f, 40.f};
  s.marker.color = {1.f, 0.1f, 0.6f, 1.f};
  s.ui.add(s.marker);
  UiQuad panel;
  panel.rect = {float(w) - 180.f, float(h) - 60.f, 160.f, 40.f};
  panel.color = {0.f, 0.f, 0.f, 0.5f};
  s.ui.add(panel);
  UiQuad knob;
  knob.rect = {float(w) - 110.f, 30.f, 60.f, 60.f};
  knob.color = {0.2f, 0.9f, 0.3f, 0.8f};
  knob.rotationDegrees = 45.f;
  s.ui.add(knob);
  UiText cash;
  cash.text = "Cash 12500";
  cash.rect = panel.rect;
  cash.size = 22.f;
  cash.halign = HAlign::Center;
  cash.valign = VAlign::Middle;
  s.ui.add(cash);
}

// Each call adds to the current heights, at most 0.01 per particle, so the drift depends on how
// often it is called. Using z as phase keeps the smoke from moving as one block.
void animateSampleScene(SampleScene& s, float time) {
  s.view.environment.time = time;
  for (ParticleBatch& b : s.view.particles)
    for (Particle& p : b.particles) p.position.y += 0.01f * std::sin(time + p.position.z);
}

}  // namespace gp::render
