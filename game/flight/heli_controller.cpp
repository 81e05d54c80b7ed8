// HeliController: set-up, the per-frame flight step, boost, engine cut and the camera cycle.
// The part near the ground and at the edges (height check, gear, brake, landing zone, route
// boxes, boundary) is in heli_controller_ground.cpp.
#include "game/flight/heli_controller.h"

#include <cmath>
#include <cstdio>

#include "engine/anim/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/settings/settings.h"
#include "engine/ui/ui.h"
#include "game/common/lerp.h"
#include "game/flight/flight_model.h"
#include "game/common/mission_state.h"
#include "game/frontend/audio_settings.h"
#include "game/frontend/play_sound.h"
#include "game/store/store_manager.h"
#include "game/progress/keys.h"

namespace gp {


namespace {
// Flies the player's aircraft. awake() and start() bring the shared flags, cockpit and cameras to
// their opening state; update() then gathers the controls and surroundings each frame, runs
// stepFlight() on a copy of the motion and writes the result back. The step touches no scene
// object, so gravity, cameras, sound and readouts are handled here from its outcome. Gravity,
// take-off and bird-strike flags live in the world, not in the component, which is why they are
// reset at set-up.
constexpr size_t kMinCameras = 5;  // element 4 is the falling camera

bool shown(const GameObject* g) { return g && g->activeSelf(); }
// Unset scene references are skipped, so callers need no null check of their own.
void show(GameObject* g, bool on) {
  if (g) g->setActive(on);
}
}  // namespace

GP_REGISTER(HeliController) {
  c.triggers({"landstay", "box_Trig"});
  c.field("aircraft_obj", &HeliController::aircraft_obj);
  c.field("gearAnim", &HeliController::gearAnim);
  c.field("gearAnim2", &HeliController::gearAnim2);
  // switch_cam() takes element 4 as the falling camera, hence the minimum of five.
  c.field("All_camera", &HeliController::All_camera).atLeast(kMinCameras);
  c.field("camera_Index", &HeliController::camera_Index);
  c.field("mCameraObj", &HeliController::mCameraObj);
  c.field("missionCompleteCamera", &HeliController::missionCompleteCamera);
  c.field("isPlane_Max", &HeliController::isPlane_Max);
  c.field("isPlane_Exspeed", &HeliController::isPlane_Exspeed);
  c.field("transform_y_val", &HeliController::transform_y_val);
  c.field("gear_hide_height", &HeliController::gear_hide_height);
  c.field("bend_yAxis", &HeliController::bend_yAxis);
  c.field("speed", &HeliController::speed);
  c.field("Throttle", &HeliController::Throttle);
  c.field("throttleMax", &HeliController::throttleMax);
  c.field("engineAudio", &HeliController::engineAudio);
  c.field("x1Btn", &HeliController::x1Btn);
  c.field("xxBtn", &HeliController::xxBtn);
  c.field("btnHold", &HeliController::btnHold);
  c.field("speedBoost", &HeliController::speedBoost);
  c.field("speedText", &HeliController::speedText);
  c.field("brakeObj", &HeliController::brakeObj);
  c.field("landingGear", &HeliController::landingGear);
  c.field("landingGearPressed", &HeliController::landingGearPressed);
  c.field("landingGearUnpressed", &HeliController::landingGearUnpressed);
  c.field("landingGearUnpressed_txt", &HeliController::landingGearUnpressed_txt);
  c.field("center_object", &HeliController::center_object);
  c.field("player_center_object", &HeliController::player_center_object);
  c.field("boundry_val", &HeliController::boundry_val);
  c.field("counter_val", &HeliController::counter_val);
  c.field("angleMeter", &HeliController::angleMeter);
  c.field("anim_Gear_btn", &HeliController::anim_Gear_btn);
  c.field("anim_Brake_btn", &HeliController::anim_Brake_btn);
  c.field("isFly", &HeliController::isFly);
  c.field("plane_fly", &HeliController::plane_fly);
  c.field("plane_audios", &HeliController::plane_audios).atLeast(1).clip();  // element 0: the engine
  c.field("count_down", &HeliController::count_down);
  c.field("alert_for_route", &HeliController::alert_for_route);
  c.field("counter_text", &HeliController::counter_text);
  c.field("alert_for_Altitude", &HeliController::alert_for_Altitude);
  c.field("Speed_particles", &HeliController::Speed_particles);
  c.field("particles_activation_height", &HeliController::particles_activation_height);
  c.field("air_activation", &HeliController::air_activation);
  c.field("air_particles", &HeliController::air_particles);

  // start() schedules getComponent, calculateHeight, startSound and fly_set_false by name, so
  // those strings have to match the ones here.
  c.op("landingDownGear", &HeliController::landingDownGear);
  c.op("switchCamera", &HeliController::switchCamera);
  c.op("planecontroller_destroy", &HeliController::planecontroller_destroy);
  c.op("fuel_end_force", &HeliController::fuel_end_force);
  c.op("boostButton", &HeliController::boostButton);
  c.op("switch_start_sound", &HeliController::switch_start_sound);
  c.op("reloadScene", &HeliController::reloadScene);
  c.op("boundry_timer", &HeliController::boundry_timer);
  c.op("button_click_sound", &HeliController::button_click_sound);
  c.op("explode_force", &HeliController::explode_force);
  c.op("calculateHeight", &HeliController::calculateHeight);
  c.op("getComponent", &HeliController::getComponent);
  c.op("startSound", &HeliController::startSound);
  c.op("fly_set_false", &HeliController::fly_set_false);
  c.op("play_blink", &HeliController::play_blink);
  c.op("landingGear_false", &HeliController::landingGear_false);
  c.op("brakeObj_false", &HeliController::brakeObj_false);
  c.op("stopAnim", &HeliController::stopAnim);
  c.op("comp", &HeliController::comp);
  c.op("switch_cam", &HeliController::switch_cam);
  c.op("speedo", &HeliController::speedo);
  c.op("exceedLimit", &HeliController::exceedLimit);
  c.op("landing_Gear_btn_down", &HeliController::landing_Gear_btn_down);
  c.op("brake_btn_up", &HeliController::brake_btn_up);
  c.op("brake_btn_down", &HeliController::brake_btn_down);
  c.op("play_Gear_anim", &HeliController::play_Gear_anim);
}

// ---- set-up -----------------------------------------------------------------------------

void HeliController::awake() {
  player_numb = Store_Manager::plane_number(world());
  show(Speed_particles, false);
  // update() feeds this flag to the step as "falling"; left set from an earlier flight, it would
  // start this one without the hold on the gear.
  isGravity(world()) = false;
  camera_Index = 0;
  if (All_camera.empty())
    logLine("HeliController on " + gameObject().name() + ": All_camera is empty; cameras will not switch");
  else
    setCamera(All_camera[0], true);
}

void HeliController::start() {
  // An air start begins with the gear up and keeps the slider's value; a ground start begins at
  // zero throttle.
  if (isFly) {
    play_Gear_anim();
    isLandingGear = false;
    gear_anim = true;
  } else if (Throttle) {
    Throttle->setValue(0);
  }
  // The slider is the mission's, shared by the seven aircraft: the one that flies sets its top.
  if (Throttle && throttleMax > 0) Throttle->maxValue = throttleMax;
  islanded_Success(world()) = true;
  // Keeps the kind of start, since isFly itself is due to be dropped by fly_set_false one second
  // in.
  set_if_Fly = isFly;
  world().time().targetFrameRate = 60;
  // The factor multiplies the distance flown: at speed 0.4 and factor 1 the step moves 0.4 * 10 =
  // 4 units a second. Without isPlane_Max the scene's value is overridden.
  if (!isPlane_Max) isPlane_Exspeed = 1;
  if (counter_val) counter_val->setEnabled(false);
  isBoost = false;
  // update() writes the whole rotation from rot, so it has to begin with the scene's pose or the
  // aircraft would snap round on the first step.
  rot = transform().localEulerAngles();
  isPlane_hitted(world()) = false;
  invoke("getComponent", 0.1f);
  // Ten checks a second, so the height used by the step and the air streaks can be about 0.1 s
  // old.
  invokeRepeating("calculateHeight", 0.1f, 0.1f);
  spText = speedText ? speedText->get<Text>() : nullptr;
  invoke("startSound", 0.3f);
  Settings::SetInt(keys::Failed, 0);
  angleVal = angleMeter ? angleMeter->get<RectTransform>() : nullptr;
  mov_status = false;
  // While isFly is on, the step pins the speed to 0.4 whatever the throttle says.
  invoke("fly_set_false", 1.0f);
  show(alert_for_Altitude, false);
  // An air start gets this flag back from its first step, which sets it once the height is above
  // 2.2.
  isTakeOff(world()) = false;
}

void HeliController::getComponent() { rig = aircraft_obj ? aircraft_obj->get<Rigidbody>() : nullptr; }

void HeliController::startSound() {
  if (Settings::GetInt(keys::health_Index) < 0 || !engineAudio || !(MyAudioSettings::soundEffects(world()) == 1)) return;
  if (!plane_audios.empty()) engineAudio->setClip(plane_audios[0]);
  engineAudio->setMute(false);
  // Paused in the first 0.3 s: the resume starts it with the other aircraft loops.
  if (!engineAudio->isPlaying() && !world().state<MissionState>().isPause) engineAudio->play();
}

void HeliController::switch_start_sound() {
  // Changes the clip and nothing else; playing is left to startSound().
  if (engineAudio && !plane_audios.empty()) engineAudio->setClip(plane_audios[0]);
}

// ---- the per-frame flight step ------------------------------------------------------------

void HeliController::setGravity() {
  // The body is fetched 0.1 s after start; a fall before that fetches it now.
  if (!rig) getComponent();
  if (rig) rig->setUseGravity(true);
  // Raised even without a body. From the next step on, the aircraft is no longer held at height 2
  // on its gear.
  isGravity(world()) = true;
}

// Returns the world's own block, not a copy, and leaves the stick as the joystick wrote it. A
// missing slider reads as zero throttle.
FlightControls& HeliController::readControls() {
  // The joystick has written the stick; the rest is read from the cockpit's controls.
  FlightControls& c = world().state<FlightControls>();
  c.throttle = Throttle ? Throttle->value() : 0;
  c.brake = world().state<MissionState>().isBreakPressed;
  c.hold = world().state<ActivatorState>().buttonHold;
  c.boost = !shown(x1Btn);  // the speed eases toward the shown face's multiplier
  c.gearDown = isLandingGear;
  return c;
}

void HeliController::update() {
  const float dt = time().deltaTime;
  // Done before the early return, so the volume is set even while the flight stands still: 0.03 at
  // rest, about 0.32 at speed 1.
  if (auto* own = get<AudioSource>()) own->setVolume(speed / 3.4f + 0.03f);
  // Past this point the aircraft moves. When the flight is frozen, speed, angles and position keep
  // their last values.
  if (world().state<MissionState>().isFailed || mov_status || !world().state<MissionState>().isPlaying || world().state<MissionState>().end_fuel_once) return;

  const FlightControls& controls = readControls();
  // Filled by position, so the order here has to match the fields of FlightMotion; the same goes
  // for FlightSurroundings below.
  FlightMotion s{transform().position(), rot, speed, speedBoost, joyPos, displayV, isGravity(world()), isTakeOff(world()), onGear_};
  const FlightSurroundings env{transform().forward(), heightVal, world().state<CrashState>().isWater, isFly, isPlane_hitted(world())};
  // Cleared once env holds its copy, so one strike gives one roll kick instead of one every frame.
  isPlane_hitted(world()) = false;
  const FlightStepOutcome out =
      stepFlight(s, controls, FlightParams{isPlane_Exspeed, bend_yAxis, transform_y_val}, env, dt);

  // The scene side, in the order the step met it.
  if (out.braked && Throttle) Throttle->setValue(out.cruiseSpeed);
  // Uses the speed before the hold button's slowing, which the step applies last.
  engineSound(out.cruiseSpeed, dt);
  if (out.stalled) {
    setGravity();
    switch_cam();
  }
  if (out.sank) setGravity();
  airStreaks(out.cruiseSpeed);
  // attitude() reads the roll from rot, so the new angles go in first.
  rot = s.rot;
  attitude();
  transform().setLocalEulerAngles(rot);
  transform().setPosition(s.position);
  speed = s.speed;
  // Has to come before boostOff() below, which sets the multiplier to 1; stored later, the step's
  // value would undo that. s.falling is not copied back, because setGravity() raises that flag
  // together with the body's gravity.
  speedBoost = s.speedBoost;
  joyPos = s.joyPos;
  displayV = s.displayV;
  isTakeOff(world()) = s.takenOff;
  onGear_ = s.onGear;
  // Back on the wheels after flying: the boost lets go, so the roll-out is not at full boost.
  if (out.touchedDown) boostOff();
  speedReadout();
  show(btnHold, controls.hold);
}

// ---- cockpit readouts ---------------------------------------------------------------------

void HeliController::engineSound(float cruiseSpeed, float dt) {
  // At cruise speed 0.4 the target pitch is about 1.04 with boost and 1.00 without.
  speedForSound = isBoost ? cruiseSpeed / 11.2f + 1.0f : cruiseSpeed / 7.9f + 0.95f;
  if (player_numb == 1 && engineAudio) engineAudio->setPitch(Lerp(engineAudio->pitch, speedForSound, dt));
}

void HeliController::airStreaks(float cruiseSpeed) {
  if (!air_particles) return;
  // Streaks need both speed and height: under 0.3 they are hidden at any height, and exactly at
  // the limit they stay as they are. The shown() tests avoid setting the same state every frame.
  const float limit = particles_activation_height - air_activation;
  if (cruiseSpeed < 0.3f) {
    if (shown(air_particles)) show(air_particles, false);
  } else if (heightVal > limit && !shown(air_particles)) {
    show(air_particles, true);
  } else if (heightVal < limit && shown(air_particles)) {
    show(air_particles, false);
  }
}

void HeliController::attitude() {
  if (!angleVal) return;
  // This is the quaternion's x part, not an angle: a pure pitch of 10 degrees gives sin(5°) =
  // 0.087, which moves the meter about 22 units.
  float q = aircraft_obj ? aircraft_obj->transform().localRotation().x : 0;
  angleVal->anchoredPosition.y = q * 250;
  angleVal->rotation = rot.z;
}

void HeliController::speedo() {
  // Same factor as in the step, for a refresh outside update(): speed 0.5 gives 300, shown as 222.
  displayV = speed * 600;
  speedReadout();
}

void HeliController::speedReadout() {
  if (!spText) return;
  char buf[32];
  // Padded to three digits: a displayV of 6 shows as 004, and 243 shows as 180, the readout the
  // take-off gate waits for.
  std::snprintf(buf, sizeof buf, "%03lld", static_cast<long long>(std::llround(displayV / 1.35f)));
  spText->setText(buf);
}

// ---- boost, engine cut, cameras -----------------------------------------------------------

void HeliController::boostButton() {
  isBoost = !isBoost;
  // Jumps straight to the multiplier. The faces are switched along with it because readControls()
  // takes the boost from x1Btn, and the step then eases toward the same value.
  speedBoost = isBoost ? 1.35f : 1.0f;
  show(x1Btn, !isBoost);
  show(xxBtn, isBoost);
}

void HeliController::boostOff() {
  // boostButton() is a toggle, so calling it with the boost off would switch it on.
  if (isBoost) boostButton();
}

void HeliController::fuel_end_force() {
  switch_cam();
  setGravity();
  // The same forward push as the step's stall, 3 * isPlane_Exspeed a second. update() returns
  // early once end_fuel_once is set, so the push is made here.
  transform().setPosition(transform().position() + transform().forward() * (1.5f * float(isPlane_Exspeed) * time().deltaTime * 2));
}

void HeliController::setCamera(Camera* c, bool on) {
  if (c) c->setEnabled(on);
}

void HeliController::switch_cam() {
  // camera_Index is not changed, so a later switchCamera() goes on from the view chosen before the
  // fall.
  for (Camera* c : All_camera) setCamera(c, false);
  if (All_camera.size() >= kMinCameras) setCamera(All_camera[4], true);
}

void HeliController::switchCamera() {
  if (All_camera.empty()) return;
  // Wraps at the end: with five cameras, 3 goes to 4 and 4 goes to 0.
  camera_Index = camera_Index < int(All_camera.size()) - 1 ? camera_Index + 1 : 0;
  for (int i = 0; i < int(All_camera.size()); ++i) {
    Camera* cam = All_camera[size_t(i)];
    if (i != camera_Index) {
      setCamera(cam, false);
      continue;
    }
    button_click_sound();
    setCamera(cam, true);
    // The two loops swap: the main camera hears engineAudio, the other views hear plane_fly. An
    // empty camera slot counts as another view.
    bool main = cam && cam->gameObject().compareTag("MainCamera");
    if (engineAudio) engineAudio->setMute(!main);
    if (plane_fly) plane_fly->setMute(main);
  }
}

void HeliController::planecontroller_destroy() {
  for (Camera* c : All_camera) setCamera(c, false);
  // Enabled last, so it stays on even if it is also in All_camera.
  setCamera(mCameraObj, true);
}

void HeliController::button_click_sound() { PlaySound::playCue(world(), "PlayButtonSound"); }

void HeliController::reloadScene() {
  int index = world().scenes().currentIndex();
  // The loader object gets the build index and takes over; without one the scene is reloaded
  // directly, so a restart still works.
  if (GameObject* loader = world().find("SliderMgr")) {
    loader->sendMessage("enableSlider", index);
    return;
  }
  logLine("HeliController: no \"SliderMgr\" in the scene; reloading build index " + std::to_string(index) +
          " directly");
  world().scenes().loadSceneAsync(index);
}

}  // namespace gp
