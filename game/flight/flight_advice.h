#pragma once
// Flight advice on the HUD: the height of the aircraft's wheels above the ground under them, and
// one warning at a time, judged on that same height, about what would end the flight near the ground: the gear up (below
// 10 m, where a landing has begun), the brake
// held in the air or too little speed (both stall), raised ground under a low aircraft.
// Needs: the scene's aircraft tagged "Player" with their HeliController (the enabled one on
// show is the one flying), solid colliders below for the ground, the mission flags.
#include <string>

#include "engine/core/component.h"

namespace gp {

class HeliController;

class Flight_Advice : public Component {
  GP_COMPONENT(Flight_Advice, Component)
 public:
  GameObject* heightText = nullptr;  // a Text: "12 m" of the wheels above the ground under them
  GameObject* warning = nullptr;     // shown while there is advice; its Text (or its child's) says it
  float stallSpeed = 0.12f;          // below this, in the air, the speed is about to run out

  void update() override;
  // The height of `heli`'s wheels above what is under them: 0 while the controller holds it on
  // its gear, otherwise its height over `groundY` less the gear; negative when unknown (no
  // ground found below a flying aircraft).
  static float wheelHeight(const HeliController& heli, bool haveGround, float groundY);
  // The readout of a wheel height: "0 m" standing, one decimal below 10 m, whole metres above,
  // "---" when unknown.
  static std::string heightReadout(float wheels);
  // The advice for the aircraft as it stands, or "" (also used by tests). `wheels` is
  // wheelHeight()'s number (negative: unknown, taken as high up).
  static const char* adviceFor(const HeliController& heli, float wheels, float groundY, float stallSpeed);
  // Height of the ground under `heli` (its own colliders skipped); false when there is none.
  static bool groundBelow(const HeliController& heli, float& groundY);

 private:
  HeliController* flying() const;
  std::string shownHeight_, shownAdvice_;
  // The ground last seen under the aircraft, and when to look again.
  const HeliController* lookedFrom_ = nullptr;
  bool haveGround_ = false;
  float ground_ = 0;
  double nextLook_ = 0;
};

}  // namespace gp
