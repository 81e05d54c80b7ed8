// Aircraft_Handle: knob placement, touch latching, tap counting and the shaped deflection.
#include "game/flight/aircraft_handle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/resources.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/flight/flight_controls.h"

namespace gp {

// Turns the fingers handed over by the UI system into one stick deflection a frame, kept in the
// world's control block. Fingers collect in touches_ between frames; update() drains them, latches
// one, moves the knob image inside its boundary, reads the deflection back from the knob's place
// and shapes it by dead zone and rounding. ResetJoystick() is the way back to rest for a release,
// a frame without fingers and a resized window. start() has to find the image before layout() can
// place it.
Vec2& Aircraft_Handle::position(World& world) { return world.state<FlightControls>().stick; }

GP_REGISTER(Aircraft_Handle) {
  c.field("touchPad", &Aircraft_Handle::touchPad);
  c.field("touchPadPressed", &Aircraft_Handle::touchPadPressed);
  c.field("touchPadReleased", &Aircraft_Handle::touchPadReleased);
  // Read as x, y, width, height; the Vec4 is just four floats in a row for readFloats to fill.
  c.field("touchZone", [](Aircraft_Handle& h, const nlohmann::json& v, LoadContext&) {
    Vec4 r;
    readFloats<4>(&r.x, v);
    h.touchZone = Rect{r.x, r.y, r.z, r.w};
  });
  c.field("maximumOffset", &Aircraft_Handle::maximumOffset);
  c.field("deadZone", &Aircraft_Handle::deadZone);
  c.field("normalize", &Aircraft_Handle::normalize);
  c.field("roundVertical", &Aircraft_Handle::roundVertical);
  c.field("roundHorizontal", &Aircraft_Handle::roundHorizontal);
  c.field("roundThreshold", &Aircraft_Handle::roundThreshold);
  c.op("ResetJoystick", &Aircraft_Handle::ResetJoystick);
  c.op("LatchedFinger", &Aircraft_Handle::LatchedFinger);
}

void Aircraft_Handle::start() {
  joy_Texture = assetPath("textures/handle.png").empty() ? std::string() : std::string("handle");
  gui = get<ScreenImage>();
  layout();
}

void Aircraft_Handle::layout() {
  const float w = float(Input(*this).screenWidth()), h = float(Input(*this).screenHeight());
  laidOutFor_ = Vec2(w, h);
  // On a 1000 x 500 screen the knob rests at (780, 45) and is 170 x 130.
  defaultRect = Rect{0.78f * w, 0.09f * h, 0.17f * w, 0.13f * w};  // both sizes from the width
  if (gui) gui->pixelInset = defaultRect;
  if (!touchPad) {
    guiTouchOffset = Vec2(defaultRect.w * maximumOffset, defaultRect.h * maximumOffset);
    // With that 170 x 130 knob and maximumOffset 0.5 the travel is (85, 65) and the centre (865,
    // 110). The boundary limits the image's corner, not its centre: x from 695 to 865.
    guiCenter = Vec2(defaultRect.x, defaultRect.y) + guiTouchOffset;
    guiBoundary.min = Vec2(defaultRect.x, defaultRect.y) - guiTouchOffset;
    guiBoundary.max = Vec2(defaultRect.x, defaultRect.y) + guiTouchOffset;
  } else if (gui && !gui->texture.empty()) {
    // A textured pad listens where its image was placed, which replaces the zone read from the
    // scene.
    touchZone = gui->pixelInset;
  }
}

void Aircraft_Handle::onEnable() {
  if (UiSystem* ui = world().services().ui) ui->addPointerTarget(*this, *this);
}

void Aircraft_Handle::onDisable() {
  if (UiSystem* ui = world().services().ui) ui->removePointerTarget(*this);
  // Fingers queued before the disable must not act when the joystick is enabled again.
  touches_.clear();
}

bool Aircraft_Handle::pointerHits(Vec2 p) const { return touchPad ? touchZone.contains(p) : gui && gui->hitTest(p); }

void Aircraft_Handle::ResetJoystick() {
  if (gui) {
    gui->texture = joy_Texture;
    gui->pixelInset = defaultRect;
    if (touchPad) gui->color.a = touchPadReleased;
  }
  // The tap count and its window are left alone, so a series of taps survives the release between
  // them.
  lastFingerId = -1;
  position(world()) = Vec2(0);
}

void Aircraft_Handle::LatchedFinger(int fingerId) {
  if (lastFingerId == fingerId) ResetJoystick();
}

float Aircraft_Handle::RoundPosition(float v) const {
  // Float noise is no deflection: 0.6 past a 0.2 dead zone normalises to 0.50000006, which is
  // 0.5 and so not past a 0.5 threshold.
  constexpr float kNoise = 1e-5f;
  if (v > 0 && v > roundThreshold + kNoise) return 1;
  if (v < 0 && v < -roundThreshold - kNoise) return -1;
  return 0;
}

float Aircraft_Handle::shape(float axis, float dead, bool round) const {
  if (std::fabs(axis) < dead) return 0;
  if (!normalize) return axis;
  if (dead >= 1) return 0;  // no travel is left outside such a dead zone
  float v = std::copysign((std::fabs(axis) - dead) / (1 - dead), axis);
  return round ? RoundPosition(v) : v;
}

void Aircraft_Handle::update() {
  // A resized window: place the knob again for the new screen.
  if (Vec2(float(Input(*this).screenWidth()), float(Input(*this).screenHeight())) != laidOutFor_) {
    layout();
    // The old knob place and latch belong to the former layout; a finger still on the knob latches
    // again below.
    ResetJoystick();
  }
  if (tapTimeWindow > 0)
    tapTimeWindow -= time().deltaTime;
  else
    tapCount = 0;

  const std::vector<Touch> touches = std::move(touches_);
  // A moved-from vector has no promised contents, so it is emptied before the UI system adds the
  // next fingers.
  touches_.clear();
  // A script, the keyboard or a gamepad holds the knob as a finger would, while no finger does.
  const bool virtualHeld = !touchPad && gui && lastFingerId == -1 && Input(*this).virtualStickHeld();
  // No finger in a frame counts as a release, even if no Ended phase arrived.
  if (touches.empty() && !virtualHeld) ResetJoystick();
  if (virtualHeld) {
    const Vec2 v = glm::clamp(Input(*this).virtualStick(), Vec2(-1), Vec2(1));
    gui->pixelInset.x = std::clamp(defaultRect.x + v.x * guiTouchOffset.x, guiBoundary.min.x, guiBoundary.max.x);
    gui->pixelInset.y = std::clamp(defaultRect.y + v.y * guiTouchOffset.y, guiBoundary.min.y, guiBoundary.max.y);
  }
  for (const Touch& t : touches) {
    // The corner that centres the knob under the finger when maximumOffset is 0.5: a touch at
    // (865, 110) gives the rest corner (780, 45).
    const Vec2 p = t.position - guiTouchOffset;
    const bool hit = pointerHits(t.position);
    // The hit test matters for latching alone; a latched finger goes on steering after it slides
    // off the knob.
    if (hit && (lastFingerId == -1 || lastFingerId != t.fingerId)) {
      if (touchPad && gui) gui->color.a = touchPadPressed;
      lastFingerId = t.fingerId;
      if (tapTimeWindow > 0) {
        ++tapCount;
      } else {
        tapCount = 1;
        tapTimeWindow = tapTimeDelta;
      }
    }
    if (lastFingerId == t.fingerId) {
      tapCount = std::max(tapCount, t.tapCount);
      if (!touchPad && gui) {
        gui->pixelInset.x = std::clamp(p.x, guiBoundary.min.x, guiBoundary.max.x);
        gui->pixelInset.y = std::clamp(p.y, guiBoundary.min.y, guiBoundary.max.y);
      }
      if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) ResetJoystick();
    }
  }

  if (!touchPad && gui) {
    Vec2 v(0);
    // Inverse of the placement: a corner at 822.5 gives (822.5 + 85 - 865) / 85 = 0.5. Zero travel
    // would divide by zero, so that axis stays 0.
    if (guiTouchOffset.x > 0) v.x = (gui->pixelInset.x + guiTouchOffset.x - guiCenter.x) / guiTouchOffset.x;
    if (guiTouchOffset.y > 0) v.y = (gui->pixelInset.y + guiTouchOffset.y - guiCenter.y) / guiTouchOffset.y;
    position(world()) = v;
  }
  Vec2& published = position(world());
  published.x = shape(published.x, deadZone.x, roundHorizontal);
  published.y = shape(published.y, deadZone.y, roundVertical);
}

}  // namespace gp
