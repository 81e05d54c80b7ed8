#pragma once
// Landing_Report: the landing just made, shown on the mission-complete panel below the rewards:
// the sink rate at touchdown (metres a second, as HEIGHT reads metres), the speed at touchdown
// (in the SPEED readout's unit), where it touched down against the landing zone's centre
// (short or past it along the landing direction, left or right of its centre line), a grade and
// its stars. It watches the chosen aircraft (the mission manager's `player`, or `aircraft` when
// the scene names one) every frame, after it moved; the touchdown is the first frame of the gear on the ground
// (within 0.1 m of the ground hold at height 2) after the aircraft was last in the air (above
// 0.3 m). Shown on every completion: with no touchdown seen, the moment of completion counts.
// Each mission's best landing goes to its stored key ("best_landing_M"); Landing_Best shows it
// on the mission's tile. Lives on an object that stays shown (the manager's), not on the panel.
//
// Landing_Best: on a mission tile of the mission selection, the stored best landing of
// `mission`: its grade in `text` and its stars (`stars`, lit by count); `panel` shown only once
// there is one.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace gp {
class Text;

// One touchdown judged: by its sink rate, and by where it was against the zone.
struct LandingGrade {
  int sinkRank = 0;  // 0 hard, 1 firm, 2 good, 3 perfect
  bool isShort = false, isLong = false, offCentre = false;
  int stars = 1;     // 3 perfect in the zone's middle, 2 good in the zone, 1 otherwise
  // "Perfect", "Good", "Firm" or "Hard", followed by " - short", " - long", " - off centre".
  std::string text() const;
  // The stored form: 10 x stars + sinkRank (a higher number is a better landing).
  int code() const { return stars * 10 + sinkRank; }
  static const char* sinkWord(int rank);
};

class Landing_Report : public Component {
  GP_COMPONENT(Landing_Report, Component)
 public:
  GameObject* aircraft = nullptr;  // optional: the mission manager's chosen aircraft otherwise
  GameObject* zone = nullptr;      // the landing zone (its box collider's centre counts)
  Text* sinkText = nullptr;
  Text* speedText = nullptr;
  Text* distanceText = nullptr;
  Text* gradeText = nullptr;
  std::vector<GameObject*> stars;  // optional: lit one by one for the landing's stars

  // The touchdown: metres a second down and along the ground; metres along the landing
  // direction from the zone's centre (negative: short of it) and across (positive: right).
  bool touchedDown = false;
  float sink = 0, groundSpeed = 0, along = 0, across = 0;

  void lateUpdate() override;
  // The grade of a touchdown `along` / `across` the zone's centre (as the fields above), the
  // zone `zoneLength` long and `zoneWidth` wide.
  static LandingGrade grade(float sink, float along, float across, float zoneLength, float zoneWidth);
  // Metres a second of an aircraft moved `exspeed` x 10 m/s per unit of speed, in the SPEED
  // readout's unit (600 at speed 1.35).
  static float readoutOf(float metresPerSecond, int exspeed);

 private:
  void touchdown(GameObject& plane, const Vec3& p);
  void show(GameObject* plane);
  bool havePrev_ = false, shown_ = false, airborne_ = false;
  Vec3 prev_{0}, velocity_{0};
};

class Landing_Best : public Component {
  GP_COMPONENT(Landing_Best, Component)
 public:
  int mission = 1;
  Text* text = nullptr;
  std::vector<GameObject*> stars;
  GameObject* panel = nullptr;
  void onEnable() override { refresh(); }
  void start() override { refresh(); }
  // Reads the stored best landing and shows it.
  void refresh();
};

}  // namespace gp
