#pragma once
// The desktop host: a window with an OpenGL 3.3 (or GLES 3.0) context, the renderer, the
// mouse as finger 0, real touches, keyboard and gamepad on the same on-screen controls, frame
// cap, focus pause, fullscreen (F11) and screenshots (F12 and --screenshot). It lives in the
// desktop module with the platform backends (engine/core/desktop_module.h); the game sees this
// interface only.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/options.h"
#include "app/script.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace gp {

class DesktopAdLayer;
class GuiBackend;
class HostSettings;
namespace render {
struct Image;
struct FrameStats;
}

// How the pad's left stick drives the on-screen stick.
struct StickOptions {
  bool invertY = false;
  float deadZone = 0.15f;    // 0..0.9 of the travel ignored at the centre
  float sensitivity = 1.0f;  // 0.25..3: the deflection past the dead zone is scaled by it
  // A stick reading (-1..1, y up) as the on-screen stick takes it.
  Vec2 apply(Vec2 raw) const;
};

// Key and gamepad bindings: action names to key names (SDL key names) or controller buttons.
struct Bindings {
  std::vector<std::pair<std::string, std::string>> keys;     // key name → action
  std::vector<std::pair<std::string, std::string>> buttons;  // controller button → action
  StickOptions stick;
  static Bindings defaults();
  // Reads a JSON file {"keys": {"W": "throttle_up", ...}, "gamepad": {"a": "press:boost"},
  // "stick": {"invert_y": false, "dead_zone": 0.15, "sensitivity": 1}}. An action the file does
  // not bind keeps its default keys (and buttons); an unknown action name or a stick option out
  // of range is left out (clamped) with a line in `problems`.
  static bool load(const std::string& path, Bindings& out, std::string& error,
                   std::vector<std::string>* problems = nullptr);
  bool save(const std::string& path) const;
  // Actions a binding may name: the stick's and throttle's directions, back, fullscreen,
  // screenshot, fps, hints (show or hide the key hints), and press:NAME for any control.
  static bool knownAction(const std::string& action);
};

class DesktopHost {
 public:
  virtual ~DesktopHost() = default;
  // A host without a window yet (open it with init); nullptr and a one-line reason when the
  // desktop module cannot be loaded.
  static std::unique_ptr<DesktopHost> create(std::string& error);

  // Opens the window and the renderer; false with a one-line reason.
  virtual bool init(const Options& options, const std::string& configDir, std::string& error) = 0;
  // Reads the window's events. The player's touches, keys and pad buttons come back as the
  // actions a script would run (touch, key, press, release, back), to be recorded and run like
  // those; the mouse's own state goes into `input`. False when the window was closed.
  virtual bool pollEvents(World& world, InputSystem& input, std::vector<ScriptAction>& actions) = 0;
  // True while the game should not step (minimised or not focused).
  virtual bool suspended() const = 0;
  // Held keys and the pad's sticks and triggers as actions on the on-screen controls (stick,
  // slider), once a frame after pollEvents.
  virtual void applyControls(World& world, float dt, std::vector<ScriptAction>& actions) = 0;
  virtual void draw(World& world) = 0;
  // Writes a PNG of the frame just drawn.
  virtual bool screenshot(const std::string& path) = 0;
  // The frame just drawn, top row first (tests, benchmarks).
  virtual bool readPixels(render::Image& out) = 0;
  // Resizes the window (with the offscreen driver this replaces the SDL window).
  virtual void resize(int width, int height) = 0;
  virtual void present() = 0;
  // What the last frame drew (benchmarks, tests).
  virtual const render::FrameStats& frameStats() const = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // The immediate-mode GUI over the frame (Dear ImGui), for the world's services.
  virtual GuiBackend* gui() const = 0;
  // A line drawn across the top of every frame until it is changed ("" for none): what the
  // player must know about this run, such as progress that will not be saved.
  virtual void setNotice(const std::string& text) = 0;
  // The message alone on the screen until the player closes the window, presses a key or
  // clicks, or `seconds` pass; the --screenshot files asked for show it.
  virtual void showMessage(const std::string& text, double seconds) = 0;
  // The confirmation on the screen now ("Screenshot saved to ...", "Controller connected"), or "".
  virtual std::string message() const = 0;
  // A fatal start-up error in a message box of the desktop (as well as the log line), for a
  // player who started the game from a menu and sees no terminal; works before init.
  virtual void errorBox(const std::string& text) = 0;
  // Why the frames cannot show the game (a shader that does not build), or "".
  virtual std::string drawingFailure() const = 0;
  // The window and the controls as the options screen sees them (kept in window.json and
  // bindings.json); valid after init.
  virtual HostSettings* settings() = 0;
  // House ads drawn over the frame; they take the clicks that land on them.
  void setAds(DesktopAdLayer* ads) { ads_ = ads; }
  std::string screenshotDir;

 protected:
  DesktopAdLayer* ads_ = nullptr;
};

}  // namespace gp
