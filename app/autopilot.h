#pragma once
// --autopilot: flies the chosen aircraft through a mission to its landing with the controls a
// player has: the throttle slider, the on-screen stick, the gear button and the brake, plus the
// mission's dialog buttons (instructions, landing hint, the fuel offer). It reads the aircraft's
// pose from its HeliController and the landing zone (the collider tagged "landstay") from the
// world. Its controls are script actions, so recordings and replays see them as any other input.
#include <vector>

#include "app/script.h"
#include "engine/core/math.h"

namespace gp {

class World;
class GameObject;

class Autopilot {
 public:
  // This frame's control changes (empty when nothing changes or no mission is flying).
  void plan(World& world, std::vector<ScriptAction>& out);

 private:
  enum class Phase { Roll, Approach, Final, Stop, Done };
  struct Zone {
    Vec3 center{0}, half{0};
    Vec3 axis{0, 0, 1};  // the landing direction along the zone's longer horizontal side
    float length = 0;
  };
  bool findZone(World& world, const Vec3& from);
  void emit(std::vector<ScriptAction>& out, std::vector<std::string> words);
  void setStick(std::vector<ScriptAction>& out, float x, float y);
  void setThrottle(std::vector<ScriptAction>& out, float v);

  Phase phase_ = Phase::Roll;
  const GameObject* aircraft_ = nullptr;
  bool haveZone_ = false;
  Zone zone_;
  float stickX_ = 0, stickY_ = 0, throttle_ = -1;
  bool braking_ = false;
  double lastGearClick_ = -100, fuelOfferSeen_ = -1;
  double now_ = 0;
};

}  // namespace gp
