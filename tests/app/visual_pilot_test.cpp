// --pilot visual: what it sees is what the frame draws (in front, on the screen, in sight,
// nearer than the fog and the far plane), and from that alone it lands the real missions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/visual_pilot.h"
#include "engine/physics/physics_system.h"
#include "tests/app/run_binary.h"
#include "tests/support/fixture.h"

namespace gp {
namespace {
using nlohmann::json;

// Builds small scenes from JSON text and asks a pilot what it sees in them. A test calls scene()
// first and then gatesSeen(), or see() on the world directly.
class SightFixture : public test::Fixture {
 public:
  // Physics is on because the line of sight is stopped by colliders, such as the hill in the first
  // test.
  SightFixture() : Fixture(RunSetup{.physics = true}) {}
  // A camera at the origin looking north (+z) over a scene of gates; `extra` objects join it.
  void scene(const std::string& extra, float fogEnd = 1500, float farClip = 2000) {
    json s = json::parse(R"({"name":"Sight","objects":[
        {"name":"cam","components":[{"type":"Camera"}]},
        {"name":"env","components":[{"type":"Environment"}]}]})");
    // The camera is object 0 and the environment object 1, so these two lines depend on the order
    // in the text above.
    s["objects"][0]["components"][0]["fields"]["farClip"] = farClip;
    s["objects"][1]["components"][0]["fields"]["fogEnd"] = fogEnd;
    // The brackets turn the text into an array, so `extra` holds objects separated by commas, with
    // none at the end. Empty text adds nothing.
    for (const json& o : json::parse("[" + extra + "]")) s["objects"].push_back(o);
    load(s);
    step();
  }
  // Pastes the name into the JSON unescaped, so it must not contain quotes or backslashes.
  // Position is in metres, with z pointing away from the camera.
  static std::string gate(const std::string& name, float x, float y, float z, bool active = true) {
    return R"({"name":")" + name + R"(","active":)" + (active ? "true" : "false") + R"(,"position":[)" +
           std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) +
           R"(],"components":[{"type":"MeshRenderer","fields":{"mesh":"gate:44:30:3"}}]})";
  }
  // A sighting carries only an object's id, so names are found by comparing ids with the world's
  // root objects; a gate nested under another object would not be listed. The noise argument is 0,
  // and sorting makes the result independent of the order of sighting.
  std::vector<std::string> gatesSeen() {
    VisualPilot pilot(1);
    std::vector<std::string> names;
    for (const Sight::Thing& t : pilot.see(*world, 0).gates)
      for (GameObject* root : world->roots())
        if (root->id() == t.id) names.push_back(root->name());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST(VisualPilotSight, SeesOnlyWhatIsDrawnInViewAndInSight) {
  // "behind" has a negative z, and "beside" is 600 m across at only 60 m ahead, about 84 degrees
  // off the camera's axis. "in_the_fog" at 1600 m is past the fog's end at 1500 m, though nearer
  // than the far plane at 2000 m.
  SightFixture f;
  f.scene(SightFixture::gate("ahead", 0, 0, 200) + "," + SightFixture::gate("behind", 0, 0, -200) + "," +
          SightFixture::gate("beside", 600, 0, 60) + "," + SightFixture::gate("hidden", 0, 0, 700) + "," +
          SightFixture::gate("switched_off", 20, 0, 300, false) + "," + SightFixture::gate("in_the_fog", -100, 0, 1600) +
          // A hill between the eye and "hidden": solid, so the line of sight stops at it.
          R"(,{"name":"hill","position":[0,0,450],"components":[{"type":"BoxCollider","fields":{"size":[300,300,20]}}]})");
  EXPECT_EQ(f.gatesSeen(), std::vector<std::string>{"ahead"});
}

// One gate at 1200 m, under three pairs of limits. It is seen when both lie beyond it, and lost as
// soon as either is nearer: the far plane at 1000 m or the fog's end at 900 m.
TEST(VisualPilotSight, TheFarPlaneAndTheFogEndTheView) {
  struct Case {
    float fogEnd, farClip;
    bool seen;
  } cases[] = {{1500, 2000, true}, {1500, 1000, false}, {900, 2000, false}};
  for (const Case& c : cases) {
    SightFixture f;
    f.scene(SightFixture::gate("far", 0, 0, 1200), c.fogEnd, c.farClip);
    EXPECT_EQ(!f.gatesSeen().empty(), c.seen) << "fog " << c.fogEnd << ", far plane " << c.farClip;
  }
}

TEST(VisualPilotSight, JudgesWhereAThingIsFromItsSizeOnTheScreen) {
  SightFixture f;
  f.scene(SightFixture::gate("ahead", 120, 40, 600));
  VisualPilot pilot(1);
  const Sight s = pilot.see(*f.world, 0);
  // ASSERT, because the next lines index the first gate and would read outside an empty vector.
  ASSERT_EQ(s.gates.size(), 1u);
  // The gate's middle: its frame stands on the object's origin, 30 m tall.
  const Vec3 seen = s.gates[0].position;
  // Without noise the estimate may be off by 6 m sideways and 20 m in depth; depth gets more room
  // since it is judged from the apparent size.
  EXPECT_NEAR(seen.x, 120, 6);
  EXPECT_NEAR(seen.z, 600, 20);
  EXPECT_GT(seen.y, 40) << "above its foot";
  // With noise the judgement scatters, but stays near.
  const Sight noisy = pilot.see(*f.world, 1);
  ASSERT_EQ(noisy.gates.size(), 1u);
  // The allowed scatter is 15 percent of the distance, 90 m either way at 600 m.
  EXPECT_NEAR(noisy.gates[0].position.z, seen.z, 0.15f * 600);
  // Guards against a noise argument that is ignored: the depth check above would pass for an
  // unchanged position too.
  EXPECT_NE(noisy.gates[0].position, seen);
}

TEST(VisualPilotSight, ReadsThePapiAndTheApproachLights) {
  SightFixture f;
  // A box 300 m ahead, with its colour given as JSON text. Only name, place across, colour and the
  // active flag differ, so what is counted must follow from those.
  auto unit = [](const char* name, float x, const char* colour, bool active = true) {
    return std::string(R"({"name":")") + name + R"(","active":)" + (active ? "true" : "false") + R"(,"position":[)" +
           std::to_string(x) + R"(,0,300],"scale":[5,2,1],"components":[{"type":"MeshRenderer","fields":{"mesh":"box","color":)" +
           colour + "}}]}";
  };
  // Two white units, one red, one dark, and a white one that is inactive. Lit are the two white
  // and the red, so 3, of which 2 are white; if the inactive unit counted, the results would be 4
  // and 3. The two bars have the same name and mesh, but only the first is a child of an approach_
  // object.
  f.scene(unit("papi_0", 20, "[1,1,0.94,1]") + "," + unit("papi_1", 28, "[1,1,0.94,1]") + "," +
          unit("papi_2", 36, "[1,0.1,0.06,1]") + "," + unit("papi_3", 44, "[0.12,0.12,0.12,1]") + "," +
          unit("papi_hidden", 52, "[1,1,0.94,1]", false) +
          R"(,{"name":"approach_0","position":[0,2,200],"children":[{"name":"bar","scale":[10,1,2],
              "components":[{"type":"MeshRenderer","fields":{"mesh":"box"}}]}]},
             {"name":"bar","position":[0,2,220],"components":[{"type":"MeshRenderer","fields":{"mesh":"box"}}]})");
  VisualPilot pilot(1);
  const Sight s = pilot.see(*f.world, 0);
  EXPECT_EQ(s.papiLit, 3) << "the dark unit is seen from behind";
  EXPECT_EQ(s.papiWhite, 2);
  EXPECT_EQ(s.approachLights.size(), 1u) << "a bar is an approach light only under its post";
}

// The proof on the real scenes, small enough for CI: missions 1 and 4 with aircraft 0, three
// seeds each; landed with at least half of the collectibles.
class VisualPilotFlies : public ::testing::TestWithParam<std::pair<int, int>> {};

// Flies a whole mission in the binary and reads the result from the pilot's summary line, so the
// wording of that line is part of what is tested.
TEST_P(VisualPilotFlies, LandsWithHalfTheCollectibles) {
  const auto [mission, seed] = GetParam();
  test::TempDir d;
  // Scene numbers run one ahead of mission numbers, so mission 4 is started with --scene 5. The
  // limit of 600 seconds ends a flight that never lands.
  auto r = test::runGame({"--headless", "--scene", std::to_string(mission + 1), "--aircraft", "0", "--pilot", "visual",
                          "--seed", std::to_string(seed), "--seconds", "600", "--data-dir", d.path});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string head = "Visual pilot: mission " + std::to_string(mission) + " aircraft 0 seed " + std::to_string(seed) + ": ";
  const size_t at = r.output.find(head);
  ASSERT_NE(at, std::string::npos) << r.output;
  // Cuts out just the summary line, so the searches below cannot match text elsewhere in the
  // output.
  const std::string line = r.output.substr(at, r.output.find('\n', at) - at);
  EXPECT_EQ(line.compare(head.size(), 7, "landed,"), 0) << line;
  const size_t c = line.find("collectibles ");
  ASSERT_NE(c, std::string::npos) << line;
  int taken = 0, held = 0;
  ASSERT_EQ(std::sscanf(line.c_str() + c, "collectibles %d/%d", &taken, &held), 2) << line;
  // Without this check a count of 0/0 would pass the next one.
  EXPECT_GT(held, 0) << line;
  // Doubling the count avoids integer division, which would round the half down: with 7 held, 4
  // must be taken, not 3.
  EXPECT_GE(2 * taken, held) << line;
}

INSTANTIATE_TEST_SUITE_P(MissionsOneAndFour, VisualPilotFlies,
                         ::testing::Values(std::pair{1, 1}, std::pair{1, 2}, std::pair{1, 3}, std::pair{4, 1},
                                           std::pair{4, 2}, std::pair{4, 3}),
                         [](const auto& info) {
                           // Gives names such as Mission4Seed2. gtest accepts only letters, digits
                           // and underscores here, and each name must be unique.
                           return "Mission" + std::to_string(info.param.first) + "Seed" +
                                  std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace gp
