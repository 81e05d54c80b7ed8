/*
 * Runs a small state machine over four view flags, driven by swipes and timed calls. update()
 * turns a finished swipe into a call, request() starts the clip and lowers all flags, and a
 * delayed set_true_other call raises them again except the new view's. Those flags are both the
 * record of the current view and the lock against overlapping moves, so the delays have to outlast
 * the clips they wait for.
 */
#include "game/cameras/rotate_cam.h"

#include "engine/core/time.h"
#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"

namespace gp {

namespace {
// These three tables are indexed by View and must keep its order: Left, Right, Up, Down. The names
// in the next two must match ops registered below.
const char* const kClips[] = {"camera_rot_left", "camera_rot_right", "camera_rot_up", "camera_rot_down"};
const char* const kEnter[] = {"set_true_other_l", "set_true_other_r", "set_true_other_u", "set_true_other_d"};
const char* const kPlay[] = {"left_anim", "right_anim", "up_anim", "down_anim"};
}  // namespace

GP_REGISTER(rotate_cam) {
  c.field("camera_obj", &rotate_cam::camera_obj);
  c.field("left", &rotate_cam::left);
  c.field("right", &rotate_cam::right);
  c.field("up", &rotate_cam::up);
  c.field("down", &rotate_cam::down);
  c.op("call_left", &rotate_cam::call_left);
  c.op("call_right", &rotate_cam::call_right);
  c.op("call_up", &rotate_cam::call_up);
  c.op("call_down", &rotate_cam::call_down);
  c.op("set_true_other_l", &rotate_cam::set_true_other_l);
  c.op("set_true_other_r", &rotate_cam::set_true_other_r);
  c.op("set_true_other_u", &rotate_cam::set_true_other_u);
  c.op("set_true_other_d", &rotate_cam::set_true_other_d);
  c.op("left_anim", &rotate_cam::left_anim);
  c.op("right_anim", &rotate_cam::right_anim);
  c.op("up_anim", &rotate_cam::up_anim);
  c.op("down_anim", &rotate_cam::down_anim);
  c.op("set_false", &rotate_cam::set_false);
}

void rotate_cam::start() {
  if (camera_obj) anim = camera_obj->get<Animation>();
  // Requests still lower the flags and start the timers without an Animation; only the clips are
  // skipped.
  if (!anim) logLine("rotate_cam on " + gameObject().name() + ": camera_obj has no Animation; swipes change nothing");
}

bool& rotate_cam::flag(View v) {
  switch (v) {
    case Left: return left;
    case Right: return right;
    case Up: return up;
    default: return down;
  }
}

void rotate_cam::setAll(bool on) { left = right = up = down = on; }

void rotate_cam::play(View v) {
  if (anim) anim->play(kClips[v]);
}

void rotate_cam::request(View to) {
  if (!flag(to)) return;  // already there, or moving
  // All four flags up means the front view, so one clip is enough. Speeds are reset because an
  // earlier way back may have left a clip at -1.
  if (left && right && up && down) {
    if (anim)
      for (const char* c : kClips)
        if (AnimState* s = anim->state(c)) s->speed = 1;
    // Locks out requests until the delayed call below raises the flags again after 2.51 seconds.
    setAll(false);
    play(to);
    invoke(kEnter[to], kFromFront);
    return;
  }
  // Away from the front, the lowered flag names the view to leave. It has to be read before
  // setAll(false) wipes it.
  View from = !left ? Left : !right ? Right : !up ? Up : Down;
  if (anim) {
    if (AnimState* s = anim->state(kClips[from])) {
      s->speed = -1;
      s->time = s->length;
      anim->play(kClips[from]);
      s->time = s->length;  // play() rewinds; run backwards from the end
    }
  }
  setAll(false);
  if (anim)
    if (AnimState* s = anim->state(kClips[to])) s->speed = 1;
  // From left to right: the left clip runs backwards at once, the right clip starts after 2.5
  // seconds, and at 5.1 the right view counts as reached. The second delay covers both clips, so
  // it must grow if either gets longer.
  invoke(kPlay[to], kBackThenOn);
  invoke(kEnter[to], kViaFront);
}

void rotate_cam::call_left() { request(Left); }
void rotate_cam::call_right() { request(Right); }
void rotate_cam::call_up() { request(Up); }
void rotate_cam::call_down() { request(Down); }

// The order matters: setAll(true) after the single flag would erase the view and read as the
// front.
void rotate_cam::set_true_other_l() { setAll(true); left = false; }
void rotate_cam::set_true_other_r() { setAll(true); right = false; }
void rotate_cam::set_true_other_u() { setAll(true); up = false; }
void rotate_cam::set_true_other_d() { setAll(true); down = false; }

void rotate_cam::left_anim() { setAll(false); play(Left); }
void rotate_cam::right_anim() { setAll(false); play(Right); }
void rotate_cam::up_anim() { setAll(false); play(Up); }
void rotate_cam::down_anim() { setAll(false); play(Down); }
void rotate_cam::set_false() { setAll(false); }

bool rotate_cam::cameraOn() const {
  const Camera* cam = camera_obj ? camera_obj->get<Camera>() : get<Camera>();
  // Having no Camera at all counts as on, so swipes still work on such a setup.
  return !cam || (cam->enabled() && cam->gameObject().activeInHierarchy());
}

void rotate_cam::update() {
  if (!cameraOn()) {
    swipeFinger = -1;  // a swipe begun for a camera nobody sees is no swipe once it is back
    return;
  }
  const UiSystem* ui = world().services().ui;
  for (const Touch& t : Input(*this).touches()) {
    if (ui && ui->holdsFinger(t.fingerId)) continue;
    // The newest finger takes over the swipe, and both points start on it so that a touch without
    // movement measures zero.
    if (t.phase == TouchPhase::Began) {
      swipeFinger = t.fingerId;
      posF = posL = t.position;
    } else if (t.fingerId != swipeFinger) {
      continue;
    } else if (t.phase == TouchPhase::Moved) {
      posL = t.position;
    } else if (t.phase == TouchPhase::Ended) {
      swipeFinger = -1;
      // Start minus last position, so a leftward swipe is positive: from x = 300 to 200, dx is
      // 100, above kSwipe, and call_left() runs.
      const float dx = posF.x - posL.x, dy = posF.y - posL.y;
      if (dx > kSwipe)
        call_left();
      else if (dx > -kSwipe)
        call_up();
      else if (dy > -kSwipe)
        call_right();
    }
  }
}

}  // namespace gp
