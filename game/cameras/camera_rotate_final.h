#pragma once
// CameraRotateFinal in two forms. A finger held in the touch area turns the view at a rate that
// grows with its distance from where it went down; the view also spins slowly on its own toward
// the last swipe's side, and two fingers pinch the distance within its limits.
//   showroom::CameraRotateFinal ("Showroom.CameraRotateFinal"): orbits `target` (or `target2`
//     while the stored "EnterShop" is 1) at the distance, only while `isRotateCamera` is true.
//   look::CameraRotateFinal ("CameraRotateFinal"): turns in place while `target` is set.
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"

namespace gp {

// The shared part: fields, start, touch turning and the placement maths.
class CameraRotateBase : public Component {
  GP_COMPONENT(CameraRotateBase, Component)
 public:
  GameObject* target = nullptr;
  float distanceMin = 10, distanceMax = 15;
  float distanceInitial = 12.5f;
  float scrollSpeed = 1;
  int yMinLimit = -40, yMaxLimit = 80;
  float x = 112.7344f, y = 486.6357f;
  float distanceCurrent = 0;
  Vec2 startPos{0};
  bool left = false, right = false;
  bool upperLeft = false, upperRight = false;
  Rect TouchArea;
  Mat4 calibrationMatrix{1};

  // Adds or subtracts 180 (not 360) once, then clamps.
  static float ClampAngle(float angle, float min, float max);
  Vec3 getAccelerometer(Vec3 accelerator) const;

 protected:
  void startCommon(float areaWidthFraction);
  void turnByTouch(float divisor);
  // Spin, zoom, pinch and clamps; returns the rotation to apply.
  Quat placement(float spin);
};

namespace showroom {
// CameraRotateFinal's class-wide switch, one per world (World::state).
struct ShowroomCameraState {
  bool isRotateCamera = false;
};

class CameraRotateFinal : public CameraRotateBase {
  GP_COMPONENT(CameraRotateFinal, CameraRotateBase)
 public:
  static bool& isRotateCamera(World& w) { return w.state<ShowroomCameraState>().isRotateCamera; }  // class-wide
  GameObject* target2 = nullptr;
  GameObject* finalTarget = nullptr;
  bool rotateOnStart = false;  // sets isRotateCamera at start (showroom scenes)
  void start() override;
  void onDestroy() override;  // a showroom that switched the orbit on switches it off again
  // For the scene's controls.
  void enableRotation() { isRotateCamera(world()) = true; }
  void disableRotation() { isRotateCamera(world()) = false; }
  void update() override;
  void lateUpdate() override;
};
}  // namespace showroom

namespace look {
class CameraRotateFinal : public CameraRotateBase {
  GP_COMPONENT(CameraRotateFinal, CameraRotateBase)
 public:
  void start() override;
  void update() override;
  void lateUpdate() override;
};
}  // namespace look

}  // namespace gp
