#pragma once
// Flight rigs that run with the per-frame work: the height-gated tilt camera, the far-water
// surface that follows the aircraft, the waypoint fly-through and the look-toward rig.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace gp {

class MeshRenderer;

// Above height 20 eases `rot` toward the tilt (or the Horizontal/Vertical axes); at 20 or below
// puts the camera's local angles back to where they started. `rot` is not applied to the camera.
class CamController : public Component {
  GP_COMPONENT(CamController, Component)
 public:
  Vec3 rot{0};
  Vec3 startPos{0};
  Vec3 input{0};
  bool useTilt = false;  // read the calibrated tilt (phones) instead of the axes
  void start() override;
  void update() override;
};

// A water surface whose x and z follow the target with critically damped smoothing; drawn only
// while the target is farther than `waterActiveVal` from `centerObject` (checked once a second).
class SmoothFollow2D : public Component {
  GP_COMPONENT(SmoothFollow2D, Component)
 public:
  GameObject* target = nullptr;
  GameObject* centerObject = nullptr;
  MeshRenderer* meshObj = nullptr;
  float smoothTime = 0.3f;
  float waterActiveVal = 800;
  Vec3 velocity{0};
  void start() override;
  void update() override;
  void calculateDistance();
};

// One value's critically damped step toward `target`; `velocity` is the smoothing state.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

// Route marker: its own object and all children, in hierarchy order, become `waypoints`.
// WaypointCam's class-wide route, one per world (World::state).
struct WaypointState {
  std::vector<GameObject*> waypoints;
};

class WaypointCam : public Component {
  GP_COMPONENT(WaypointCam, Component)
 public:
  static std::vector<GameObject*>& waypoints(World& w) { return w.state<WaypointState>().waypoints; }  // class-wide
  Color WaypointsColor{1, 0, 0, 1};
  bool draw = true;
  void awake() override;
  void onDestroy() override;
};

// Flies along WaypointCam::waypoints, turning toward the current one and wrapping at the end.
class FlyCam : public Component {
  GP_COMPONENT(FlyCam, Component)
 public:
  int currentWaypoint = 0;
  float rotateSpeed = 1;
  float moveSpeed = 10;
  float magnitudeMax = 10;
  void update() override;
};

// Turns to look from its target toward the world origin; skips to the next target when gone.
class LookAtTarget : public Component {
  GP_COMPONENT(LookAtTarget, Component)
 public:
  std::vector<GameObject*> target;
  int index = 0;
  void awake() override;
  void update() override;

 private:
  std::vector<ObjectRef> refs_;
};

}  // namespace gp
