#include "app/desktop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>
#include <utility>

#include "app/numbers.h"
#include "app/key_hints.h"
#include "app/player_setup.h"
#include "app/window_prefs.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/physics/physics_system.h"
#include "engine/render/components.h"
#include "engine/render/font.h"
#include "engine/render/imgui_gui.h"
#include "engine/render/imgui_layer.h"
#include "engine/render/quality.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/window.h"
#include "engine/services/ad_layer.h"
#include "engine/ui/gui.h"
#include "engine/settings/settings.h"
#include "engine/ui/ui.h"
#include "game/progress/keys.h"

namespace gp {
namespace fs = std::filesystem;

namespace {
// Key names in the bindings file match whatever their case.
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower((unsigned char)x) == std::tolower((unsigned char)y);
         });
}
}  // namespace

class WindowHost final : public DesktopHost {
 public:
  WindowHost() = default;
  ~WindowHost() override;
  bool init(const Options& options, const std::string& configDir, std::string& error) override;
  bool pollEvents(World& world, InputSystem& input, std::vector<ScriptAction>& actions) override;
  bool suspended() const override;
  void applyControls(World& world, float dt, std::vector<ScriptAction>& actions) override;
  void draw(World& world) override;
  bool screenshot(const std::string& path) override;
  bool readPixels(render::Image& out) override;
  void resize(int width, int height) override;
  void present() override;
  const render::FrameStats& frameStats() const override;
  int width() const override;
  int height() const override;
  GuiBackend* gui() const override;
  void setNotice(const std::string& text) override { notice_ = text; }
  std::string message() const override { return toast_; }
  void errorBox(const std::string& text) override { render::showErrorBox("Glidepath", text); }
  std::string drawingFailure() const override;
  void showMessage(const std::string& text, double seconds) override;
  HostSettings* settings() override { return setup_.get(); }

 private:
  // A key or pad button pressed while the options screen waits for one: a recorded `bind`
  // (Esc or the pad's Back keeps the old one, as a back). True when it was taken.
  bool captureBinding(const std::string& input, bool cancel, bool down, std::vector<ScriptAction>& actions);
  // The window as the player left it (F11, a resize) remembered once it has settled.
  void rememberWindow();
  void drawAds();
  void drawToast();
  void drawFocus(World& world);
  void showToast(const std::string& text, double seconds);
  // Menus are driven by keys and the pad while no flight control is there to take them.
  bool navigating(World& world);
  // A navigation key or pad button: true when it was taken as a focus move or press.
  bool navKey(World& world, const std::string& binding, const std::string& name, bool pad, bool down,
              std::vector<ScriptAction>& actions);
  void padStickNav(World& world, Vec2 stick, float dt, std::vector<ScriptAction>& actions);
  void drawNotice();
  void showHints(World& world);
  // Every bound key and pad button goes through here: a binding ("press:NAME", "back",
  // "stick_left", "throttle_up", "fullscreen", ...) going down or up.
  void playerAction(World& world, const std::string& binding, bool down, std::vector<ScriptAction>& actions);
  // A pad button (or a trigger pulled past half way) going down or up: a binding captured, a
  // focus move or press, or the actions bound to it.
  void padButton(World& world, const std::string& name, bool down, std::vector<ScriptAction>& actions);
  static constexpr const char* kTriggers[2] = {"lefttrigger", "righttrigger"};
  // A press on the screen while a full-screen ad is on show: the ad's (its button ends it as an
  // action). False when no such ad is up.
  bool adPress(Vec2 p, std::vector<ScriptAction>& actions);
  std::unique_ptr<render::Window> window_;
  std::unique_ptr<render::Renderer> renderer_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<render::ImGuiLayer> imgui_;
  std::unique_ptr<ImGuiGui> gui_;
  std::unique_ptr<PlayerSetup> setup_;
  std::chrono::steady_clock::time_point sizeSeen_;  // when the window's size last changed
  std::pair<int, int> lastSize_{0, 0};
  std::vector<std::string> held_;     // bindings held by keys or buttons
  std::vector<std::string> pressed_;  // controls a key or button pressed and has not released
  Vec2 stickSent_{0};
  bool mouseDown_ = false;
  bool stickFromControls_ = false;
  bool wantScreenshot_ = false;
  bool pointerLast_ = false;           // the last input was the mouse or a finger: no focus ring
  int navFrame_ = -1;                  // the frame `navigating_` was worked out for
  bool navigating_ = false;
  int frame_ = 0;
  std::string padNavHeld_;             // the direction the pad's stick holds in a menu
  bool triggerDown_[2] = {false, false};  // the left and right trigger pressed as buttons
  float padNavWait_ = 0;               // seconds until that direction repeats
  std::vector<std::string> navDown_;   // keys and buttons whose press went to navigation
  std::string toast_;                          // a confirmation drawn over the frame for a while
  std::chrono::steady_clock::time_point toastUntil_;
  std::string notice_;                         // a warning kept across the top of the frame
  ObjectRef hinted_;                           // an object of the scene whose key hints are written
  int hintWait_ = 0;                           // frames until the next look for hints
  bool hintsShown_ = true;                     // what the written hints show: the keys, or nothing
  std::string configPath_;
  Options options_;
};

GuiBackend* WindowHost::gui() const { return gui_.get(); }
WindowHost::~WindowHost() {
  gui_.reset();
  imgui_.reset();  // before the window and its GL context go
}

bool WindowHost::init(const Options& o, const std::string& configDir, std::string& error) {
  options_ = o;
  // Window mode: the command line wins and is remembered.
  std::string windowPath = configDir + "/window.json";
  render::WindowConfig wc;
  WindowPrefs prefs;
  if (auto text = readTextFile(windowPath)) {
    std::string problem;
    prefs = parseWindowPrefs(*text, problem);
    if (!problem.empty()) {
      logLine("Window settings " + windowPath + ": " + problem + "; using " + std::to_string(prefs.width) + "x" +
              std::to_string(prefs.height) + " windowed (the file is rewritten; --resolution WxH sets another size)");
    }
  }
  if (o.resolution) {
    prefs.width = o.resolution->first;
    prefs.height = o.resolution->second;
  }
  if (o.fullscreen) prefs.fullscreen = *o.fullscreen;
  wc.width = prefs.width;
  wc.height = prefs.height;
  wc.fullscreen = prefs.fullscreen;
  wc.vsync = prefs.vsync;
  wc.gles = o.gles;
  wc.iconPath = assetDir() + "/icons/io.glidepath.glidepath-64.png";
  // A level below full render scale draws into the renderer's own target: the window's depth
  // buffer would go unused (a later change of level switches to the target if it needs one).
  wc.depth = render::quality(o.quality.value_or(5)).renderScale >= 1.f;
  // The font atlas bakes on its own thread while the window and GL context open.
  render::RendererConfig rc;
  rc.fontPath = render::findUiFont();
  std::future<std::shared_ptr<render::Font>> font = std::async(std::launch::async, [path = rc.fontPath] {
    std::string err;  // a font that fails loads again in the renderer, which reports why
    return std::shared_ptr<render::Font>(render::Font::load(path, err));
  });
  window_ = render::Window::create(wc, error);
  if (!window_) return false;
  rc.font = font.get();
  rc.shaderDir = assetDir() + "/shaders";
  rc.gles = window_->gles();
  rc.quality = o.quality.value_or(5);
  // A software rasteriser (Mesa's llvmpipe or softpipe) pays for multisampling on the CPU:
  // more than half the frame at the top level. Anti-aliasing is left to real GPUs.
  if (std::string renderer = window_->glRenderer();
      renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos) {
    rc.maxMsaaSamples = 0;
    logLine("Software renderer (" + renderer + "): anti-aliasing off");
  }
  renderer_ = render::createGlRenderer(rc, error);
  if (!renderer_) return false;
  scene_ = std::make_unique<SceneRenderer>(*renderer_);
  // The immediate-mode GUI draws through Dear ImGui over the frame.
  imgui_ = std::make_unique<render::ImGuiLayer>();
  if (!imgui_->init(*window_, error, false, rc.fontPath)) return false;
  gui_ = std::make_unique<ImGuiGui>(*scene_, *imgui_, rc.fontPath);
  PhysicsSystem::setMeshProvider([](const std::string& name, std::vector<Vec3>& v, std::vector<uint32_t>& idx) {
    render::MeshData m;
    if (!SceneRenderer::meshData(name, nullptr, m)) return false;
    v = m.positions;
    idx = m.indices;
    return true;
  });

  // Bindings: the player's file in the config folder, written with the defaults on first run.
  configPath_ = configDir + "/bindings.json";
  Bindings loaded = Bindings::defaults();
  const bool firstRun = !fs::exists(configPath_);
  if (!firstRun) {
    std::string err;
    std::vector<std::string> problems;
    if (!Bindings::load(configPath_, loaded, err, &problems)) {
      logLine("Key bindings: " + err + "; using the defaults");
      loaded = Bindings::defaults();
    }
    // Names SDL does not know would never match a key or a button.
    std::erase_if(loaded.keys, [&](const auto& k) {
      if (render::keyNameKnown(k.first)) return false;
      problems.push_back("unknown key \"" + clipped(k.first) + "\" (for " + clipped(k.second) + ")");
      return true;
    });
    std::erase_if(loaded.buttons, [&](const auto& b) {
      if (render::padButtonKnown(b.first)) return false;
      problems.push_back("unknown pad button \"" + clipped(b.first) + "\" (for " + clipped(b.second) + ")");
      return true;
    });
    for (const std::string& p : problems) logLine("Key bindings " + configPath_ + ": " + p);
    if (!problems.empty())
      showToast("bindings.json: " + problems.front() + (problems.size() > 1 ? " (and more in the log)" : ""), 6);
  }
  // The command line's choices are remembered; the file is written only when it changes.
  setup_ = std::make_unique<PlayerSetup>(std::move(loaded), prefs);
  setup_->keepIn(windowPath, configPath_);
  setup_->keyKnown = [](const std::string& k) { return render::keyNameKnown(k); };
  setup_->buttonKnown = [](const std::string& b) { return render::padButtonKnown(b); };
  setup_->applyWindow = [this](const WindowPrefs& p) {
    if (p.fullscreen != window_->fullscreen()) window_->setFullscreen(p.fullscreen);
    if (!p.fullscreen && (p.width != window_->width() || p.height != window_->height())) window_->setSize(p.width, p.height);
    if (p.vsync != window_->vsync()) window_->setVsync(p.vsync);
    lastSize_ = {window_->width(), window_->height()};
  };
  setup_->saveWindow();
  if (firstRun && !setup_->bindings().save(configPath_)) logLine("Key bindings: " + configPath_ + " cannot be written");
  lastSize_ = {window_->width(), window_->height()};
  window_->enableGamepads();
  return true;
}

std::string WindowHost::drawingFailure() const { return renderer_ ? renderer_->brokenProgram() : std::string(); }
int WindowHost::width() const { return window_ ? window_->drawableWidth() : 0; }
int WindowHost::height() const { return window_ ? window_->drawableHeight() : 0; }
bool WindowHost::suspended() const { return window_ && (window_->minimized() || !window_->focused()); }

bool WindowHost::pollEvents(World& world, InputSystem& input, std::vector<ScriptAction>& actions) {
  const int h = height();
  const int w = width();
  const bool wasFocused = window_->focused();
  float sx = window_->width() > 0 ? float(w) / float(window_->width()) : 1.0f;
  float sy = window_->height() > 0 ? float(h) / float(window_->height()) : 1.0f;
  auto toScreen = [&](float x, float y) { return Vec2(x * sx, float(h) - y * sy); };
  auto touch = [&](const char* phase, int id, Vec2 p) {
    actions.push_back({0, 0, "touch", {phase, std::to_string(id), formatFloat(p.x), formatFloat(p.y)}});
  };
  using T = render::WindowEvent::Type;
  window_->pollEvents(
      [&](const render::WindowEvent& e) {
        switch (e.type) {
          case T::MouseDown:
          case T::MouseUp: {
            const bool down = e.type == T::MouseDown;
            input.mouseButton(e.button, down);
            if (e.button != 0) break;
            const Vec2 p = toScreen(e.x, e.y);
            if (down) {
              pointerLast_ = true;
              if (adPress(p, actions)) break;
              if (ads_ && ads_->click(p)) break;
              touch("begin", 0, p);
              mouseDown_ = true;
            } else if (mouseDown_) {
              touch("end", 0, p);
              mouseDown_ = false;
            }
            break;
          }
          case T::MouseMove:
            input.mouseMove(toScreen(e.x, e.y));
            if (mouseDown_) touch("move", 0, toScreen(e.x, e.y));
            break;
          case T::MouseWheel:
            input.mouseWheel(e.y);
            break;
          case T::FingerDown:
          case T::FingerMove:
          case T::FingerUp: {
            // Finger ids 1.. so they never clash with the mouse's finger 0.
            int id = 1 + int(e.finger & 0xffff);
            Vec2 p(e.x * float(w), float(h) - e.y * float(h));
            if (e.type == T::FingerDown) pointerLast_ = true;
            if (e.type == T::FingerDown && (adPress(p, actions) || (ads_ && ads_->click(p)))) break;
            touch(e.type == T::FingerDown ? "begin" : e.type == T::FingerUp ? "end" : "move", id, p);
            break;
          }
          case T::KeyDown:
          case T::KeyUp: {
            bool down = e.type == T::KeyDown;
            // A key name of one word is a script's `key` action; the others only the input sees.
            if (e.name.find(' ') == std::string::npos && !e.name.empty())
              actions.push_back({0, 0, "key", {e.name, down ? "down" : "up"}});
            else
              input.key(e.name, down);
            if (captureBinding("key:" + e.name, sameName(e.name, "Escape"), down, actions)) break;
            std::string bound;
            for (auto& [k, act] : setup_->bindings().keys)
              if (sameName(k, e.name)) bound = act;
            if (navKey(world, bound, e.name, false, down, actions)) break;
            for (auto& [k, act] : setup_->bindings().keys)
              if (sameName(k, e.name)) playerAction(world, act, down, actions);
            break;
          }
          case T::PadAdded:
          case T::PadRemoved: {
            const bool added = e.type == T::PadAdded;
            // On the screen only: a log line would be traced, and a replay has no pad to plug in.
            showToast(std::string(added ? "Controller connected" : "Controller disconnected") +
                          (e.name.empty() ? "" : " (" + e.name + ")"),
                      2.5);
            if (!added) {
              padNavHeld_.clear();
              for (int i = 0; i < 2; ++i)
                if (std::exchange(triggerDown_[i], false)) padButton(world, kTriggers[i], false, actions);
            }
            break;
          }
          case T::PadDown:
          case T::PadUp:
            padButton(world, e.name, e.type == T::PadDown, actions);
            break;
        }
      },
      imgui_.get());
  input.setScreenSize(w, h);
  if (ads_) ads_->setScreenSize(float(w), float(h));
  // The window lost the focus in flight: the mission pauses as its pause button would.
  if (wasFocused && !window_->focused()) {
    if (Selectable* pause = UiSystem::findControl(world, "onPauseClick"); pause && UiSystem::reachable(world, *pause))
      actions.push_back({0, 0, "click", {"onPauseClick"}});
  }
  rememberWindow();
  return !window_->quitRequested();
}

bool WindowHost::captureBinding(const std::string& input, bool cancel, bool down, std::vector<ScriptAction>& actions) {
  const std::string action = setup_->listening();
  if (action.empty() || !down) return false;
  pointerLast_ = false;
  navDown_.push_back(input);  // its release goes nowhere
  if (cancel)
    actions.push_back({0, 0, "back", {}});
  else
    actions.push_back({0, 0, "bind", {action, input}});
  return true;
}

void WindowHost::rememberWindow() {
  // Vsync stays as the player chose it: a driver that refuses it (Xvfb) does not change the choice.
  WindowPrefs p = setup_->window();
  p.fullscreen = window_->fullscreen();
  const std::pair<int, int> size{window_->width(), window_->height()};
  const auto now = std::chrono::steady_clock::now();
  if (size != lastSize_) {
    lastSize_ = size;
    sizeSeen_ = now;
  }
  // A size dragged with the mouse is kept once it has stayed for half a second; a fullscreen
  // window keeps the windowed size it came from.
  if (!p.fullscreen && now - sizeSeen_ > std::chrono::milliseconds(500)) std::tie(p.width, p.height) = size;
  setup_->windowChanged(p);
}

bool WindowHost::navigating(World& world) {
  if (navFrame_ != frame_) {
    navFrame_ = frame_;
    // The flight panel is there to take the keys while its throttle or pause button could be
    // pressed (a dialog over it covers both).
    auto live = [&](const char* name) {
      Selectable* c = UiSystem::findControl(world, name);
      return c && UiSystem::reachable(world, *c);
    };
    navigating_ = !live("throtle_Slider") && !live("onPauseClick");
  }
  return navigating_;
}

bool WindowHost::navKey(World& world, const std::string& binding, const std::string& name, bool pad, bool down,
                        std::vector<ScriptAction>& actions) {
  const std::string id = (pad ? "pad:" : "key:") + name;
  auto was = std::find(navDown_.begin(), navDown_.end(), id);
  if (!down) {
    // A release goes where its press went.
    if (was == navDown_.end()) return false;
    navDown_.erase(was);
    return true;
  }
  // The keys and pad buttons that steer move the focus; Return, Space and pad A press it; pad B
  // goes back.
  std::string verb;
  if (binding == "stick_up" || name == "dpup") verb = "up";
  if (binding == "stick_down" || name == "dpdown") verb = "down";
  if (binding == "stick_left" || name == "dpleft") verb = "left";
  if (binding == "stick_right" || name == "dpright") verb = "right";
  if ((!pad && (sameName(name, "Return") || sameName(name, "Keypad Enter") || sameName(name, "Space"))) ||
      (pad && name == "a"))
    verb = "press";
  if (pad && name == "b") verb = "back";
  if (verb.empty() || !navigating(world)) return false;
  pointerLast_ = false;
  navDown_.push_back(id);
  if (verb == "back")
    actions.push_back({0, 0, "back", {}});
  else
    actions.push_back({0, 0, "nav", {verb}});
  return true;
}

void WindowHost::padStickNav(World& world, Vec2 stick, float dt, std::vector<ScriptAction>& actions) {
  std::string dir;
  if (std::fabs(stick.x) > 0.6f || std::fabs(stick.y) > 0.6f)
    dir = std::fabs(stick.x) > std::fabs(stick.y) ? (stick.x > 0 ? "right" : "left") : (stick.y > 0 ? "up" : "down");
  if (dir.empty() || !navigating(world)) {
    padNavHeld_.clear();
    return;
  }
  // One step as the stick tips over, then again while it is held.
  if (dir == padNavHeld_ && (padNavWait_ -= dt) > 0) return;
  padNavWait_ = dir == padNavHeld_ ? 0.18f : 0.45f;
  padNavHeld_ = dir;
  pointerLast_ = false;
  actions.push_back({0, 0, "nav", {dir}});
}

void WindowHost::padButton(World& world, const std::string& name, bool down, std::vector<ScriptAction>& actions) {
  if (captureBinding("pad:" + name, name == "back", down, actions)) return;
  std::string bound;
  for (auto& [b, act] : setup_->bindings().buttons)
    if (b == name) bound = act;
  if (navKey(world, bound, name, true, down, actions)) return;
  // A trigger on the throttle moves it by its pull (applyControls), not at full rate.
  const bool trigger = name == kTriggers[0] || name == kTriggers[1];
  for (auto& [b, act] : setup_->bindings().buttons)
    if (b == name && !(trigger && act.rfind("throttle_", 0) == 0)) playerAction(world, act, down, actions);
}

void WindowHost::playerAction(World& world, const std::string& name, bool down, std::vector<ScriptAction>& actions) {
  auto it = std::find(held_.begin(), held_.end(), name);
  if (down && it == held_.end()) held_.push_back(name);
  if (!down && it != held_.end()) held_.erase(it);
  if (name == "back" && down) actions.push_back({0, 0, "back", {}});
  if (name == "fullscreen" && down) window_->toggleFullscreen();
  // The counter's choice is stored, as the options screen stores it.
  if (name == "fps" && down) actions.push_back({0, 0, "set", {keys::ShowFPS, Settings::GetInt(keys::ShowFPS) == 1 ? "0" : "1"}});
  if (name == "screenshot" && down) wantScreenshot_ = true;
  // The hints' choice is stored, as a recorded action.
  if (name == "hints" && down)
    actions.push_back({0, 0, "set", {keys::HideKeyHints, KeyHints::shownByChoice() ? "1" : "0"}});
  if (name.rfind("press:", 0) == 0) {
    // A key presses only what a finger could: a control shown and not under a panel. Its release
    // follows the press it made, while the control is still there to release.
    const std::string control = name.substr(6);
    auto made = std::find(pressed_.begin(), pressed_.end(), control);
    if (down && made == pressed_.end()) {
      if (Selectable* c = UiSystem::findControl(world, control); c && UiSystem::reachable(world, *c)) {
        actions.push_back({0, 0, "press", {control}});
        pressed_.push_back(control);
      }
    } else if (!down && made != pressed_.end()) {
      pressed_.erase(made);
      if (UiSystem::findControl(world, control)) actions.push_back({0, 0, "release", {control}});
    }
  }
}

bool WindowHost::adPress(Vec2 p, std::vector<ScriptAction>& actions) {
  if (!ads_ || !ads_->fullScreen()) return false;
  if (auto how = ads_->press(p)) actions.push_back({0, 0, "ad", {toString(*how)}});
  return true;
}

void WindowHost::applyControls(World& world, float dt, std::vector<ScriptAction>& actions) {
  // Under a full-screen ad the held keys wait; what they hold is sent once it has gone.
  if (ads_ && ads_->fullScreen()) return;
  auto held = [&](const char* a) { return std::find(held_.begin(), held_.end(), a) != held_.end(); };
  Vec2 stick(0);
  if (held("stick_left")) stick.x -= 1;
  if (held("stick_right")) stick.x += 1;
  if (held("stick_up")) stick.y += 1;
  if (held("stick_down")) stick.y -= 1;
  float throttle = (held("throttle_up") ? 1.0f : 0.0f) - (held("throttle_down") ? 1.0f : 0.0f);
  if (const render::PadAxes pad = window_->padAxes(); pad.connected) {
    const Vec2 raw(pad.leftX, -pad.leftY);
    padStickNav(world, setup_->bindings().stick.invertY ? Vec2(raw.x, -raw.y) : raw, dt, actions);
    if (padNavHeld_.empty()) stick += setup_->bindings().stick.apply(raw);
    // The triggers are bound like buttons: pressed past half their travel (and let go below a
    // third); bound to the throttle, they move it as far as they are pulled.
    const float pulls[2] = {pad.leftTrigger, pad.rightTrigger};
    for (int i = 0; i < 2; ++i) {
      if (const bool down = pulls[i] > (triggerDown_[i] ? 0.3f : 0.5f); down != triggerDown_[i]) {
        triggerDown_[i] = down;
        padButton(world, kTriggers[i], down, actions);
      }
      if (pulls[i] <= 0.2f || !setup_->listening().empty()) continue;  // a binding awaited takes it alone
      for (auto& [b, act] : setup_->bindings().buttons)
        if (b == kTriggers[i]) throttle += act == "throttle_up" ? pulls[i] : act == "throttle_down" ? -pulls[i] : 0.0f;
    }
  }
  stick = glm::clamp(stick, Vec2(-1), Vec2(1));
  // Keys and the pad hold the stick while pressed; a script's hold is left alone.
  if (stick != stickSent_ && (stick != Vec2(0) || stickFromControls_)) {
    actions.push_back({0, 0, "stick", {formatFloat(stick.x), formatFloat(stick.y)}});
    stickFromControls_ = stick != Vec2(0);
    stickSent_ = stick;
  }
  if (throttle != 0) {
    auto* s = dynamic_cast<Slider*>(UiSystem::findControl(world, "throtle_Slider"));
    if (s && UiSystem::reachable(world, *s)) {
      const float v = std::clamp(s->value() + throttle * (s->maxValue - s->minValue) * 0.5f * dt, s->minValue, s->maxValue);
      if (v != s->value()) actions.push_back({0, 0, "slider", {"throtle_Slider", formatFloat(v)}});
    }
  }
}

void WindowHost::draw(World& world) {
  ++frame_;  // the world has stepped: whether keys navigate is worked out again
  int w = width(), h = height();
  renderer_->setQuality(QualitySettings::level(world));
  imgui_->newFrame();
  Gui::beginFrame(world);
  world.drawGUI();
  scene_->draw(world, w, h);
  imgui_->render();
  drawFocus(world);
  drawAds();  // house ads cover everything, the GUI included
  drawToast();
  drawNotice();
  renderer_->endFrame();
  showHints(world);
  if (wantScreenshot_) {
    wantScreenshot_ = false;
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::string dir = screenshotDir.empty() ? std::string(".") : screenshotDir;
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::string path = dir + "/screenshot-" + stamp + ".png";
    if (screenshot(path)) {
      logLine("Screenshot saved to " + path);
      toast_ = "Screenshot saved to " + path;
      toastUntil_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
    }
  }
}

// A ring around the focused control while keys or the pad drive the menus.
void WindowHost::drawFocus(World& world) {
  UiSystem* ui = world.services().ui;
  if (pointerLast_ || !ui || !navigating(world)) return;
  Selectable* c = ui->focused(world);
  if (!c) return;
  const Rect r = UiSystem::rectOf(c->gameObject());
  const float t = std::max(3.0f, float(height()) * 0.005f), gap = t;
  const float x0 = r.x - gap - t, y0 = r.y - gap - t, w = r.w + 2 * (gap + t), h = r.h + 2 * (gap + t);
  const glm::vec4 colour{1.0f, 0.86f, 0.25f, 1.0f};
  render::UiList list;
  for (const Rect& side : {Rect{x0, y0, w, t}, Rect{x0, y0 + h - t, w, t}, Rect{x0, y0, t, h}, Rect{x0 + w - t, y0, t, h}}) {
    render::UiQuad q;
    q.rect = {side.x, side.y, side.w, side.h};
    q.color = colour;
    list.add(q);
  }
  renderer_->drawUi(list);
}

void WindowHost::showToast(const std::string& text, double seconds) {
  toast_ = text;
  toastUntil_ = std::chrono::steady_clock::now() +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

void WindowHost::drawToast() {
  if (toast_.empty()) return;
  if (std::chrono::steady_clock::now() > toastUntil_) {
    toast_.clear();
    return;
  }
  const float w = float(width()), size = std::max(14.0f, float(height()) * 0.026f);
  render::UiList list;
  render::UiQuad q;
  q.rect = {w * 0.1f, size * 0.6f, w * 0.8f, size * 1.8f};
  q.color = {0.05f, 0.08f, 0.14f, 0.85f};
  list.add(q);
  render::UiText t;
  t.text = toast_;
  t.rect = q.rect;
  t.size = size;
  t.halign = render::HAlign::Center;
  t.valign = render::VAlign::Middle;
  list.add(t);
  renderer_->drawUi(list);
}

void WindowHost::drawNotice() {
  if (notice_.empty()) return;
  const float w = float(width()), h = float(height()), size = std::max(14.0f, h * 0.026f);
  render::UiList list;
  render::UiQuad q;
  q.rect = {0, h - size * 1.8f, w, size * 1.8f};
  q.color = {0.45f, 0.06f, 0.04f, 0.9f};
  list.add(q);
  render::UiText t;
  t.text = notice_;
  t.rect = {size, q.rect.y, w - 2 * size, q.rect.h};
  t.size = size;
  t.halign = render::HAlign::Center;
  t.valign = render::VAlign::Middle;
  list.add(t);
  renderer_->drawUi(list);
}

void WindowHost::showMessage(const std::string& text, double seconds) {
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  bool dismissed = false, shot = false;
  while (!dismissed && !window_->quitRequested() && Clock::now() < until) {
    window_->pollEvents([&](const render::WindowEvent& e) {
      using T = render::WindowEvent::Type;
      if (e.type == T::KeyDown || e.type == T::MouseDown || e.type == T::FingerDown || e.type == T::PadDown)
        dismissed = true;
    });
    const int w = width(), h = height();
    const float size = std::max(16.0f, float(h) * 0.035f);
    renderer_->beginFrame(w, h);
    render::UiList list;
    render::UiQuad q;
    q.rect = {0, 0, float(w), float(h)};
    q.color = {0.05f, 0.08f, 0.14f, 1};
    list.add(q);
    render::UiText t;
    t.text = text + "\n\nPress any key or click to close.";
    t.rect = {float(w) * 0.1f, 0, float(w) * 0.8f, float(h)};
    t.size = size;
    t.wrap = true;
    t.halign = render::HAlign::Center;
    t.valign = render::VAlign::Middle;
    list.add(t);
    renderer_->drawUi(list);
    renderer_->endFrame();
    if (!shot) {
      shot = true;
      for (const auto& s : options_.screenshots) screenshot(s.second);
    }
    window_->swap();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
}

// Once per scene, and again when the player shows or hides them: the bound keys written beside
// the controls they drive.
void WindowHost::showHints(World& world) {
  const bool shown = KeyHints::shownByChoice();
  if (hinted_ && shown == hintsShown_) return;
  if (!hinted_ && --hintWait_ > 0) return;
  hintWait_ = 30;
  hintsShown_ = shown;
  if (GameObject* g = KeyHints::apply(world, setup_->bindings(), shown)) hinted_ = g;
}

void WindowHost::drawAds() {
  if (!ads_) return;
  render::UiList list;
  for (const AdDrawItem& a : ads_->drawList()) {
    if (a.kind == AdDrawItem::Kind::Rect) {
      render::UiQuad q;
      q.rect = {a.rect.x, a.rect.y, a.rect.w, a.rect.h};
      q.color = a.color;
      list.add(q);
    } else {
      render::UiText t;
      t.text = a.text;
      t.rect = {a.rect.x, a.rect.y, a.rect.w, a.rect.h};
      t.size = float(a.fontSize);
      t.color = a.color;
      t.halign = render::HAlign::Center;
      t.valign = render::VAlign::Middle;
      list.add(t);
    }
  }
  if (!list.items.empty()) renderer_->drawUi(list);
}

bool WindowHost::screenshot(const std::string& path) {
  if (!renderer_->saveScreenshot(path)) {
    logLine("Cannot write the screenshot " + path + ": " + renderer_->lastError());
    return false;
  }
  return true;
}

bool WindowHost::readPixels(render::Image& out) { return renderer_ && renderer_->readPixels(out); }

void WindowHost::resize(int width, int height) {
  if (window_) window_->setSize(width, height);
}

const render::FrameStats& WindowHost::frameStats() const { return renderer_->lastFrame(); }

void WindowHost::present() { window_->swap(); }

}  // namespace gp

extern "C" gp::DesktopHost* gp_new_desktop_host() { return new gp::WindowHost(); }
