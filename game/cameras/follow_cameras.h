#pragma once
// Follow and orbit rigs for the flight cameras. They run in lateUpdate, after the flight
// controller has moved the aircraft this frame. Two of them pick their subject by the chosen
// aircraft number (Store_Manager::plane_number(world()), 0..6) from a per-aircraft array.
#include <vector>

#include "engine/core/component.h"

namespace gp {

// Rigidly behind the aircraft along its nose line, plus a world offset; looks at it.
class SmoothFollowBB : public Component {
  GP_COMPONENT(SmoothFollowBB, Component)
 public:
  GameObject* target = nullptr;
  int distance = 0;
  float RotationX = 0, RotationY = 0, RotationZ = 0;
  void lateUpdate() override;
};

// Ahead of the aircraft and 7 units lower, looking back up at it.
class SmoothFollowBB1 : public Component {
  GP_COMPONENT(SmoothFollowBB1, Component)
 public:
  GameObject* target = nullptr;
  int distance = 0;
  void lateUpdate() override;
};

// Damped chase: eases heading and height toward the aircraft's, stays `distance` behind.
class SmoothFollowCSharp : public Component {
  GP_COMPONENT(SmoothFollowCSharp, Component)
 public:
  std::vector<GameObject*> all_target;  // one per aircraft number 0..6
  GameObject* target = nullptr;
  float distance = 10;
  float height = 5;
  float heightDamping = 2;
  float rotationDamping = 3;
  void start() override;
  void lateUpdate() override;
};

// Orbits (smooth) or looks at its scene target; else orbits and looks at the chosen aircraft's.
// The orbit is a fixed amount per frame.
class Smooth_Look_At : public Component {
  GP_COMPONENT(Smooth_Look_At, Component)
 public:
  GameObject* target = nullptr;
  std::vector<GameObject*> target2;  // one per aircraft number 0..6
  GameObject* target_2 = nullptr;
  bool smooth = false;
  float OrbitDegrees = 0;
  void start() override;
  void lateUpdate() override;
};

// The element of a per-aircraft array for the chosen aircraft; nullptr outside 0..6 or the array.
GameObject* pickForAircraft(World& world, const std::vector<GameObject*>& perAircraft);

}  // namespace gp
