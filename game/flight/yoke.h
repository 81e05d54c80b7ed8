#pragma once
// Cockpit motion from the joystick and the device tilt: the yoke model, a steered cockpit part
// and the calibrated tilt that the height-gated camera reads. None of them feeds the flight model.
// Needs: the stick of the world's control block (Aircraft_Handle::position(world)) and the
// input's acceleration; the calibrated tilt goes into the same block.
#include "engine/core/component.h"

namespace gp {

// Slides along PitchAxis with the stick's y and turns about RollAxis with its x, eased by dt.
class Yoke : public Component {
  GP_COMPONENT(Yoke, Component)
 public:
  float MaxPitchTranslationMeters = 0.3f;
  float MaxRollDeflectionDegrees = 30;
  Vec3 PitchAxis{0, 0.3f, 0};
  Vec3 RollAxis{0, 0, 1};
  Vec3 InitialPosition{0};
  Quat InitialRotation{1, 0, 0, 0};
  float pitch = 0;
  float roll = 0;
  void start() override;
  void update() override;
};

class staring_rotation : public Component {
  GP_COMPONENT(staring_rotation, Component)
 public:
  // Turns about the own z axis by -stick.x degrees, then moves along it by stick.y.
  void staring_movement();
};

class AccelerometerCalibrator : public Component {
  GP_COMPONENT(AccelerometerCalibrator, Component)
 public:
  // The world's reference reading and its calibrated tilt (the control block's).
  static Vec3& FirstInput(World& world);
  static Vec3& CalliberatedInput(World& world);
  void start() override;
  void update() override;
  void Calliberate();  // the current acceleration becomes the reference
};

}  // namespace gp
