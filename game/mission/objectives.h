#pragma once
// Collectibles and route markers, the landing-instruction trigger, the bird-strike intro and a
// self-removing object.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "game/common/mission_state.h"

namespace gp {
class Collider;

// A collectible: counted once when the aircraft ("Player") enters its trigger.
class destroy_this : public Component {
  GP_COMPONENT(destroy_this, Component)
 public:
  int this_number = 0;
  bool play_once = true;
  void onTriggerEnter(Collider& other) override;
};

// Route markers revealed as collectibles are picked up.
class Follow_Checkpoints : public Component {
  GP_COMPONENT(Follow_Checkpoints, Component)
 public:
  // Class-wide, kept in the world (game/common/mission_state.h).
  static Follow_Checkpoints* Chk_instance(World& w) {
    return static_cast<Follow_Checkpoints*>(w.state<CheckpointState>().Chk_instance);
  }
  std::vector<GameObject*> checkpoints;
  void start() override { world().state<CheckpointState>().Chk_instance = this; }
  void onDestroy() override {
    CheckpointState& s = world().state<CheckpointState>();
    if (s.Chk_instance == this) s.Chk_instance = nullptr;
  }
  void activate_checkpoint(int j);
};

// Shows the landing instructions in slow motion the first time the aircraft is in it heading
// for the landing zone (tag "landstay"): flying out across the approach shows nothing.
class landingdetect : public Component {
  GP_COMPONENT(landingdetect, Component)
 public:
  GameObject* LandingPanel = nullptr;
  static bool& isDialogboxShow(World& w) { return w.state<CheckpointState>().isDialogboxShow; }  // class-wide
  float timescaleValue = 0;
  void start() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerStay(Collider& other) override;
  void LandingInstructionClose();

 private:
  void offer(Collider& other);
  bool headingForTheZone(const GameObject& plane) const;
};

// The bird of the intro: flies at the chosen aircraft's aim point.
class segal_mov : public Component {
  GP_COMPONENT(segal_mov, Component)
 public:
  std::vector<GameObject*> target_obj;
  GameObject* target = nullptr;
  bool mov = false;
  void start() override;
  void update() override;
};

// The strike: the bird ("segull") enters; play begins with a smoke trail.
class triggerEnterRing : public Component {
  GP_COMPONENT(triggerEnterRing, Component)
 public:
  GameObject* segull_obj = nullptr;
  GameObject* activate_SmokeTrail = nullptr;
  GameObject* game_play = nullptr;
  GameObject* joystick = nullptr;
  GameObject* main_camera = nullptr;
  bool collide_once = true;
  void onTriggerEnter(Collider& other) override;
  void time_scale();
  void destroy_seg();
};

// Removes its object 6 s after it starts.
class destroyThis : public Component {
  GP_COMPONENT(destroyThis, Component)
 public:
  void start() override { invoke("destroyMe", 6); }
  void destroyMe() { gameObject().destroy(); }
};

}  // namespace gp
