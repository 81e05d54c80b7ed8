#pragma once
// The desktop host: a window with an OpenGL 3.3 (or GLES 3.0) context, the renderer, the
// mouse as finger 0, real touches, keyboard and gamepad on the same on-screen controls, frame
// cap, focus pause, fullscreen (F11) and screenshots (F12 and --screenshot).
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/options.h"
#include "app/script.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace gp {

class SceneRenderer;
class DesktopAdLayer;
class ImGuiGui;
class GuiBackend;
namespace render {
class Window;
class Renderer;
class ImGuiLayer;
struct Image;
struct FrameStats;
}

// Key and gamepad bindings: action names to key names (SDL key names) or controller buttons.
struct Bindings {
  std::vector<std::pair<std::string, std::string>> keys;     // key name → action
  std::vector<std::pair<std::string, std::string>> buttons;  // controller button → action
  static Bindings defaults();
  // Reads a JSON file {"keys": {"W": "throttle_up", ...}, "gamepad": {"a": "press:boost"}}.
  static bool load(const std::string& path, Bindings& out, std::string& error);
  bool save(const std::string& path) const;
};

class DesktopHost {
 public:
  DesktopHost();
  ~DesktopHost();
  // Opens the window and the renderer; false with a one-line reason.
  bool init(const Options& options, const std::string& configDir, std::string& error);
  // Reads the window's events. The player's touches, keys and pad buttons come back as the
  // actions a script would run (touch, key, press, release, back), to be recorded and run like
  // those; the mouse's own state goes into `input`. False when the window was closed.
  bool pollEvents(World& world, InputSystem& input, std::vector<ScriptAction>& actions);
  // True while the game should not step (minimised or not focused).
  bool suspended() const;
  // Held keys and the pad's sticks and triggers as actions on the on-screen controls (stick,
  // slider), once a frame after pollEvents.
  void applyControls(World& world, float dt, std::vector<ScriptAction>& actions);
  void draw(World& world);
  // Writes a PNG of the frame just drawn.
  bool screenshot(const std::string& path);
  // The frame just drawn, top row first (tests, benchmarks).
  bool readPixels(render::Image& out);
  // Resizes the window (with the offscreen driver this replaces the SDL window).
  void resize(int width, int height);
  void present();
  // What the last frame drew (benchmarks, tests).
  const render::FrameStats& frameStats() const;
  int width() const;
  int height() const;
  // House ads drawn over the frame; they take the clicks that land on them.
  void setAds(DesktopAdLayer* ads) { ads_ = ads; }
  // The immediate-mode GUI over the frame (Dear ImGui), for the world's services.
  GuiBackend* gui() const;
  std::string screenshotDir;

 private:
  void drawAds();
  void drawToast();
  void showHints(World& world);
  // Every bound key and pad button goes through here: a binding ("press:NAME", "back",
  // "stick_left", "throttle_up", "fullscreen", ...) going down or up.
  void playerAction(World& world, const std::string& binding, bool down, std::vector<ScriptAction>& actions);
  std::unique_ptr<render::Window> window_;
  std::unique_ptr<render::Renderer> renderer_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<render::ImGuiLayer> imgui_;
  std::unique_ptr<ImGuiGui> gui_;
  Bindings bindings_;
  std::vector<std::string> held_;     // bindings held by keys or buttons
  std::vector<std::string> pressed_;  // controls a key or button pressed and has not released
  Vec2 stickSent_{0};
  DesktopAdLayer* ads_ = nullptr;
  bool mouseDown_ = false;
  bool stickFromControls_ = false;
  bool wantScreenshot_ = false;
  std::string toast_;                          // a confirmation drawn over the frame for a while
  std::chrono::steady_clock::time_point toastUntil_;
  ObjectRef hinted_;                           // an object of the scene whose key hints are written
  int hintWait_ = 0;                           // frames until the next look for hints
  std::string configPath_;
  Options options_;
};

}  // namespace gp
