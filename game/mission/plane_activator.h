#pragma once
// Shows the chosen aircraft, runs the optional mission timer and relays the hold, gear and
// camera buttons to the aircraft.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "game/common/mission_state.h"

namespace gp {
class Text;

class plane_activator : public Component {
  GP_COMPONENT(plane_activator, Component)
 public:
  // Class-wide, kept in the world (game/common/mission_state.h).
  static plane_activator* instance(World& w) { return static_cast<plane_activator*>(w.state<ActivatorState>().instance); }
  static bool& is_missionTimeOver(World& w) { return w.state<ActivatorState>().is_missionTimeOver; }

  bool isTime_Based = false;
  std::vector<GameObject*> players;
  GameObject* conves = nullptr;
  GameObject* Score = nullptr;
  float missionTime = 60;
  Text* score_Text = nullptr;
  GameObject* environment_Enable = nullptr;
  // The hold button is down; kept in the world for the flight controls.
  bool& buttonHold() const { return world().state<ActivatorState>().buttonHold; }
  GameObject* time_end_text = nullptr;

  void awake() override;
  void update() override;
  void onDestroy() override;
  void pressed() { buttonHold() = true; }
  void notpressed() { buttonHold() = false; }
  void landing_DownGear();
  void switch_camera();

 private:
  void sendToAircraft(const char* message);
};

}  // namespace gp
