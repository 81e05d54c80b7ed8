#pragma once
// --autopilot: flies the chosen aircraft through a mission to its landing with what a player
// has: the throttle slider, the on-screen stick, the boost, gear and brake buttons and the
// mission's dialog buttons (instructions, landing hint, the fuel offer). It reads what a player
// sees: the aircraft's pose and speed readout, the ground below and ahead, the fuel gauge and
// the mission timer, the collectibles and the landing zone (the collider tagged "landstay").
// It fetches the collectibles that fuel and time allow, in the cheapest order, then flies a
// straight final along the zone and brakes to a stop inside it. Its controls are script
// actions, so recordings and replays see them as any other input.
#include <string>
#include <vector>

#include "app/script.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace gp {

class World;
class GameObject;
class HeliController;

class Autopilot {
 public:
  // This frame's control changes (empty when nothing changes or no mission is flying).
  void plan(World& world, std::vector<ScriptAction>& out);

  // What the pilot sees now, for progress lines.
  struct Status {
    bool flying = false;
    double time = 0;        // game time since the mission began
    float height = 0;       // above the ground
    int speed = 0;          // the speed readout
    int fuel = 0;           // gauge steps lit
    int collected = 0;
    int collectibles = 0;   // picked up and still in sight
    bool finished = false;  // the mission's result is shown
    bool landed = false;
    int cashEarned = 0;
    double finishedAt = -1;  // run time of the result
    const char* phase = "";
  };
  Status status() const { return status_; }

 private:
  enum class Phase { Roll, Route, Approach, Final, Rollout, Done };
  struct Zone {
    Vec3 center{0}, half{0};
    Vec3 axis{0, 0, 1};  // the landing direction along the zone's longer horizontal side
    float length = 0, width = 0;
  };
  void emit(std::vector<ScriptAction>& out, std::vector<std::string> words);
  void setStick(std::vector<ScriptAction>& out, float x, float y);
  void setThrottle(std::vector<ScriptAction>& out, float v);
  bool findZone(World& world);
  std::vector<GameObject*> collectiblesInSight(World& world);
  GameObject* named(World& world, ObjectRef& cache, const char* name);
  void chooseRunwayDirection(const Vec3& from);
  void replan(World& world, const Vec3& p);
  float cruiseSpeed() const;
  double legTime(const Vec3& a, const Vec3& b, float inHeading, float* outHeading) const;
  double landingTime(const Vec3& from, float heading) const;
  double fuelLeft(World& world) const;
  double timerLeft(World& world);
  float ground(float x, float z) const;
  float steer(float wantHeading, float heading) const;
  float climbFloor(const Vec3& p, float heading, float clearance) const;
  void fly(std::vector<ScriptAction>& out, HeliController& heli, float wantHeading, float gamma);

  Phase phase_ = Phase::Roll;
  const GameObject* aircraft_ = nullptr;
  World* world_ = nullptr;
  bool haveZone_ = false;
  Zone zone_;
  Vec3 touchdown_{0}, axis_{0, 0, 1};
  float finalLen_ = 300;
  int downwindSide_ = 0;  // the side of the centre line the circuit flies (+1 right)
  std::vector<GameObject*> route_;  // the collectibles still to fetch, in order
  size_t collectibles_ = 0;         // collectibles in sight at the last plan
  double nextPlan_ = 0;
  float stickX_ = 0, stickY_ = 0, throttle_ = -1;
  bool braking_ = false, boosted_ = false;
  Vec3 last_{0};
  bool haveLast_ = false;
  float groundSpeed_ = 0, yawRate_ = 0, lastHeading_ = 0;
  float radius_ = 100;  // turn radius at a firm stick
  double lastGearClick_ = -100, fuelOfferSeen_ = -1;
  double now_ = 0, start_ = -1;
  int fuelShown_ = -1;
  double fuelStepAt_ = 0;
  bool fuelOfferDone_ = false;
  Status status_;
  std::vector<ObjectRef> coins_;
  bool coinsFound_ = false;
  ObjectRef score_, brake_, landingPanel_;
  double nextLook_ = 0, nextBelow_ = 0;
  float below_ = 0;  // the ground's height under the aircraft
  float floor_ = -90, lookClearance_ = 0;
};

}  // namespace gp
