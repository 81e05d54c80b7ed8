/*
 * Turns a few options into a JSON scene, loads it, and leaves a test holding pointers to the
 * aircraft, its controller and the throttle slider. flightScene is a pure builder that can be
 * loaded alone, while FlightFixture adds physics, runs one frame and only then applies the
 * throttle. Objects refer to each other by path strings such as "HUD/Throttle", so an object's
 * name, its path and the names the tests look up have to change together. After that a test sets
 * controller fields or shared world state directly and steps the world to see the result.
 */
#pragma once
// A small mission scene for the flight tests: one aircraft with HeliController, its cameras and
// gear animation, the HUD objects it drives, the mission-area centre. Built as JSON, loaded into
// the fixture's world with a real physics system.
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/anim/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/flight/aircraft_handle.h"
#include "game/flight/heli_controller.h"
#include "game/common/mission_state.h"
#include "game/store/store_manager.h"
#include "tests/support/fixture.h"

namespace gp::test {

// The curve list is empty, so playing a clip moves nothing; only its name, length and play state
// matter to the tests.
inline nlohmann::json clip(const char* name, float length) {
  return {{"name", name}, {"length", length}, {"curves", nlohmann::json::array()}};
}

// Tests fill this with designated initialisers, which must follow declaration order, so moving a
// field breaks the callers that name several.
struct FlightOptions {
  Vec3 start{0, 2, 0};
  bool isFly = false;
  // Not read by flightScene: FlightFixture puts it on the slider after the first frame, so loading
  // the bare scene ignores it.
  float throttle = 0;
  float speed = 0;  // the scene's starting speed (an air start without isFly needs one)
  // Five is accepted; four makes the load throw an error that names All_camera.
  int cameras = 5;
  int boundary = 1000;
};

inline nlohmann::json flightScene(const FlightOptions& o) {
  using nlohmann::json;
  json cams = json::array();
  json camRefs = json::array();
  // Objects and references are added in the same order, so index i in All_camera is cam<i>. With 5
  // cameras the paths run from Aircraft/cam0 to Aircraft/cam4. All of them are written disabled,
  // so a camera found enabled in a test was switched on after the load.
  for (int i = 0; i < o.cameras; ++i) {
    std::string n = "cam" + std::to_string(i);
    cams.push_back({{"name", n},
                    {"tag", i == 0 ? "MainCamera" : "Untagged"},
                    {"components", {{{"type", "Camera"}, {"enabled", false}}}}});
    camRefs.push_back("Aircraft/" + n);
  }
  cams.push_back({{"name", "crashCam"}, {"components", {{{"type", "Camera"}, {"enabled", false}}}}});
  cams.push_back({{"name", "completeCam"}, {"components", {{{"type", "Camera"}, {"enabled", false}}}}});
  cams.push_back({{"name", "gear"},
                  {"components", {{{"type", "Animation"}, {"fields", {{"clips", {clip("aircraft_landing_Gear", 2)}}}}}}}});
  cams.push_back({{"name", "center"}});
  cams.push_back({{"name", "engine"}, {"components", {{{"type", "AudioSource"}}}}});
  cams.push_back({{"name", "flySound"}, {"components", {{{"type", "AudioSource"}}}}});

  // Two keys may share one object: brakeObj is both the thing shown and the holder of its
  // animation, and landingGear likewise. "Throttle" is the path of the slider, not a value.
  json heli = {{"aircraft_obj", "Aircraft"},
               {"gearAnim2", "Aircraft/gear"},
               {"All_camera", camRefs},
               {"mCameraObj", "Aircraft/crashCam"},
               {"missionCompleteCamera", "Aircraft/completeCam"},
               {"Throttle", "HUD/Throttle"},
               {"engineAudio", "Aircraft/engine"},
               {"plane_fly", "Aircraft/flySound"},
               {"plane_audios", {"engine_loop"}},
               {"x1Btn", "HUD/x1Btn"},
               {"xxBtn", "HUD/xxBtn"},
               {"btnHold", "HUD/btnHold"},
               {"speedText", "HUD/speedText"},
               {"brakeObj", "HUD/brakeObj"},
               {"anim_Brake_btn", "HUD/brakeObj"},
               {"landingGear", "HUD/landingGear"},
               {"anim_Gear_btn", "HUD/landingGear"},
               {"landingGearPressed", "HUD/landingGear/pressed"},
               {"landingGearUnpressed", "HUD/landingGear/unpressed"},
               {"landingGearUnpressed_txt", "HUD/landingGear/unpressed_txt"},
               {"center_object", "Center"},
               {"player_center_object", "Aircraft/center"},
               {"boundry_val", o.boundary},
               {"counter_val", "HUD/counter_val"},
               {"angleMeter", "HUD/angleMeter"},
               {"alert_for_route", "HUD/alert_for_route"},
               {"counter_text", "HUD/counter_text"},
               {"alert_for_Altitude", "HUD/alert_for_Altitude"},
               {"Speed_particles", "Aircraft/streaks"},
               {"air_particles", "Aircraft/air"},
               {"isFly", o.isFly},
               {"speed", o.speed}};
  // These have to be added before the aircraft is built below, because its JSON takes a copy of
  // the child list; a child pushed later would be lost.
  cams.push_back({{"name", "streaks"}});
  cams.push_back({{"name", "air"}, {"active", false}});

  // The body starts without gravity, its collider is a trigger and the scene has no ground object,
  // so nothing solid carries the aircraft. Being held at height 2 is the controller's own work.
  json aircraft = {{"name", "Aircraft"},
                   {"position", {o.start.x, o.start.y, o.start.z}},
                   {"components",
                    {{{"type", "Rigidbody"}, {"fields", {{"useGravity", false}}}},
                     {{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", {2, 1, 4}}}}},
                     {{"type", "AudioSource"}},
                     {{"type", "HeliController"}, {"fields", heli}}}},
                   {"children", cams}};

  auto plain = [](const char* n, bool active = true) { return json{{"name", n}, {"active", active}}; };
  // The starting visibility matches a parked aircraft with its gear down: the x1 and "pressed"
  // faces are active, their counterparts are not.
  json hud = {{"name", "HUD"},
              {"children",
               {{{"name", "Throttle"}, {"components", {{{"type", "Slider"}}}}},
                plain("x1Btn"),
                plain("xxBtn", false),
                plain("btnHold", false),
                {{"name", "speedText"}, {"components", {{{"type", "Text"}}}}},
                {{"name", "brakeObj"},
                 {"active", false},
                 {"components", {{{"type", "Animation"}, {"fields", {{"clips", {clip("brake_anim", 0.67f)}}}}}}}},
                {{"name", "landingGear"},
                 {"active", false},
                 {"components",
                  {{{"type", "Animation"},
                    {"fields", {{"clips", {clip("landing_gear_btn", 1), clip("landing_gear_btn_blink", 1)}}}}}}},
                 {"children", {plain("pressed"), plain("unpressed", false), plain("unpressed_txt", false)}}},
                {{"name", "counter_val"}, {"components", {{{"type", "Text"}}}}},
                {{"name", "angleMeter"}, {"components", {{{"type", "RectTransform"}}}}},
                plain("alert_for_route", false),
                {{"name", "counter_text"}, {"components", {{{"type", "Text"}}}}},
                plain("alert_for_Altitude")}}};

  return {{"name", "FlightTest"}, {"objects", {aircraft, hud, {{"name", "Center"}}}}};
}

// The fixture with physics and the flight scene loaded; the throttle set before the first frame.
class FlightFixture : public Fixture {
 public:
  // The pointers are looked up once, after the load, and are not owned here; they stay good only
  // while the world keeps those objects.
  explicit FlightFixture(const FlightOptions& o = {}) {
    physics = std::make_unique<PhysicsSystem>(*world);
    load(flightScene(o));
    aircraft = world->find("Aircraft");
    heli = aircraft->get<HeliController>();
    throttle = world->find("HUD/Throttle")->get<Slider>();
    step(1);  // start(): the ground start zeroes the throttle
    throttle->setValue(o.throttle);
  }
  // Runs before the base fixture's members are destroyed, so the objects go while the world and
  // the physics system still exist.
  ~FlightFixture() { world->clear(); }
  float height() const { return aircraft->transform().position().y; }
  // Puts the aircraft at a height without the flight step moving it (play not begun).
  void freezeAt(float y) {
    (*world).state<MissionState>().isPlaying = false;
    // Only the height changes; x and z are kept, so distances over the ground stay as they were.
    Vec3 p = aircraft->transform().position();
    aircraft->transform().setPosition({p.x, y, p.z});
  }
  // A path that is not found also counts as not shown, so a false result alone does not prove that
  // the object exists.
  bool shown(const char* path) const {
    GameObject* g = world->findAny(path);
    return g && g->activeSelf();
  }
  // The name must exist in the scene, as the lookup is dereferenced without a check.
  Camera* camera(const char* name) const { return world->findAny(name)->get<Camera>(); }

  GameObject* aircraft = nullptr;
  HeliController* heli = nullptr;
  Slider* throttle = nullptr;
};

}  // namespace gp::test
