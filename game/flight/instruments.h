#pragma once
// Cockpit instruments: propellers that spin until the crash flag "Failed" is set, the dial
// speedometer drawn through the immediate-mode GUI, and the direction indicator.
// Needs: stored settings ("Failed"), a Rigidbody beside the speedometer, Gui for its dial.
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace gp {

class Text;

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

 private:
  Vec3 lastPos_{0};
  bool havePos_ = false;
};

// Turns about z by the angle between the aircraft's position (as a direction) and each target's
// forward axis, the last target deciding.
class indictorDir : public Component {
  GP_COMPONENT(indictorDir, Component)
 public:
  std::vector<GameObject*> targets;
  GameObject* player_obj = nullptr;
  Vec3 player{0};
  float angleVal = 0;
  void update() override;
};

// Formats with a fixed number of decimals ("0.000" is 3).
std::string formatFixed(double v, int decimals);

}  // namespace gp
