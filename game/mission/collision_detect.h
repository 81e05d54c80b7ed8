#pragma once
// Crash detection on the aircraft (first contact with "Environment" or "Water") and the ground
// probe below it that tells the flight controller whether it is over water.
#include <string>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "game/common/mission_state.h"

namespace gp {
class Rigidbody;

class collisionDetect : public Component {
  GP_COMPONENT(collisionDetect, Component)
 public:
  // Class-wide, kept in the world (game/common/mission_state.h).
  static bool& isWaterDetected(World& w) { return w.state<CrashState>().isWaterDetected; }
  static bool& environment_collision(World& w) { return w.state<CrashState>().environment_collision; }

  GameObject* planeObj = nullptr;
  Rigidbody* planeRgb = nullptr;  // known 1.1 s after the start
  GameObject* cameraHelper = nullptr;
  GameObject* sF = nullptr;       // object carrying the camera's SmoothFollowCSharp
  GameObject* plane_Shadow = nullptr;
  std::string explosionPrefab = "explosion";
  std::string waterImpact = "water_impact";
  bool planeCrash = false;
  bool explodeOnce = true;
  bool forceAp = true;

  void start() override;
  void onCollisionEnter(const Collision& c) override;
  void setActive();
  void freez_it();

 private:
  void crashPush(float strength);
  void disableSmoothFollow();
  void crashIntoEnvironment();
  void crashIntoWater();
};

class rayCast : public Component {
  GP_COMPONENT(rayCast, Component)
 public:
  // Class-wide, kept in the world (game/common/mission_state.h).
  static bool& isWater(World& w) { return w.state<CrashState>().isWater; }
  void start() override;
  void raycaster();
};

}  // namespace gp
