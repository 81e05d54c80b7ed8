/*
 * Queues touch events and latches mouse, back and key changes between frames, then folds them into
 * one consistent snapshot in beginFrame(). A backend reports input first, beginFrame() must run
 * before components read that frame, and one-frame states such as a key going down last until the
 * next call. Input is a thin reader over the same InputSystem and falls back to fixed neutral
 * values when the world has no input service.
 */
#include "engine/input/input.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/services.h"
#include "engine/core/world.h"

namespace gp {
namespace {
constexpr double kTapTime = 0.3;
constexpr float kTapRadius = 40.0f;
}  // namespace

void InputSystem::touchDown(int id, Vec2 pos) { events_.push_back({Event::Down, id, pos}); }
void InputSystem::touchMove(int id, Vec2 pos) { events_.push_back({Event::Move, id, pos}); }
void InputSystem::touchUp(int id, Vec2 pos) { events_.push_back({Event::Up, id, pos}); }
void InputSystem::touchCancel(int id) { events_.push_back({Event::Cancel, id, {}}); }

// Press and release have separate flags, so a click that starts and ends between two frames still
// shows both edges.
void InputSystem::mouseButton(int b, bool down) {
  if (b < 0 || b >= 3) return;
  (down ? pressPending_ : releasePending_)[b] = true;
}

void InputSystem::key(std::string_view name, bool down) { keysPending_[std::string(name)] = down; }

void InputSystem::beginFrame(float dt) {
  clock_ += dt;
  // Touches that ended last frame go; the others are stationary until an event moves them.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
                 touches_.end());
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0);
    t.deltaTime = dt;
  }
  // The pointer goes into touches_, and push_back may move that storage, so each event looks its
  // touch up afresh.
  auto findTouch = [&](int id) -> Touch* {
    for (Touch& t : touches_)
      if (t.fingerId == id) return &t;
    return nullptr;
  };
  for (const Event& e : events_) {
    Touch* t = findTouch(e.id);
    switch (e.kind) {
      case Event::Down: {
        if (t) break;  // already down: ignore the repeat
        Touch n;
        n.fingerId = e.id;
        n.position = e.pos;
        n.phase = TouchPhase::Began;
        n.deltaTime = dt;
        n.tapCount = 1;
        taps_.erase(std::remove_if(taps_.begin(), taps_.end(), [&](const TapMemory& m) { return clock_ - m.time > kTapTime; }),
                    taps_.end());
        // Later entries are newer and overwrite the count. A finger lifted at clock 1.0 with count
        // 1 and put down at 1.2, 30 pixels away, gets 2; at 1.4 the old entry has expired and it
        // gets 1.
        for (const TapMemory& m : taps_)
          if (glm::length(m.pos - e.pos) <= kTapRadius) n.tapCount = m.count + 1;
        touches_.push_back(n);
        break;
      }
      case Event::Move:
        if (!t) break;
        // Several moves in one frame add up: x going from 10 to 15 to 25 gives a delta of 15.
        t->deltaPosition += e.pos - t->position;
        t->position = e.pos;
        // Began outranks Moved, so readers still see the start of a touch that moves in its first
        // frame.
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        break;
      case Event::Up:
        if (!t) break;
        t->deltaPosition += e.pos - t->position;
        t->position = e.pos;
        t->phase = TouchPhase::Ended;
        // Up is the one event that remembers a tap; a canceled touch cannot lead to a double tap.
        taps_.push_back({e.pos, clock_, t->tapCount});
        break;
      case Event::Cancel:
        if (t) t->phase = TouchPhase::Canceled;
        break;
    }
  }
  events_.clear();

  backDown_ = backPending_;
  backPending_ = false;

  // A negative x, as in the initial -1, means no position was reported; mouse_ then stays put and
  // the delta is zero.
  Vec2 newMouse = mousePending_.x >= 0 ? mousePending_ : mouse_;
  mouseDelta_ = newMouse - mouse_;
  mouse_ = newMouse;
  for (int b = 0; b < 3; ++b) {
    // Both edges are worked out from the old buttons_ before it changes. With press and release
    // both pending on an idle button, down and up are true for this frame and held ends false.
    buttonsDown_[b] = pressPending_[b] && !buttons_[b];
    buttonsUp_[b] = releasePending_[b] && (buttons_[b] || pressPending_[b]);
    if (pressPending_[b]) buttons_[b] = true;
    if (releasePending_[b]) buttons_[b] = false;
    pressPending_[b] = releasePending_[b] = false;
  }
  wheel_ = wheelPending_;
  wheelPending_ = 0;

  keysDown_.clear();
  for (auto& [k, down] : keysPending_) {
    bool was = keys_[k];
    // Repeated down reports from the backend are not new presses, because keys_ already holds
    // true.
    if (down && !was) keysDown_[k] = true;
    keys_[k] = down;
  }
  keysPending_.clear();
}

float InputSystem::axis(std::string_view name) const {
  // Mouse axes in the conventional units: pixels scaled down.
  if (name == "Mouse X") return mouseDelta_.x * 0.1f;
  if (name == "Mouse Y") return mouseDelta_.y * 0.1f;
  if (name == "Mouse ScrollWheel") return wheel_ * 0.1f;
  auto it = axesSet_.find(std::string(name));
  return it == axesSet_.end() ? 0.0f : it->second;
}

bool InputSystem::keyHeld(std::string_view name) const {
  auto it = keys_.find(std::string(name));
  return it != keys_.end() && it->second;
}

bool InputSystem::keyDown(std::string_view name) const { return keysDown_.count(std::string(name)) != 0; }

// ---- facade -------------------------------------------------------------------------------

Input::Input(const World& w) : sys_(w.services().input) {}
Input::Input(const Component& c) : Input(c.world()) {}

int Input::touchCount() const { return sys_ ? sys_->touchCount() : 0; }
Touch Input::getTouch(int i) const {
  if (!sys_ || i < 0 || i >= sys_->touchCount()) return {};
  return sys_->touch(i);
}
std::vector<Touch> Input::touches() const { return sys_ ? sys_->touches() : std::vector<Touch>{}; }
// The fallback equals InputSystem's own starting value rather than zero.
Vec3 Input::acceleration() const { return sys_ ? sys_->acceleration() : Vec3(0, 0, -1); }
bool Input::backKeyDown() const { return sys_ && sys_->backKeyDown(); }
Vec2 Input::mousePosition() const { return sys_ ? sys_->mousePosition() : Vec2(0); }
bool Input::getMouseButton(int b) const { return sys_ && sys_->mouseButtonHeld(b); }
bool Input::getMouseButtonDown(int b) const { return sys_ && sys_->mouseButtonDown(b); }
bool Input::getMouseButtonUp(int b) const { return sys_ && sys_->mouseButtonUp(b); }
float Input::getAxis(std::string_view n) const { return sys_ ? sys_->axis(n) : 0.0f; }
bool Input::getKey(std::string_view n) const { return sys_ && sys_->keyHeld(n); }
bool Input::getKeyDown(std::string_view n) const { return sys_ && sys_->keyDown(n); }
int Input::screenWidth() const { return sys_ ? sys_->screenWidth() : 1280; }
int Input::screenHeight() const { return sys_ ? sys_->screenHeight() : 720; }
bool Input::virtualStickHeld() const { return sys_ && sys_->virtualStickHeld(); }
Vec2 Input::virtualStick() const { return sys_ ? sys_->virtualStick() : Vec2(0); }

}  // namespace gp
