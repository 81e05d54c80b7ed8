/*
 * Moves cockpit parts by the shared stick position and keeps a calibrated tilt reading. The yoke
 * records its rest pose at start, and each update eases pitch and roll towards the stick and
 * applies them to that pose, so errors do not build up. The steered part instead adds to its
 * current transform on every call. The calibrator keeps a reference acceleration in static fields,
 * which makes the result common to all readers.
 */
#include "game/flight/yoke.h"

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/common/lerp.h"
#include "game/flight/aircraft_handle.h"

namespace gp {

Vec3 AccelerometerCalibrator::FirstInput{0};
Vec3 AccelerometerCalibrator::CalliberatedInput{0};

GP_REGISTER(Yoke) {
  c.field("MaxPitchTranslationMeters", &Yoke::MaxPitchTranslationMeters);
  c.field("MaxRollDeflectionDegrees", &Yoke::MaxRollDeflectionDegrees);
  c.field("PitchAxis", &Yoke::PitchAxis);
  c.field("RollAxis", &Yoke::RollAxis);
}

GP_REGISTER(staring_rotation) { c.op("staring_movement", &staring_rotation::staring_movement); }

GP_REGISTER(AccelerometerCalibrator) {
  c.op("Calliberate", &AccelerometerCalibrator::Calliberate);
  c.statics([] {
    AccelerometerCalibrator::FirstInput = Vec3(0);
    AccelerometerCalibrator::CalliberatedInput = Vec3(0);
  });
}

namespace {
// A zero axis stays zero (no turn, no slide) instead of turning into NaN.
Vec3 normalizedOrZero(const Vec3& v) {
  float len = glm::length(v);
  return len > 0 ? v / len : Vec3(0);
}
}  // namespace

void Yoke::start() {
  // Unit length makes pitch the real sliding distance: the default axis (0, 0.3, 0) would
  // otherwise shrink the travel to 0.3 of it.
  PitchAxis = normalizedOrZero(PitchAxis);
  RollAxis = normalizedOrZero(RollAxis);
  InitialPosition = transform().localPosition();
  InitialRotation = transform().localRotation();
}

void Yoke::update() {
  const Vec2 j = Aircraft_Handle::position;
  const float dt = time().deltaTime;
  // Covers a fraction dt of the remaining gap. With full stick, a 0.3 travel and dt 0.02, pitch
  // goes from 0 to 0.006 in the first frame.
  pitch = Lerp(pitch, j.y * MaxPitchTranslationMeters, dt);
  transform().setLocalPosition(InitialPosition + PitchAxis * pitch);
  roll = Lerp(roll, -(j.x * MaxRollDeflectionDegrees), dt);
  transform().setLocalRotation(InitialRotation * angleAxis(roll, RollAxis));
}

void staring_rotation::staring_movement() {
  const Vec2 j = Aircraft_Handle::position;
  transform().rotate(kForward, -j.x, Space::Self);
  transform().translate(Vec3(0, 0, j.y), Space::Self);
}

void AccelerometerCalibrator::start() { FirstInput = Input(*this).acceleration(); }

// A device held as it was at start or at the last Calliberate reads about zero.
void AccelerometerCalibrator::update() { CalliberatedInput = Input(*this).acceleration() - FirstInput; }

void AccelerometerCalibrator::Calliberate() { FirstInput = Input(*this).acceleration(); }

}  // namespace gp
