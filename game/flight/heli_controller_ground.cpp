// HeliController near the ground and at the edges: the periodic height check, the gear and
// brake buttons with their animations, the gear toggle and its 6.5 s lock, the landing zone
// ("landstay") that completes the mission, route boxes ("box_Trig") and the boundary warning.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/flight/heli_controller.h"
#include "game/common/mission_state.h"
#include "game/frontend/audio_settings.h"
#include "game/frontend/play_sound.h"
#include "game/store/store_manager.h"

namespace gp {
namespace {
constexpr float kGearLock = 6.5f;  // the gear button ignores presses this long after a toggle

bool isShown(const GameObject* g) { return g && g->activeSelf(); }
void setShown(GameObject* g, bool on) {
  if (g) g->setActive(on);
}
void say(Text* t, const std::string& s) {
  if (t) t->setText(s);
}
}  // namespace

// An unknown clip is logged and leaves the animation as it was. A negative speed has to start at
// the clip's end, because a backward run from time 0 would have nothing left to show.
void HeliController::playAt(Animation* anim, const std::string& clip, float s) {
  if (!anim) return;
  AnimState* st = anim->state(clip);
  if (!st) {
    logLine("HeliController on " + gameObject().name() + ": animation on " + anim->gameObject().name() +
            " has no clip \"" + clip + "\"");
    return;
  }
  st->speed = s;
  anim->play(clip);
  st = anim->state(clip);
  st->speed = s;
  if (s < 0) st->time = st->length;
}

void HeliController::playBackwards(Animation* anim, const std::string& clip) { playAt(anim, clip, -1); }

// ---- periodic height check ----------------------------------------------------------------

void HeliController::calculateHeight() {
  heightVal = transform().position().y;
  // With the default limit of 30, a height of 12 brings the gear button in if it is hidden, no
  // gear animation holds gear_anim and the aircraft is not falling. At 3.9, or at 30 and above, a
  // visible button folds away.
  if (heightVal < float(gear_hide_height)) {
    if (heightVal < 4) {
      if (isShown(landingGear)) landing_Gear_btn_down();
    } else if (landingGear && !isShown(landingGear) && gear_anim && !isGravity(world())) {
      playAt(anim_Gear_btn, "landing_gear_btn", 1);
      setShown(landingGear, true);
      landing_Gear_btn_anim = true;
      invoke("play_blink", 1.0f);
      if (!set_if_Fly) {  // a ground start shows the gear-down face the first time
        set_if_Fly = true;
        setShown(landingGearPressed, true);
        setShown(landingGearUnpressed, false);
        setShown(landingGearUnpressed_txt, false);
      }
    }
    // The brake button follows height only while the gear is down. At exactly 2.1, or lower than
    // that on water, neither call is made and the button keeps its state.
    if (isLandingGear) {
      if (heightVal < 2.1f && !world().state<CrashState>().isWater)
        brake_btn_up();
      else if (heightVal > 2.1f)
        brake_btn_down();
    }
    setShown(alert_for_Altitude, false);
  } else if (isShown(landingGear)) {
    landing_Gear_btn_down();
  }

  if (Speed_particles) {
    bool streaks = heightVal > particles_activation_height && speed > 0.6f && !world().state<MissionState>().isPause &&
                   !isShown(world().state<MissionState>().alert_fuel) && !isShown(world().state<MissionState>().Alert);
    setShown(Speed_particles, streaks);
  }

  if (center_object && player_center_object) {
    // The distance includes height, so climbing uses up the allowed range too. With boundry_val at
    // 3000, an aircraft 2400 to the side and 1800 above the centre is at exactly 3000 and still
    // inside, as the test is strict.
    float d = glm::distance(player_center_object->transform().position(), center_object->transform().position());
    if (d > float(boundry_val))
      exceedLimit();
    else if (boundry_val != 0 && counter_val)
      counter_val->setEnabled(false);
  }
}

void HeliController::play_blink() { playAt(anim_Gear_btn, "landing_gear_btn_blink", 1); }
void HeliController::landingGear_false() { setShown(landingGear, false); }
void HeliController::brakeObj_false() { setShown(brakeObj, false); }

void HeliController::landing_Gear_btn_down() {
  // The button stays visible for another second after the fold starts, and calculateHeight() calls
  // this for as long as it is visible. The latch keeps those calls from restarting the fold and
  // scheduling more hides; showing the button sets it again.
  if (!landing_Gear_btn_anim) return;
  landing_Gear_btn_anim = false;
  playBackwards(anim_Gear_btn, "landing_gear_btn");
  invoke("landingGear_false", 1.0f);
}

void HeliController::brake_btn_up() {
  // The two brake flags work as a pair: a move clears its own and sets the other's, so repeated
  // height checks play each animation once per change. Both begin true, so the first move can go
  // either way.
  if (!brake_btn_up_check) return;
  brake_btn_up_check = false;
  playAt(anim_Brake_btn, "brake_anim", 1);
  setShown(brakeObj, true);
  brake_btn_down_check = true;
}

void HeliController::brake_btn_down() {
  if (!brake_btn_down_check) return;
  brake_btn_down_check = false;
  brake_btn_up_check = true;
  playBackwards(anim_Brake_btn, "brake_anim");
  invoke("brakeObj_false", 0.67f);
}

// ---- landing gear -------------------------------------------------------------------------

void HeliController::landingDownGear() {
  // Must be read before gearRise_Anim(), which picks the animation by this number.
  player_numb = Store_Manager::plane_number(world());
  if (!gear_anim) return;  // a gear animation is running
  isLandingGear = !isLandingGear;
  button_click_sound();
  if (!isLandingGear) {  // going up
    PlaySound::playCue(world(), "PlayGearInSound");
    setShown(landingGearPressed, false);
    setShown(landingGearUnpressed, true);
    setShown(landingGearUnpressed_txt, true);
    gearRise_Anim(true, false);
    // Hidden here because calculateHeight() leaves the brake button alone while the gear is up.
    setShown(brakeObj, false);
    gear_anim = false;
  } else {  // going down
    PlaySound::playCue(world(), "PlayGearOutSound");
    setShown(landingGearPressed, true);
    gearRise_Anim(false, true);
    gear_anim = false;
    setShown(landingGearUnpressed, false);
    setShown(landingGearUnpressed_txt, false);
  }
}

void HeliController::gearRise_Anim(bool gearUp, bool land) {
  // Aircraft 1 has separate clips for raising and lowering, both played forwards; 0 and 2 to 5
  // share one clip that runs backwards to lower the gear.
  if (player_numb == 1) {
    if (gearUp) playAt(gearAnim, "GearRaise", 1);
    if (land) playAt(gearAnim, "ladingGear", 1);
  } else if (player_numb >= 0 && player_numb <= 5) {
    if (gearUp) playAt(gearAnim2, "aircraft_landing_Gear", 1);
    if (land) playAt(gearAnim2, "aircraft_landing_Gear", -1);
  }
  // Scheduled even for a number outside 0 to 5, which plays no clip, because stopAnim() is what
  // sets gear_anim again and lets the next toggle through.
  invoke("stopAnim", kGearLock);
}

void HeliController::play_Gear_anim() {
  if (player_numb == 1)
    playAt(gearAnim, "GearRaise", 50);
  else if (player_numb >= 0 && player_numb <= 5)
    playAt(gearAnim2, "aircraft_landing_Gear", 50);
}

// ---- landing zone and route boxes ---------------------------------------------------------

void HeliController::onTriggerEnter(Collider& other) {
  if (other.tag() == "box_Trig") {
    setShown(alert_for_route, true);
    is_box_Trig = true;
    PlaySound::playCue(world(), "PlayOutOfRouteSound");
  } else if (other.tag() == "landstay" && isLandingGear) {
    PlaySound::playCue(world(), "PlayBrakeSound");
  }
}

void HeliController::onTriggerStay(Collider& other) {
  // islanded_Success is true until the landing counts. It is cleared first, so an aircraft
  // standing in the zone does not replay the sound or schedule comp() again on later calls.
  if (other.tag() == "landstay" && speed <= 0.18f && islanded_Success(world())) {
    islanded_Success(world()) = false;
    PlaySound::playCue(world(), "PlayLandedSuccessfullySound");
    for (Camera* c : All_camera) setCamera(c, false);
    // This follows the loop so that the camera ends up on even if it is also listed in All_camera.
    // Without a parent it is no longer carried along by the aircraft's movement.
    if (missionCompleteCamera) {
      setCamera(missionCompleteCamera, true);
      missionCompleteCamera->transform().setParent(nullptr, true);
    }
    invoke("comp", 1.4f);
  } else if (other.tag() == "box_Trig") {
    say(counter_text, "");
  }
}

void HeliController::onTriggerExit(Collider& other) {
  if (other.tag() != "box_Trig") return;
  count_down = 10;
  setShown(alert_for_route, false);
  is_box_Trig = false;
}

void HeliController::comp() {
  world().state<MissionState>().isComplete = true;
  mov_status = true;
}

// ---- mission area and route countdown -----------------------------------------------------

void HeliController::exceedLimit() {
  boundry_alarming += time().deltaTime;
  if (boundry_alarming > 5) {
    say(counter_val, "Mission Failed ");
    world().state<MissionState>().isFailed = true;
    return;
  }
  // The cast drops the fraction, so 1.7 selects case 1. From 3 up to 5 the last warning stays on
  // the label, and past 5 the mission has failed.
  switch (int(boundry_alarming)) {
    case 0:
      if (counter_val) counter_val->setEnabled(true);
      break;
    case 1:
      say(counter_val, "Move Back To Mission");
      break;
    case 2:
      say(counter_val, "Mission Will Be Failed In Few Seconds ");
      break;
    default:
      break;
  }
}

void HeliController::boundry_timer() {
  count_down -= time().deltaTime;
  char buf[16];
  // Rounded to the nearest second and padded to two digits: 9.4 shows as 09, and 0.4 already shows
  // as 00 although the mission fails only at 0. The clamp keeps a last step below zero from
  // printing a minus sign.
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(std::llround(std::max(count_down, 0.0f))));
  say(counter_text, buf);
  if (count_down <= 0) {
    setShown(alert_for_route, false);
    count_down = 0;
    world().state<MissionState>().isFailed = true;
  }
}

}  // namespace gp
