#pragma once
// What the host running the game keeps for the player outside the saves: the window (size,
// fullscreen, vsync, frame cap; window.json at the desk) and the controls (bindings.json). The
// options screen reads and changes them here; a headless run has an in-memory host that keeps
// what it is told, so a replay shows the same screen.
#include <string>
#include <vector>

namespace gp {

// The remembered window: its windowed size, fullscreen, vsync and the frame cap.
struct WindowPrefs {
  static constexpr int kMinSize = 64;
  static constexpr int kMaxSize = 16384;
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  int frameCap = 60;  // frames a second at most; 0: no cap
  bool operator==(const WindowPrefs&) const = default;
};

// One action the player can bind, with the keys and pad buttons that do it now.
struct ControlBinding {
  std::string action;  // "stick_left", "press:boostButton", "fps", ...
  std::vector<std::string> keys, buttons;
};

class HostSettings {
 public:
  virtual ~HostSettings() = default;
  virtual WindowPrefs window() const = 0;
  // Applies and remembers a window; what the host cannot do (a size while fullscreen) waits.
  virtual void setWindow(const WindowPrefs& prefs) = 0;
  // Every action the options list, in their order.
  virtual std::vector<ControlBinding> controls() const = 0;
  // `input` ("key:NAME" or "pad:NAME") now does `action` alone, in place of the action's other
  // keys (or buttons); false for an unknown action or input.
  virtual bool bind(const std::string& action, const std::string& input) = 0;
  // The next key or pad button the player presses binds `action` ("" stops waiting); the host
  // turns that press into a recorded `bind` action instead of handing it on.
  virtual void listenFor(const std::string& action) = 0;
  virtual std::string listening() const = 0;
};

class Component;
// The host of a component's world, or nullptr (tests without one).
HostSettings* hostSettings(const Component& caller);

}  // namespace gp
