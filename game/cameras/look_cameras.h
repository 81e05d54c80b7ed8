#pragma once
// Cameras outside flight: the menu camera that drifts sideways inside a window and keeps facing
// its target (swayed by a finger), and a free-look camera for mouse and keyboard.
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"

namespace gp {

class SmoothMouseLook;
// SmoothMouseLook's class-wide registry, one per world (World::state).
struct LookCameraState {
  SmoothMouseLook* instance = nullptr;
};

class SmoothMouseLook : public Component {
  GP_COMPONENT(SmoothMouseLook, Component)
 public:
  static SmoothMouseLook*& instance(World& w) { return w.state<LookCameraState>().instance; }  // class-wide
  // The drift keeps the camera's start x plus the drift strictly inside this window.
  static constexpr float kWindowMin = 282, kWindowMax = 308;

  GameObject* Look_At = nullptr;
  float MoveY_new = 0, MoveX_new = 0;
  float scroleFactor = 0.1f;
  bool isTouch = false;
  float sensitivity = 4, sensitivityAmt = 4;
  Quat originalRotation{1, 0, 0, 0};
  Vec3 originalPosition{0};
  Transform* myTransform = nullptr;
  Rect recTpos;  // the touch area; unset, awake() takes it from the screen
  float touchFingerId = -1;
  Vec2 lastTouch{0};
  float moveX = 0, moveY = 0;

  void awake() override;
  void onEnable() override;
  void start() override;
  void update() override;
  void onDestroy() override;
  void retouching();
};

class MouseLookPlus2 : public Component {
  GP_COMPONENT(MouseLookPlus2, Component)
 public:
  enum Axes { MouseXandY = 0, MouseX = 1, MouseY = 2 };
  Axes Axis = MouseXandY;
  float sensitivityX = 5, sensitivityY = 5;
  float minimumX = -360, maximumX = 360, minimumY = -360, maximumY = 360;
  float rotationX = 1, rotationY = 1;
  float SpeedX = 0.05f, SpeedY = 0.05f;
  float StepX = 0.5f, StepY = 0.5f;
  int MaxSpeedX = 10, MaxSpeedY = 10;
  bool wasClicked = false;
  GameObject* cameraReference = nullptr;  // its local rotation orients the moves (own if unset)

  void start() override;
  void update() override;
  void Adjust360andClamp();
  void KeyLookAround();
  void KeyLookUp();
};

}  // namespace gp
