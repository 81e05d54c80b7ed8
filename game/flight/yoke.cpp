/*
 * Turns the joystick and the device's acceleration into cockpit motion and a calibrated tilt. The
 * yoke records its rest pose at start and afterwards places itself relative to that pose, so
 * errors do not build up. The calibrator keeps both its reference and its result in the world's
 * FlightControls block, where start must store the reference before update subtracts it.
 */
#include "game/flight/yoke.h"

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/flight/flight_controls.h"
#include "game/common/lerp.h"
#include "game/flight/aircraft_handle.h"

namespace gp {

Vec3& AccelerometerCalibrator::FirstInput(World& world) { return world.state<FlightControls>().tiltReference; }
Vec3& AccelerometerCalibrator::CalliberatedInput(World& world) { return world.state<FlightControls>().tilt; }

GP_REGISTER(Yoke) {
  c.field("MaxPitchTranslationMeters", &Yoke::MaxPitchTranslationMeters);
  c.field("MaxRollDeflectionDegrees", &Yoke::MaxRollDeflectionDegrees);
  c.field("PitchAxis", &Yoke::PitchAxis);
  c.field("RollAxis", &Yoke::RollAxis);
}

GP_REGISTER(staring_rotation) { c.op("staring_movement", &staring_rotation::staring_movement); }

GP_REGISTER(AccelerometerCalibrator) {
  c.op("Calliberate", &AccelerometerCalibrator::Calliberate);
}

namespace {
// A zero axis stays zero (no turn, no slide) instead of turning into NaN.
Vec3 normalizedOrZero(const Vec3& v) {
  float len = glm::length(v);
  return len > 0 ? v / len : Vec3(0);
}
}  // namespace

void Yoke::start() {
  // Unit length makes the Max fields true metres and degrees: the default axis (0, 0.3, 0) becomes
  // (0, 1, 0), so a full 0.3 slide is not shortened to 0.09.
  PitchAxis = normalizedOrZero(PitchAxis);
  RollAxis = normalizedOrZero(RollAxis);
  InitialPosition = transform().localPosition();
  InitialRotation = transform().localRotation();
}

void Yoke::update() {
  const Vec2 j = Aircraft_Handle::position(world());
  const float dt = time().deltaTime;
  // Each frame covers the fraction dt of the remaining way: from 0 towards 0.3 at dt 0.02, pitch
  // becomes 0.006.
  pitch = Lerp(pitch, j.y * MaxPitchTranslationMeters, dt);
  transform().setLocalPosition(InitialPosition + PitchAxis * pitch);
  roll = Lerp(roll, -(j.x * MaxRollDeflectionDegrees), dt);
  transform().setLocalRotation(InitialRotation * angleAxis(roll, RollAxis));
}

void staring_rotation::staring_movement() {
  // The amounts are applied per call and are not scaled by frame time.
  const Vec2 j = Aircraft_Handle::position(world());
  transform().rotate(kForward, -j.x, Space::Self);
  transform().translate(Vec3(0, 0, j.y), Space::Self);
}

void AccelerometerCalibrator::start() { FirstInput(world()) = Input(*this).acceleration(); }

void AccelerometerCalibrator::update() {
  CalliberatedInput(world()) = Input(*this).acceleration() - FirstInput(world());
}

void AccelerometerCalibrator::Calliberate() { FirstInput(world()) = Input(*this).acceleration(); }

}  // namespace gp
