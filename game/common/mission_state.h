#pragma once
// The mission components' class-wide fields, one set per world (World::state): the mission
// manager's flags and registry, the activator's, the crash and water probes' and the
// checkpoints'. They outlive a scene and go with the world. Reached as
// Game_Manager::isComplete(world) and the like, or here by folders the mission builds on (the
// flight controls raise isComplete and isFailed and read the panels and the hold button; the
// front end reads isLevel_Continue; the ad manager pays through `instance`).
#include <cstdint>

namespace gp {

class Component;
class GameObject;

// Game_Manager's.
struct MissionState {
  Component* instance = nullptr;  // the mission scene's Game_Manager while it lives
  bool isPause = false, isComplete = false, isFailed = false, isLevel_Continue = false;
  int32_t current_Level_unlocked = 1, score = 0, index = 100000, sprite_obj_count = 0;
  bool end_fuel_once = false, ad_bonus_health = true, isBreakPressed = false;
  // The manager's own, for the flight controls: play has begun (true while there is no mission
  // manager), and its fuel-offer and cannot-pay panels (nullptr while there is none).
  bool isPlaying = true;
  GameObject* alert_fuel = nullptr;
  GameObject* Alert = nullptr;
};

// plane_activator's.
struct ActivatorState {
  Component* instance = nullptr;
  bool is_missionTimeOver = false;
  bool buttonHold = false;  // the hold button is down (the activator's own; read by the flight controls)
};

// collisionDetect's and rayCast's.
struct CrashState {
  bool isWaterDetected = false;
  bool environment_collision = false;
  bool isWater = false;  // rayCast: the ground below the aircraft is water
};

// Follow_Checkpoints' and landingdetect's.
struct CheckpointState {
  Component* Chk_instance = nullptr;
  bool isDialogboxShow = false;
};

}  // namespace gp
