#pragma once
// Cockpit instruments: propellers that spin until the crash flag "Failed" is set, the dial
// speedometer drawn through the immediate-mode GUI, and the direction indicator.
// Needs: stored settings ("Failed"), a Rigidbody beside the speedometer, Gui for its dial.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/common/format.h"

namespace gp {

class Text;
struct Rect;

// Turns `speed` degrees per frame about the local z axis while "Failed" is 0.
class RotateProperller : public Component {
  GP_COMPONENT(RotateProperller, Component)
 public:
  float speed = 0;
  void start() override;
  void update() override;
};

// Turns `speed_Rot` degrees per frame about the first local axis set of x, y, z.
class Rotate_propeller_new : public Component {
  GP_COMPONENT(Rotate_propeller_new, Component)
 public:
  float speed_Rot = 0;
  bool x = false, y = false, z = false;
  void start() override;
  void update() override;
};

class speedometer : public Component {
  GP_COMPONENT(speedometer, Component)
 public:
  // Frame time the readings are scaled by: the frame-rate target's, so the reading does not
  // change with the frame rate (it matches a 60 fps frame at every time scale).
  static constexpr double kReferenceFrame = 1.0 / 60.0;

  double mph = 0, kph = 0;
  float displayV = 0;
  float speedMov = 0;
  std::string dialTex, needleTex;
  int needleHeight = 256;  // the needle texture's height in pixels
  float topSpeed = 0;
  float stopAngle = 0, topSpeedAngle = 0;
  // The scale on the dial's face: a mark every `scaleStep` from 0 up to `scaleTop`, the number
  // written at `topSpeed` (the SPEED readout's value there), each mark numbered in `scaleUnit`s
  // (the unit written under the pivot, "x100"), with a short mark between. No scale while
  // `scaleTop` is not above 0.
  float scaleTop = 0, scaleStep = 100, scaleUnit = 100;
  GameObject* speedText = nullptr;
  Text* spText = nullptr;
  // Whose speed is read: this object's rigid body unless `body` names another object. With
  // `measureMotion` the speed is the distance that object moved this frame over the frame time
  // (for aircraft moved by code, whose bodies report no velocity).
  GameObject* body = nullptr;
  // Drawn only while this object is shown (the in-flight controls: not over the end panels);
  // always when unset.
  GameObject* panel = nullptr;
  bool measureMotion = false;
  void start() override;
  void update() override;
  void onGUI() override;
  // The needle's angle for the current speedMov; stopAngle when topSpeed is not above 0.
  float needleAngle() const;
  // The needle's angle where the face reads `value` (0 .. scaleTop).
  float scaleAngle(float value) const;

 private:
  void drawScale(const Rect& dial, Vec2 pivot) const;
  Vec3 lastPos_{0};
  bool havePos_ = false;
};

// Points from the aircraft to its current target: the first of `targets` (the route in order,
// the landing zone last) that is still shown and not yet passed. The arrow turns about the
// aircraft's line of flight, tip up for a target straight ahead, right for one to the right, down
// for one behind, so a player behind the aircraft reads the bearing as an angle on the screen.
// A target counts as passed once it is hidden, or once the aircraft, within `passRadius` of it,
// is past the plane through it square to its forward axis (a gate faces the way through it);
// passing a later target passes the ones before it. The last target is never passed.
class indictorDir : public Component {
  GP_COMPONENT(indictorDir, Component)
 public:
  std::vector<GameObject*> targets;
  GameObject* player_obj = nullptr;
  float passRadius = 250;
  Vec3 player{0};
  // The bearing of the current target from the aircraft's heading, degrees in -180..180:
  // 0 straight ahead, positive to the right. The arrow's on-screen angle from straight up.
  float angleVal = 0;
  int current = 0;  // index into `targets` of the target pointed at
  void update() override;
  // The bearing (as `angleVal`) of `target` from an aircraft at `from` heading along `forward`.
  static float bearing(const Vec3& from, const Vec3& forward, const Vec3& target);

 private:
  bool passed(size_t i) const;
  float sideOf(size_t i) const;  // metres in front of target i along its forward axis
  int sideTarget_ = -1;          // the target `side_` was taken of
  float side_ = 0;               // the aircraft's side of it last frame
};

}  // namespace gp
