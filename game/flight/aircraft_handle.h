#pragma once
// Aircraft_Handle: the on-screen stick. A knob image (ScreenImage on the same object) near the
// lower right corner that a finger drags within a small square; the deflection is published as
// `position(world)` (x and y in -1..1), the stick of the world's control block (flight_controls.h)
// that the flight controller and the yoke read. The UI system hands it the fingers that land on
// it (or slide onto it from no control), so a finger belongs to at most one joystick and never
// to a joystick and a control at once. Needs: the world's UI system and the texture "handle".
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/ui.h"

namespace gp {

class ScreenImage;

class Aircraft_Handle : public Component, public PointerTarget {
  GP_COMPONENT(Aircraft_Handle, Component)
 public:
  struct Boundary {
    Vec2 min{0};
    Vec2 max{0};
  };

  static constexpr float tapTimeDelta = 0.1f;  // taps closer than this count together
  // The published deflection: the stick of the world's control block, shared by every joystick
  // (the last to write it in a frame wins).
  static Vec2& position(World& world);

  bool touchPad = false;
  float touchPadPressed = 0.15f;
  float touchPadReleased = 0.025f;
  Rect touchZone;
  float maximumOffset = 0.5f;
  Vec2 deadZone{0};
  bool normalize = false;
  bool roundVertical = false;
  bool roundHorizontal = false;
  float roundThreshold = 0.5f;
  int tapCount = 0;
  int lastFingerId = -1;
  float tapTimeWindow = 0;
  ScreenImage* gui = nullptr;
  Rect defaultRect;
  Boundary guiBoundary;
  Vec2 guiTouchOffset{0};
  Vec2 guiCenter{0};
  std::string joy_Texture;

  bool IsFingerDown() const { return lastFingerId != -1; }
  void LatchedFinger(int fingerId);
  void ResetJoystick();
  float RoundPosition(float v) const;

  void start() override;
  void update() override;
  void onEnable() override;
  void onDisable() override;

  // The UI system's side: the knob (or the touch zone) takes the fingers that land on it.
  bool pointerHits(Vec2 screenPos) const override;
  void pointerTouch(const Touch& touch) override { touches_.push_back(touch); }

 private:
  float shape(float axis, float dead, bool round) const;
  void layout();  // default rect and travel for the current screen size
  Vec2 laidOutFor_{0};
  std::vector<Touch> touches_;  // this frame's fingers from the UI system, in the device's order
};

}  // namespace gp
