#pragma once
// Input: multi-touch, tilt, the back key, the mouse, keys and named axes.
//
// A backend (scripted for tests and the headless runner, SDL on the desktop) feeds events into
// the InputSystem between frames; beginFrame() turns them into this frame's state. Components
// read it through the Input facade. Screen positions are pixels with the origin lower left.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

namespace gp {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0};
  Vec2 deltaPosition{0};  // movement since the last frame
  float deltaTime = 0;
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
};

class InputSystem {
 public:
  // Backend side: events between frames, applied in order at beginFrame().
  void touchDown(int fingerId, Vec2 pos);
  void touchMove(int fingerId, Vec2 pos);
  void touchUp(int fingerId, Vec2 pos);
  void touchCancel(int fingerId);
  void setAcceleration(Vec3 a) { acceleration_ = a; }
  void pressBack() { backPending_ = true; }
  void mouseMove(Vec2 pos) { mousePending_ = pos; }
  void mouseButton(int button, bool down);
  void mouseWheel(float delta) { wheelPending_ += delta; }
  void key(std::string_view name, bool down);
  // Named axis values set by a backend ("Horizontal", "Vertical"); mouse axes are computed.
  void setAxis(std::string_view name, float value) { axesSet_[std::string(name)] = value; }
  void setScreenSize(int w, int h) { width_ = w; height_ = h; }
  // Holds the on-screen joystick at a deflection (-1..1 each axis) as a finger would, for
  // scripts, keyboard and gamepad; clearVirtualStick() lets go.
  void setVirtualStick(Vec2 v) { stick_ = v; stickHeld_ = true; }
  void clearVirtualStick() { stickHeld_ = false; stick_ = Vec2(0); }
  bool virtualStickHeld() const { return stickHeld_; }
  Vec2 virtualStick() const { return stick_; }

  // Turns the queued events into this frame's state.
  void beginFrame(float dt);

  // Frame state.
  int touchCount() const { return int(touches_.size()); }
  const Touch& touch(int i) const { return touches_.at(size_t(i)); }
  const std::vector<Touch>& touches() const { return touches_; }
  Vec3 acceleration() const { return acceleration_; }
  bool backKeyDown() const { return backDown_; }
  Vec2 mousePosition() const { return mouse_; }
  bool mouseButtonHeld(int b) const { return b >= 0 && b < 3 && buttons_[b]; }
  bool mouseButtonDown(int b) const { return b >= 0 && b < 3 && buttonsDown_[b]; }
  bool mouseButtonUp(int b) const { return b >= 0 && b < 3 && buttonsUp_[b]; }
  float axis(std::string_view name) const;
  bool keyHeld(std::string_view name) const;
  bool keyDown(std::string_view name) const;
  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }

 private:
  struct Event {
    enum Kind { Down, Move, Up, Cancel } kind;
    int id;
    Vec2 pos;
  };
  struct TapMemory {
    Vec2 pos;
    double time;
    int count;
  };
  std::vector<Event> events_;
  std::vector<Touch> touches_;
  std::unordered_map<int, Vec2> lastPos_;
  std::vector<TapMemory> taps_;
  double clock_ = 0;
  Vec3 acceleration_{0, 0, -1};
  bool backPending_ = false, backDown_ = false;
  Vec2 mouse_{0}, mousePending_{-1}, mouseDelta_{0};
  bool buttons_[3] = {}, buttonsDown_[3] = {}, buttonsUp_[3] = {};
  bool pressPending_[3] = {}, releasePending_[3] = {};
  float wheelPending_ = 0, wheel_ = 0;
  std::unordered_map<std::string, float> axesSet_;
  std::unordered_map<std::string, bool> keys_, keysDown_, keysPending_;
  int width_ = 1280, height_ = 720;
  Vec2 stick_{0};
  bool stickHeld_ = false;
};

// What components call: `Input(*this).touches()`. Reads the input service of the component's
// own world; all zero without one.
class Component;
class World;
class Input {
 public:
  explicit Input(const Component& c);
  explicit Input(const World& w);
  int touchCount() const;
  Touch getTouch(int i) const;
  std::vector<Touch> touches() const;
  Vec3 acceleration() const;
  bool backKeyDown() const;  // the device back key (Esc) went down this frame
  Vec2 mousePosition() const;
  bool getMouseButton(int b) const;
  bool getMouseButtonDown(int b) const;
  bool getMouseButtonUp(int b) const;
  float getAxis(std::string_view name) const;  // "Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel"
  bool getKey(std::string_view name) const;
  bool getKeyDown(std::string_view name) const;
  int screenWidth() const;
  int screenHeight() const;
  // The joystick held by a script, the keyboard or a gamepad (see InputSystem).
  bool virtualStickHeld() const;
  Vec2 virtualStick() const;

 private:
  const InputSystem* sys_;
};

}  // namespace gp
