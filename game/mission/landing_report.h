#pragma once
// Landing_Report: the landing just made, shown on the mission-complete panel below the rewards:
// the sink rate at touchdown, the ground speed, the touchdown's distance from the landing
// zone's centre, and a one-word grade. It watches the chosen aircraft (the mission manager's
// `player`, or `aircraft` when the scene names one) every frame; a touchdown is the frame it
// comes down onto the ground hold at height 2 from above. It changes no reward and stores
// nothing. Lives on an object that stays shown (the manager's), not on the panel.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace gp {
class Text;

class Landing_Report : public Component {
  GP_COMPONENT(Landing_Report, Component)
 public:
  GameObject* aircraft = nullptr;  // optional: the mission manager's chosen aircraft otherwise
  GameObject* zone = nullptr;      // the landing zone (its box collider's centre counts)
  Text* sinkText = nullptr;
  Text* speedText = nullptr;
  Text* distanceText = nullptr;
  Text* gradeText = nullptr;

  // The last touchdown seen: metres a second down and along the ground, metres from the zone.
  bool touchedDown = false;
  float sink = 0, groundSpeed = 0, distance = 0;

  void update() override;
  // "Perfect", "Good", "Firm" or "Hard" by the sink rate; "Long" when far from the centre.
  static const char* grade(float sink, float distance, float zoneLength);

 private:
  void show();
  bool havePrev_ = false, shown_ = false;
  Vec3 prev_{0}, velocity_{0};
};

}  // namespace gp
