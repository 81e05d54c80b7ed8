/*
 * Drives two cameras from pointer input. The first adds a signed drift to moveX each frame:
 * retouching() lets one finger set its direction, update() keeps the last drift that fits the
 * window in MoveX_new, and the camera is placed from its start position with that value. The
 * second acts only while the mouse button is held: axis input moves it, mouse input builds up
 * rotationX and rotationY, and its rotation is rebuilt from those two angles.
 */
#include "game/cameras/look_cameras.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"

namespace gp {


GP_REGISTER(SmoothMouseLook) {
  c.field("Look_At", &SmoothMouseLook::Look_At).optional();
  c.field("scroleFactor", &SmoothMouseLook::scroleFactor);
  c.field("sensitivity", &SmoothMouseLook::sensitivity);
  c.field("recTpos", &SmoothMouseLook::recTpos);
}

GP_REGISTER(MouseLookPlus2) {
  c.field("Axis", &MouseLookPlus2::Axis);
  c.field("sensitivityX", &MouseLookPlus2::sensitivityX);
  c.field("sensitivityY", &MouseLookPlus2::sensitivityY);
  c.field("minimumX", &MouseLookPlus2::minimumX);
  c.field("maximumX", &MouseLookPlus2::maximumX);
  c.field("minimumY", &MouseLookPlus2::minimumY);
  c.field("maximumY", &MouseLookPlus2::maximumY);
  c.field("rotationX", &MouseLookPlus2::rotationX);
  c.field("rotationY", &MouseLookPlus2::rotationY);
  c.field("SpeedX", &MouseLookPlus2::SpeedX);
  c.field("SpeedY", &MouseLookPlus2::SpeedY);
  c.field("StepX", &MouseLookPlus2::StepX);
  c.field("StepY", &MouseLookPlus2::StepY);
  c.field("MaxSpeedX", &MouseLookPlus2::MaxSpeedX);
  c.field("MaxSpeedY", &MouseLookPlus2::MaxSpeedY);
  c.field("cameraReference", &MouseLookPlus2::cameraReference);
}

// --- SmoothMouseLook

void SmoothMouseLook::awake() {
  if (recTpos.w > 0) return;  // set by the scene
  const Input in(*this);
  const float W = float(in.screenWidth()), H = float(in.screenHeight());
  recTpos = Rect{0, 0.22f * H, W, 0.55f * W};
}

void SmoothMouseLook::onEnable() { instance(world()) = this; }

void SmoothMouseLook::onDestroy() {
  // Clears the registry only if it still points here, so a camera enabled later keeps its own
  // entry when this one is destroyed.
  if (instance(world()) == this) instance(world()) = nullptr;
}

void SmoothMouseLook::start() {
  if (Rigidbody* rb = get<Rigidbody>()) rb->setFreezeRotation(true);
  myTransform = &transform();
  originalRotation = transform().localRotation();
  originalPosition = transform().localPosition();
  sensitivityAmt = sensitivity;
}

void SmoothMouseLook::retouching() {
  const float dt = time().deltaTime;
  for (const Touch& t : Input(*this).touches()) {
    if (recTpos.contains(t.position)) {
      if (t.phase == TouchPhase::Began) {
        isTouch = true;
        // Only the first finger is followed. A second one leaves lastTouch alone, so the next
        // difference is not measured between two fingers.
        if (touchFingerId == -1) {
          lastTouch = t.position;
          touchFingerId = float(t.fingerId);
        }
      }
      if (float(t.fingerId) == touchFingerId && t.phase == TouchPhase::Moved) {
        const Vec2 d = t.position - lastTouch;
        scroleFactor = (t.position.x - lastTouch.x >= 0 ? 1.0f : -1.0f) / 10.0f;
        lastTouch = t.position;
        // Eases moveX toward this frame's finger travel: from 0, with 20 pixels and dt 0.02, it
        // gains 20 * 0.03 = 0.6. The cap at 1 prevents overshoot on a long frame.
        moveX += (d.x - moveX) * std::min(dt * 1.5f, 1.0f);
      }
    }
    // Tested outside the touch area check, so a finger lifted beyond the area still releases the
    // drag.
    if (float(t.fingerId) == touchFingerId &&
        (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)) {
      lastTouch = Vec2(0);
      touchFingerId = -1;
      isTouch = false;
    }
  }
}

void SmoothMouseLook::update() {
  if (!(time().timeScale() > 0) || !(time().smoothDeltaTime > 0)) return;
  retouching();
  const float dt = time().deltaTime;
  const float P = originalPosition.x;
  // Both ends are excluded. With a start x of 295, moveX must lie strictly between -13 and 13.
  auto inWindow = [&] { return kWindowMin < P + moveX && P + moveX < kWindowMax; };
  if (isTouch) {
    moveX += scroleFactor * 3 * dt * 10;
    moveX = std::clamp(moveX, -10.2f, 15.0f);
    if (inWindow())
      MoveX_new = moveX;
    else
      scroleFactor = 0;
  } else {
    moveX += scroleFactor * 1.5f * dt * 15;
    if (inWindow()) {
      MoveX_new = moveX;
    } else if ((scroleFactor > 0 && moveX > 0) || (scroleFactor < 0 && moveX < 0)) {
      // Reverses only when the drift points further out. On the way back the signs differ, so a
      // camera still outside the window is not turned round again.
      scroleFactor = -scroleFactor;  // bounce off the window's edge
    } else if (scroleFactor == 0) {
      // A finger that pushed the drift to the edge left the factor at 0, which would hold the
      // camera still after release. If 0.1 points outward, the next frame's bounce reverses it.
      scroleFactor = 0.1f;
    }
  }
  transform().setPosition(originalPosition + Vec3(-MoveX_new, -MoveY_new, 0));
  if (Look_At) transform().lookAt(Look_At->transform().position());
}

// --- MouseLookPlus2

void MouseLookPlus2::start() {
  if (Rigidbody* rb = get<Rigidbody>()) rb->setFreezeRotation(true);
}

void MouseLookPlus2::update() {
  if (!Input(*this).getMouseButton(0)) {
    wasClicked = false;
    if (SpeedX < 0) SpeedX += 2 * StepX;
    if (SpeedX > 0) SpeedX -= 2 * StepX;
    if (SpeedY < 0) SpeedY += 2 * StepY;
    if (SpeedY > 0) SpeedY -= 2 * StepY;
    return;
  }
  wasClicked = true;
  const Quat ref = cameraReference ? cameraReference->transform().localRotation() : transform().localRotation();
  const float v = Input(*this).getAxis("Vertical"), h = Input(*this).getAxis("Horizontal");
  if (v != 0) {
    transform().setLocalPosition(transform().localPosition() + (ref * Vec3(0, 0, v)) * SpeedY);
    SpeedY += StepY;
  }
  if (h != 0) {
    transform().setLocalPosition(transform().localPosition() + (ref * Vec3(h, 0, 0)) * SpeedX);
    SpeedX += StepX;
  }
  const float mx = Input(*this).getAxis("Mouse X"), my = Input(*this).getAxis("Mouse Y");
  // A zero speed adds nothing this frame rather than dividing by zero.
  switch (Axis) {
    case MouseX:
      // Dividing by the speed makes the turn smaller as the speed grows: mx 1 at sensitivity 5
      // adds 10 degrees at speed 0.5 but 1 degree at speed 5.
      if (SpeedX != 0) rotationX += mx * sensitivityX / SpeedX;
      break;
    case MouseY:
      if (SpeedY != 0) rotationY += my * sensitivityY / SpeedY;
      break;
    default: {
      // Blends from raw mouse movement to full sensitivity over the first second of time: at 0.5 s
      // with sensitivity 5, mx 1 adds 1 + 4 * 0.5 = 3.
      const float t = std::clamp(float(time().time), 0.0f, 1.0f);
      rotationX += mx + (mx * sensitivityX - mx) * t;
      rotationY += my + (my * sensitivityY - my) * t;
      break;
    }
  }
  Adjust360andClamp();
  // The order matters: KeyLookAround replaces the whole local rotation with the turn about the up
  // axis, and KeyLookUp multiplies the tilt onto it. Swapped, the tilt would be lost.
  KeyLookAround();
  KeyLookUp();
  if (Axis == MouseY) SpeedY += StepY;
  SpeedX = std::min(SpeedX, float(MaxSpeedX));
  SpeedY = std::min(SpeedY, float(MaxSpeedY));
  SpeedX = std::max(SpeedX, -float(MaxSpeedX));
  SpeedY = std::max(SpeedY, -float(MaxSpeedY));
  Vec3 p = transform().localPosition();
  p.y = std::clamp(p.y, 13.0f, 300.0f);
  transform().setLocalPosition(p);
}

void MouseLookPlus2::Adjust360andClamp() {
  // Wraps by one turn before clamping, so 365 becomes 5 instead of sticking at a maximum of 360.
  if (rotationX < -360) rotationX += 360;
  else if (rotationX > 360) rotationX -= 360;
  if (rotationY < -360) rotationY += 360;
  else if (rotationY > 360) rotationY -= 360;
  rotationX = std::clamp(rotationX, minimumX, maximumX);
  rotationY = std::clamp(rotationY, minimumY, maximumY);
}

void MouseLookPlus2::KeyLookAround() {
  Adjust360andClamp();
  transform().setLocalRotation(angleAxis(rotationX, kUp));
}

void MouseLookPlus2::KeyLookUp() {
  Adjust360andClamp();
  transform().setLocalRotation(transform().localRotation() * angleAxis(rotationY, Vec3(-1, 0, 0)));
}

}  // namespace gp
