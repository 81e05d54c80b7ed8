// The six generated mission scenes: they load without a missing clip, mesh or texture, and keep
// the scene rules the mission components rely on (starts clear of triggers and inside the area,
// ground and air starts, ground under every point of the area, indices, disabled controllers),
// and set the fields the components use: the low-fuel warning, the aircraft's shadow, the chase
// camera outside the aircraft, the gear button's first face.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/headless_backend.h"
#include "engine/core/resources.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/render/components.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "game/cameras/follow_cameras.h"
#include "game/flight/aircraft_handle.h"
#include "game/flight/heli_controller.h"
#include "game/common/mission_state.h"
#include "game/store/store_manager.h"
#include "game/frontend/audio_settings.h"
#include "game/mission/collision_detect.h"
#include "game/mission/game_manager.h"
#include "game/mission/plane_activator.h"
#include "game/progress/keys.h"
#include "tests/support/fixture.h"

namespace gp::test {
namespace {

struct MissionCase {
  int buildIndex;
  bool airStart;
  bool timed;
  bool birdStrike;
};

bool under(const GameObject* g, const GameObject* root) {
  for (; g; g = g->parent())
    if (g == root) return true;
  return false;
}

const MissionCase kMissions[] = {
    {2, false, false, false}, {3, true, false, false}, {4, false, true, false},
    {5, false, false, true},  {6, true, true, false},  {7, false, false, false},
};

class MissionContent : public ::testing::TestWithParam<MissionCase> {
 protected:
  void SetUp() override {
    sink = addLogSink([this](std::string_view l) { lines.emplace_back(l); });
    Settings::SetInt(keys::level_played, 6);  // every mission already paid: play begins
  }
  void TearDown() override { removeLogSink(sink); }

  template <class T>
  std::vector<T*> all() {
    std::vector<T*> out;
    for (GameObject* root : f.world->roots())
      for (T* c : root->getAllInChildren<T>(true)) out.push_back(c);
    return out;
  }
  // The aircraft start positions (all seven start together).
  std::vector<GameObject*> aircraft() { return Game_Manager::instance(*f.world)->Player_Collection; }
  static bool insideBox(const BoxCollider& b, const Vec3& p) {
    Vec3 local = b.transform().inverseTransformPoint(p) - b.center;
    return std::fabs(local.x) <= b.size.x / 2 && std::fabs(local.y) <= b.size.y / 2 &&
           std::fabs(local.z) <= b.size.z / 2;
  }

  Fixture f{RunSetup{.physics = true}};
  std::vector<std::string> lines;
  int sink = 0;
};

TEST_P(MissionContent, LoadsWithEveryAssetAndControllersDisabled) {
  const MissionCase& c = GetParam();
  ASSERT_NO_THROW(f.world->scenes().loadScene(c.buildIndex));
  ASSERT_NE(Game_Manager::instance(*f.world), nullptr);
  EXPECT_EQ(Game_Manager::instance(*f.world)->current_Level, c.buildIndex);
  EXPECT_EQ(Game_Manager::instance(*f.world)->isSegull_level, c.birdStrike);
  ASSERT_NE(plane_activator::instance(*f.world), nullptr);
  EXPECT_EQ(plane_activator::instance(*f.world)->isTime_Based, c.timed);
  ASSERT_EQ(aircraft().size(), 7u);
  for (GameObject* a : aircraft()) {
    ASSERT_NE(a, nullptr);
    auto* h = a->get<HeliController>();
    ASSERT_NE(h, nullptr) << a->name();
    EXPECT_FALSE(h->enabled()) << a->name() << " starts disabled";
  }


  // Every mesh and texture resolves, including those of hidden objects.
  auto renderer = render::createHeadlessRenderer();
  SceneRenderer scene(*renderer);
  for (MeshRenderer* m : all<MeshRenderer>()) {
    render::MeshData data;
    EXPECT_TRUE(SceneRenderer::meshData(m->mesh, &m->gameObject(), data)) << m->gameObject().name() << ": " << m->mesh;
  }
  for (Image* i : all<Image>()) scene.texture(i->sprite);
  for (SpriteRenderer* s : all<SpriteRenderer>()) scene.texture(s->sprite);
  for (ScreenImage* s : all<ScreenImage>()) scene.texture(s->texture);

  f.stepSeconds(3);
  scene.draw(*f.world, 1280, 720);

  // Every clip an Animation names is there once its object wakes (hidden ones are shown here);
  // the control panel has the two the manager plays.
  for (Animation* anim : all<Animation>())
    for (GameObject* g = &anim->gameObject(); g; g = g->parent()) g->setActive(true);
  for (Animation* anim : all<Animation>())
    for (const std::string& n : anim->clipNames) EXPECT_TRUE(anim->has(n)) << anim->gameObject().name() << ": " << n;
  Animation* panel = f.world->findAny("gamePlay")->get<Animation>();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->has("game_play"));
  EXPECT_TRUE(panel->has("throttle_slide"));
  panel->play("game_play");
  panel->play("throttle_slide");
  f.step();
  for (const std::string& l : lines)
    for (const char* bad : {"not loaded", "has no clip", "No mesh", "No texture", "physics:"})
      EXPECT_EQ(l.find(bad), std::string::npos) << l;
}

TEST_P(MissionContent, StartsKeepTheSceneRules) {
  const MissionCase& c = GetParam();
  f.world->scenes().loadScene(c.buildIndex);
  GameObject* first = aircraft()[0];
  const Vec3 start = first->transform().position();
  std::vector<Vec3> starts;
  for (GameObject* a : aircraft()) starts.push_back(a->transform().position());
  const float throttle = first->get<HeliController>()->Throttle->value();
  f.step();  // the physics world holds the colliders from here
  auto* heli = first->get<HeliController>();
  ASSERT_NE(heli->center_object, nullptr);
  ASSERT_NE(heli->Throttle, nullptr);
  EXPECT_EQ(heli->isFly, c.airStart);
  const float area = float(heli->boundry_val);
  EXPECT_GE(area, 1000.0f) << "a generous mission area";
  const Vec3 centre = heli->center_object->transform().position();
  EXPECT_LT(glm::length(Vec2(start.x - centre.x, start.z - centre.z)), area * 0.9f) << "start inside the area";

  if (c.airStart) {
    EXPECT_GT(start.y, 2.3f);
    EXPECT_GE(throttle, 0.4f);
  } else {
    EXPECT_FLOAT_EQ(start.y, 2.0f);
    RaycastHit hit;
    // From just below the aircraft's own boxes (1.6 high): ground, and a gap to it.
    ASSERT_TRUE(Physics(*f.world).raycast(start - Vec3(0, 0.81f, 0), Vec3(0, -1, 0), &hit, 10));
    EXPECT_TRUE(hit.gameObject->compareTag("Environment")) << "a ground start stands over ground";
    EXPECT_GT(hit.distance, 0.5f) << "and touches nothing";
  }

  // Clear of the landing zone, the route boxes and the landing instructions.
  int triggers = 0;
  for (BoxCollider* b : all<BoxCollider>()) {
    GameObject& g = b->gameObject();
    bool rule = g.compareTag("landstay") || g.compareTag("box_Trig") || g.getByName("landingdetect");
    if (!rule) continue;
    ++triggers;
    for (const Vec3& p : starts) EXPECT_FALSE(insideBox(*b, p)) << g.name();
    if (g.compareTag("landstay")) {
      EXPECT_LE(b->transform().position().y + b->size.y / 2, 3.5f) << "zone up to y 3";
    }
  }
  EXPECT_GE(triggers, 4) << "landing zone, instructions and route boxes";
  for (const Vec3& p : starts) EXPECT_EQ(p, start) << "the seven aircraft start together";

  // Ground or sea under every point of the mission area (a 150 m grid).
  int misses = 0;
  for (float x = -area; x <= area; x += 150) {
    for (float z = -area; z <= area; z += 150) {
      if (x * x + z * z > area * area) continue;
      RaycastHit hit;
      Vec3 from(centre.x + x, 600, centre.z + z);
      bool ok = Physics(*f.world).raycast(from, Vec3(0, -1, 0), &hit) && hit.gameObject &&
                (hit.gameObject->compareTag("Environment") || hit.gameObject->compareTag("Water"));
      if (!ok && ++misses < 5) ADD_FAILURE() << "nothing tagged under " << from.x << ", " << from.z;
    }
  }
  EXPECT_EQ(misses, 0);
}

TEST_P(MissionContent, SetsTheFieldsTheComponentsUse) {
  const MissionCase& c = GetParam();
  f.world->scenes().loadScene(c.buildIndex);
  f.step();
  auto renderer = render::createHeadlessRenderer();
  SceneRenderer scene(*renderer);

  // The low-fuel warning: looping from the start, muted until the offer.
  AudioSource* warning = Game_Manager::instance(*f.world)->fuel_audio;
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->clip, "fuel_warning");
  EXPECT_TRUE(warning->loop);
  EXPECT_TRUE(warning->mute);
  EXPECT_TRUE(warning->playOnAwake);

  for (GameObject* a : aircraft()) {
    SCOPED_TRACE(a->name());
    auto* crash = a->get<collisionDetect>();
    ASSERT_NE(crash, nullptr);
    // The crash hides the aircraft's one shadow.
    ASSERT_NE(crash->plane_Shadow, nullptr);
    EXPECT_TRUE(under(crash->plane_Shadow, a));
    EXPECT_NE(crash->plane_Shadow->get<BlobShadow>(), nullptr);
    for (MeshRenderer* m : a->getAllInChildren<MeshRenderer>(true)) EXPECT_FALSE(m->castShadow) << m->gameObject().name();
    // The chase camera eases behind the aircraft from outside its hierarchy; the crash stops it.
    auto* heli = a->get<HeliController>();
    ASSERT_GE(heli->All_camera.size(), 5u);
    GameObject& chase = heli->All_camera[0]->gameObject();
    ASSERT_NE(chase.get<SmoothFollowCSharp>(), nullptr);
    EXPECT_EQ(chase.get<SmoothFollowCSharp>()->target, aircraft()[0]) << "the chosen aircraft";
    EXPECT_TRUE(chase.compareTag("MainCamera"));
    EXPECT_FALSE(under(&chase, a)) << "a child is carried before it eases";
    EXPECT_EQ(crash->sF, &chase);
  }

  // The gear button's first face is the gear the flown aircraft starts with: up in an air start.
  GameObject* flown = aircraft()[0];
  auto* heli = flown->get<HeliController>();
  EXPECT_EQ(heli->isLandingGear, !c.airStart);
  EXPECT_EQ(heli->landingGearPressed->activeSelf(), heli->isLandingGear);
  EXPECT_EQ(heli->landingGearUnpressed->activeSelf(), !heli->isLandingGear);
  EXPECT_EQ(heli->landingGearUnpressed_txt->activeSelf(), !heli->isLandingGear);

  // It casts its shadow until the crash hides it.
  auto shadowsUnder = [&] {
    scene.draw(*f.world, 1280, 720);
    const Vec3 p = flown->transform().position();
    int n = 0;
    for (const render::BlobShadow& b : scene.views().front().shadows)
      n += std::fabs(b.position.x - p.x) < 0.5f && std::fabs(b.position.z - p.z) < 0.5f;
    return n;
  };
  EXPECT_EQ(shadowsUnder(), 1);
  flown->get<collisionDetect>()->plane_Shadow->setActive(false);
  EXPECT_EQ(shadowsUnder(), 0);
}

// The strip a ground start rolls from is painted as a taxiway: none of the runway's white paint
// (threshold bars, numbers, centre dashes), which a person lines up on to land.
TEST_P(MissionContent, TheTakeOffStripIsNotPaintedAsARunway) {
  const MissionCase& c = GetParam();
  f.world->scenes().loadScene(c.buildIndex);
  f.step();
  GameObject* strip = f.world->find("TakeoffStrip");
  if (c.airStart) {
    EXPECT_EQ(strip, nullptr);
    return;
  }
  ASSERT_NE(strip, nullptr);
  auto* mesh = strip->get<MeshRenderer>();
  ASSERT_NE(mesh, nullptr);
  render::MeshData data;
  ASSERT_TRUE(SceneRenderer::meshData(mesh->mesh, strip, data)) << mesh->mesh;
  int white = 0, yellow = 0;
  for (const glm::vec4& col : data.colors) {
    white += col.r > 0.8f && col.g > 0.8f && col.b > 0.8f;
    yellow += col.r > 0.8f && col.g > 0.6f && col.b < 0.3f;
  }
  EXPECT_EQ(white, 0) << "runway paint on " << mesh->mesh;
  EXPECT_GT(yellow, 0) << "taxiway lines";
}

// In a full-stick turn the chase camera's heading trails the aircraft's, eased by its damping.
TEST(ChaseCameraInAMission, TrailsTheTurn) {
  Settings::SetInt(keys::level_played, 6);
  Fixture f{RunSetup{.physics = true}};
  f.world->scenes().loadScene(3);  // mission 2: an air start
  f.stepSeconds(1);
  GameObject* plane = Game_Manager::instance(*f.world)->player;
  auto* heli = plane->get<HeliController>();
  Transform& cam = heli->All_camera[0]->transform();
  f.input.setVirtualStick(Vec2(1, 0));
  auto yaw = [](const Vec3& fwd) { return glm::degrees(std::atan2(fwd.x, fwd.z)); };
  float lag = 0;
  for (int i = 0; i < 6 * 60; ++i) {
    f.step();
    float d = yaw(plane->transform().forward()) - yaw(cam.forward());
    lag = std::remainder(d, 360.0f);
  }
  EXPECT_GT(heli->transform().localEulerAngles().y - 160, 10) << "turned right";
  EXPECT_GT(lag, 0.5f) << "the camera trails the turn";
  EXPECT_LT(lag, 20.0f);
}

// What the player sees: the first gate from the start, inside the view of the camera that is on,
// with nothing solid in between; the landing zone straight ahead along its runway from the
// final approach (the landing-instruction trigger), with nothing solid in between.
TEST_P(MissionContent, FirstGateInViewAtTheStartAndTheZoneAheadOnTheApproach) {
  f.world->scenes().loadScene(GetParam().buildIndex);
  f.step();
  auto clear = [this](const Vec3& from, const Vec3& to) {
    RaycastHit hit;
    return !Physics(*f.world).raycast(from, glm::normalize(to - from), &hit, glm::length(to - from) - 1);
  };
  const Camera* eye = nullptr;
  for (Camera* cam : all<Camera>())
    if (cam->enabled() && cam->gameObject().activeInHierarchy() && cam->gameObject().compareTag("MainCamera"))
      eye = cam;
  ASSERT_NE(eye, nullptr) << "a main camera is on at the start";
  GameObject* gate = f.world->find("gate_0");
  ASSERT_NE(gate, nullptr);
  const Vec3 from = eye->transform().position(), centre = gate->transform().position() + Vec3(0, 18, 0);
  const float ahead = glm::dot(glm::normalize(centre - from), eye->transform().forward());
  EXPECT_GT(ahead, std::cos(glm::radians(30.0f))) << "the first gate in the middle of the view";
  EXPECT_TRUE(clear(from, centre)) << "nothing hides the first gate";

  GameObject* zone = f.world->findWithTag("landstay");
  GameObject* approach = f.world->find("LandingInstructions");
  ASSERT_TRUE(zone && approach);
  const Vec3 z = zone->transform().position(), a = approach->transform().position();
  const Vec3 along = zone->transform().forward();  // the zone's long side lies along its runway
  const Vec2 toZone = glm::normalize(Vec2(z.x - a.x, z.z - a.z));
  EXPECT_GT(std::fabs(glm::dot(toZone, glm::normalize(Vec2(along.x, along.z)))), std::cos(glm::radians(10.0f)))
      << "the approach lines up with the runway";
  EXPECT_TRUE(clear(a, z + Vec3(0, 2, 0))) << "nothing hides the zone from the approach";
}

// A circuit round the zone (a go-around, a wide turn onto final, 20 to 50 m up) meets no route
// box: none reaches below 60 m within 500 m of the zone's paint.
TEST_P(MissionContent, TheCircuitRoundTheZoneIsClearOfRouteBoxes) {
  f.world->scenes().loadScene(GetParam().buildIndex);
  f.step();
  GameObject* zone = f.world->findWithTag("landstay");
  ASSERT_NE(zone, nullptr);
  const auto* paint = zone->get<BoxCollider>();
  ASSERT_NE(paint, nullptr);
  // Footprints as x and z ranges; the zone and the boxes lie square to the axes.
  auto footprint = [](const BoxCollider& b) {
    const Vec3 c = b.transform().position() + b.center;
    const Vec3 half = glm::abs(b.transform().rotation() * b.size) * 0.5f;
    return std::pair{Vec2(c.x - half.x, c.z - half.z), Vec2(c.x + half.x, c.z + half.z)};
  };
  const auto [z0, z1] = footprint(*paint);
  const std::vector<GameObject*> boxes = f.world->findAllWithTag("box_Trig");
  ASSERT_FALSE(boxes.empty());
  for (GameObject* g : boxes) {
    const auto* b = g->get<BoxCollider>();
    ASSERT_NE(b, nullptr) << g->name();
    const auto [b0, b1] = footprint(*b);
    const Vec2 gap = glm::max(Vec2(0), glm::max(b0 - z1, z0 - b1));
    const float floor = g->transform().position().y + b->center.y - b->size.y / 2;
    if (floor < 60) {
      EXPECT_GE(glm::length(gap), 500) << g->name() << " reaches down to " << floor << " m";
    }
  }
}

// The low-fuel warning loops muted from the start; the offer of more fuel makes it heard and the
// refill silences it again, as the backend plays it.
TEST(LowFuelWarningInAMission, SilentWithEffectsOff) {
  Fixture f(RunSetup{.audio = audio::Backend::Headless, .physics = true});
  Settings::SetInt(keys::level_played, 6);
  MyAudioSettings::soundEffects(*f.world) = 0;
  f.world->scenes().loadScene(3);
  f.stepSeconds(1);
  Game_Manager& gm = *Game_Manager::instance(*f.world);
  ASSERT_NE(gm.fuel_audio, nullptr);
  gm.fuel_index = 2;
  gm.isConsumeFuel = true;
  gm.changeFuelImage();
  ASSERT_TRUE(gm.alert_fuel && gm.alert_fuel->activeInHierarchy()) << "the offer is shown";
  EXPECT_TRUE(gm.fuel_audio->mute) << "the warning is an effect";
  gm.close_fuel_bonus();  // the countdown instead of the video
  EXPECT_TRUE(gm.fuel_audio->mute);
}

TEST(LowFuelWarningInAMission, HeardAtTheOfferAndSilencedByTheRefill) {
  Fixture f(RunSetup{.audio = audio::Backend::Headless, .physics = true});
  Settings::SetInt(keys::level_played, 6);
  f.world->scenes().loadScene(3);  // mission 2: an air start, play begins at once
  f.stepSeconds(1);
  const auto& rec = dynamic_cast<const audio::HeadlessBackend&>(f.audio->backend());
  audio::SourceId source = 0;
  for (const audio::AudioCall& c : rec.calls())
    if (c.op == "play" && c.clip == "fuel_warning") source = c.source;
  ASSERT_NE(source, 0) << "the warning's loop is started";
  auto heard = [&] {
    const audio::SourceState* s = f.audio->source(source);
    return s && f.audio->isPlaying(source) && !s->mute && s->volume > 0;
  };
  EXPECT_FALSE(heard()) << "silent in play";

  Game_Manager& gm = *Game_Manager::instance(*f.world);
  gm.fuel_index = 2;  // the step before the offer
  gm.isConsumeFuel = true;
  gm.changeFuelImage();
  ASSERT_TRUE(gm.alert_fuel && gm.alert_fuel->activeInHierarchy()) << "the offer is shown";
  f.step();
  EXPECT_TRUE(heard()) << "heard with the offer";
  gm.bonus_fuel_granted(5);
  f.step();
  EXPECT_FALSE(heard()) << "silenced by the refill";
}

INSTANTIATE_TEST_SUITE_P(Missions, MissionContent, ::testing::ValuesIn(kMissions),
                         [](const auto& info) { return "mission" + std::to_string(info.param.buildIndex - 1); });

}  // namespace
}  // namespace gp::test
