#pragma once
// --pilot visual: an automatic pilot that flies from the screen alone, as a person would. It
// uses the autopilot's controls (throttle slider, stick, boost, gear, brake and the dialogs'
// buttons) but sees only what a frame shows: the HUD's texts and shown panels from the UI tree,
// and the objects drawn in the 3D view (the painted landing zone, runways, approach lights,
// gates, collectibles, its own aircraft), each projected through the active camera and kept only
// when it lies in front, on the screen, within the fog and the draw distance and in sight (a
// line of sight through the scene's solids). Where a drawn thing is, it judges from its screen
// position and its apparent size; how far the ground ahead is, from the lines of sight through
// the lower screen. It sees everything 0.25 s late, with seeded noise on every reading and a
// little tremor on the stick, and remembers what it has seen (the gates, the collectibles and
// the zone) as a player keeps a map in mind.
#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/script.h"
#include "engine/core/math.h"

namespace gp {

class World;
class Camera;

// One frame as the player sees it.
struct Sight {
  double time = 0;
  // The HUD and its panels.
  bool gamePlay = false, instructions = false, landingPanel = false, fuelOffer = false;
  bool complete = false, failed = false;
  bool boostOffered = false;  // the x1 face of the boost button
  bool gearUp = false;        // the amber "GEAR up" face or its caption
  std::vector<std::string> controls;  // the names of the controls drawn
  int speed = -1;             // the SPEED readout
  float height = -1;          // the HEIGHT readout, metres
  double timer = -1;          // the mission timer's seconds, when shown
  std::string warning, failure, grade, alert;
  // The 3D view.
  bool self = false;  // its own aircraft is in view
  Vec3 position{0}, forward{0, 0, 1};
  struct Thing {
    uint64_t id = 0;  // the same drawn object seen again
    Vec3 position{0}, axis{0, 0, 1};
    float length = 0, width = 0;
  };
  std::vector<Thing> gates, collectibles, zones, runways, approachLights;
  // The PAPI's units in view showing a colour, and how many of them white (two on its path). Read,
  // not flown by: its 3 degree path is steeper than the final this pilot flies (about 2.5 degrees,
  // 1.6 for a fast aircraft), and steering onto it made the fast aircraft's touchdowns hard.
  int papiLit = 0, papiWhite = 0;
  bool indicator = false;
  float indicatorAngle = 0;  // the direction arrow on the screen, degrees counter-clockwise from up
  std::vector<Vec3> ground;  // where the lines of sight through the screen meet the ground
};

class VisualPilot {
 public:
  explicit VisualPilot(uint64_t seed);
  void plan(World& world, std::vector<ScriptAction>& out);

  struct Status {
    bool flying = false, finished = false, landed = false;
    double time = 0, finishedAt = -1;
    std::string why, grade;
    const char* phase = "";
  };
  const Status& status() const { return status_; }

  // What the player sees in this world's frame now, with noise of this many standard
  // deviations on each reading (0: none; tests look at it).
  Sight see(World& world, float noiseScale);

 private:
  enum class Phase { Roll, Route, Approach, Final, Rollout, Done };
  struct Remembered {
    Vec3 position{0}, axis{0, 0, 1};
    Vec3 aim{0};  // where to fly to take it or pass it
    float length = 0, width = 0;
    double seen = -1;
    bool done = false;  // a gate passed, a collectible taken
  };
  void emit(std::vector<ScriptAction>& out, std::vector<std::string> words);
  void setStick(std::vector<ScriptAction>& out, float x, float y);
  void setThrottle(std::vector<ScriptAction>& out, float v);
  void click(std::vector<ScriptAction>& out, const Sight& s, std::initializer_list<const char*> names);
  void remember(const Sight& s);
  void fly(std::vector<ScriptAction>& out, float wantHeading, float gamma);
  float steer(float wantHeading) const;
  float climbFloor(const Vec3& p, float clearance) const;
  const Remembered* nextTarget();
  float noise(float sigma);

  std::mt19937_64 rng_;
  std::deque<Sight> seen_;  // the last quarter second, oldest first
  double nextLook_ = 0;
  Sight now_;               // what the pilot acts on: the frame of 0.25 s ago
  uint64_t aircraftId_ = 0;
  Phase phase_ = Phase::Roll;
  std::map<uint64_t, Remembered> gates_, coins_;
  static constexpr float kCell = 40;  // metres a side of the remembered ground's cells
  std::map<std::pair<int, int>, float> ground_;  // the highest ground seen in each cell
  bool haveZone_ = false;
  Remembered zone_;
  Vec3 touchdown_{0}, axis_{0, 0, 1};
  float finalLen_ = 300;
  int downwindSide_ = 0;
  double searchSince_ = -1;
  float stickX_ = 0, stickY_ = 0, throttle_ = -1, pitchTrim_ = 0;
  bool braking_ = false, boosted_ = false;
  std::string brake_;  // the brake button held
  double lastClick_ = -100, lastGear_ = -100, fuelOfferAt_ = -1;
  Vec3 last_{0};
  double lastAt_ = -1;
  float groundSpeed_ = 0, yawRate_ = 0, heading_ = 0, lastHeading_ = 0, radius_ = 100;
  double start_ = -1, t_ = 0;
  Status status_;
};

// The table's view of a run, beside the pilot (which never reads it): how many collectibles the
// mission holds and how many were taken, from the mission's own count.
class PilotTally {
 public:
  void frame(World& world);
  // "Visual pilot: mission M aircraft A seed S: OUTCOME (why), grade G, collectibles N/M, T s".
  std::string line(const VisualPilot::Status& s, int mission, int aircraft, uint64_t seed) const;

 private:
  int total_ = -1, taken_ = 0;
};

}  // namespace gp
