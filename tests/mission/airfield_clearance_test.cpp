// The ground round each generated runway: in the first three missions a runway wide enough for a
// slow aircraft's turning circle and 60 m of flat grass all round it (no water, nothing standing,
// no slope); the later ones may keep their narrow runway and water ditch, and then their landing
// panel says so.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/progress/keys.h"
#include "game/scenery/papi.h"
#include "tests/support/fixture.h"

namespace gp::test {
namespace {

struct Field {
  float length = 0, width = 0;
};

// The runway's size from its surface mesh ("runway:LENGTH:WIDTH").
Field runwayOf(World& world) {
  Field f;
  GameObject* surface = world.findAny("Runway") ? world.findAny("Runway")->find("surface") : nullptr;
  if (!surface || !surface->get<MeshRenderer>()) return f;
  std::sscanf(surface->get<MeshRenderer>()->mesh.c_str(), "runway:%f:%f", &f.length, &f.width);
  return f;
}

// What a ray from high above meets at (x, z): its tag and its height.
struct Below {
  bool hit = false;
  bool water = false;
  float y = 0;
  std::string name;
};

bool aircraft(const GameObject* g) {
  for (; g; g = g->parent())
    if (g->compareTag("Player")) return true;
  return false;
}

// The aircraft waiting at the start are not part of the ground.
Below below(World& world, float x, float z) {
  Below b;
  for (const RaycastHit& hit : Physics(world).raycastAll(Vec3(x, 300, z), Vec3(0, -1, 0), 400)) {
    if (!hit.gameObject || aircraft(hit.gameObject)) continue;
    b.hit = true;
    b.water = hit.gameObject->compareTag("Water");
    b.y = hit.point.y;
    b.name = hit.gameObject->name();
    break;
  }
  return b;
}

// A mission scene loaded with its colliders in the physics world, play begun.
struct LoadedMission {
  Fixture f{RunSetup{.physics = true}};
  explicit LoadedMission(int mission) {
    Settings::SetInt(keys::level_played, 6);  // every mission already paid
    f.world->scenes().loadScene(mission + 1);
    f.step();
  }
};

class AirfieldClearance : public ::testing::TestWithParam<int> {};

TEST_P(AirfieldClearance, FirstMissionsHaveAWideRunwayInFlatGrass) {
  const int mission = GetParam();
  LoadedMission m(mission);
  Fixture& f = m.f;
  const Field rw = runwayOf(*f.world);
  ASSERT_GT(rw.length, 0) << "the runway's surface";
  EXPECT_GE(rw.width, 70.0f) << "room for a slow aircraft's turning circle";
  GameObject* zone = f.world->findAny("LandingZone");
  ASSERT_NE(zone, nullptr);
  EXPECT_GE(zone->get<BoxCollider>()->size.x, rw.width - 1) << "the zone spans the wide runway";
  EXPECT_EQ(f.world->findAny("Ditch"), nullptr);

  // Every 5 m over the runway and 60 m beyond each edge and end: level ground at the runway's
  // height, no water and nothing standing on it.
  const float grass = 60, step = 5;
  int bad = 0;
  for (float x = -rw.width / 2 - grass; x <= rw.width / 2 + grass; x += step) {
    for (float z = -rw.length / 2 - grass; z <= rw.length / 2 + grass; z += step) {
      const Below b = below(*f.world, x, z);
      const bool ok = b.hit && !b.water && std::fabs(b.y) < 0.3f;
      if (!ok && ++bad <= 5)
        ADD_FAILURE() << "mission " << mission << " at (" << x << ", " << z << "): "
                      << (!b.hit ? "nothing" : b.water ? "water" : b.name + " at " + std::to_string(b.y));
    }
  }
  EXPECT_EQ(bad, 0);
}

INSTANTIATE_TEST_SUITE_P(Missions1To3, AirfieldClearance, ::testing::Values(1, 2, 3));

// The later missions keep a narrow runway (and the ground starts a water ditch beside it): their
// landing panel, shown on the approach, says so.
TEST(AirfieldClearanceLater, HarderFieldsAreAnnouncedInTheLandingPanel) {
  for (int mission = 4; mission <= 6; ++mission) {
    LoadedMission m(mission);
    Fixture& f = m.f;
    const bool ditch = f.world->findAny("Ditch") != nullptr;
    GameObject* panel = f.world->findAny("LandingPanel");
    ASSERT_NE(panel, nullptr);
    GameObject* warning = panel->find("landing_hard");
    ASSERT_NE(warning, nullptr) << "mission " << mission;
    EXPECT_TRUE(warning->activeSelf()) << "mission " << mission;
    EXPECT_LT(runwayOf(*f.world).width, 70.0f);
    EXPECT_EQ(warning->get<Text>()->text().find("water") != std::string::npos, ditch) << "mission " << mission;
  }
}

// Every mission's approach: the PAPI beside the touchdown point reads two white and two red to a
// viewer on a 3 degree path down the centre line, all white high, all red low, and nothing from
// the far side; the approach lights stand on that centre line before the runway.
TEST(ApproachCues, ReadFromTheApproachOfEveryMission) {
  for (int mission = 1; mission <= 6; ++mission) {
    LoadedMission m(mission);
    Fixture& f = m.f;
    GameObject* zone = f.world->findAny("LandingZone");
    GameObject* papiObj = f.world->findAny("PAPI");
    ASSERT_NE(papiObj, nullptr) << "mission " << mission;
    auto* papi = papiObj->get<PAPI_lights>();
    ASSERT_EQ(papi->lights.size(), 4u);
    const Vec3 at = papiObj->transform().position();
    // The approach comes from where the lights face; the zone lies ahead of it.
    const Vec3 back = glm::normalize(Vec3(papiObj->transform().forward().x, 0, papiObj->transform().forward().z));
    EXPECT_LT(glm::dot(zone->transform().position() - at, back), 0) << "facing the approach, mission " << mission;
    EXPECT_GT(std::fabs(at.x), 10.0f) << "beside the runway";
    auto reading = [&](float degrees, float dist) {
      Vec3 viewer(0, at.y + dist * std::tan(glm::radians(degrees)), at.z + back.z * dist);
      papi->showFor(viewer);
      std::string s;
      for (GameObject* u : papi->lights) {
        const Color c = u->get<MeshRenderer>()->color;
        s += c == papi->white ? 'W' : c == papi->red ? 'R' : '-';
      }
      return s;
    };
    EXPECT_EQ(reading(3, 400), "RRWW") << "mission " << mission;
    EXPECT_EQ(reading(6, 400), "WWWW") << "mission " << mission;
    EXPECT_EQ(reading(1, 400), "RRRR") << "mission " << mission;
    EXPECT_EQ(reading(3, -400), "----") << "mission " << mission;
    // The approach lights: on the centre line (the runway is centred on the origin), before the
    // threshold, none on the runway.
    GameObject* cues = f.world->findAny("ApproachCues");
    ASSERT_NE(cues, nullptr);
    int bars = 0;
    for (GameObject* c : cues->children()) {
      if (c == papiObj) continue;
      ++bars;
      const Vec3 p = c->transform().position();
      EXPECT_FLOAT_EQ(p.x, 0);
      EXPECT_GT(glm::dot(p, back), runwayOf(*f.world).length / 2) << c->name() << ", mission " << mission;
    }
    EXPECT_GE(bars, 8);
  }
}

}  // namespace
}  // namespace gp::test
