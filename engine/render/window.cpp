/*
 * Opens the game's SDL window with a GL context and turns SDL's events into the engine's own
 * WindowEvent values. create() works in a fixed order (environment, SDL video, GL attributes,
 * window, context, version check), and once the Window object exists, a failing step leaves the
 * clean-up to the destructor. From then on pollEvents() drains the queue and updates the quit,
 * minimised, focus and controller state that the accessors report. A single pad handle is shared
 * by the plug and unplug handling and padAxes(). The GL calls act on the current context, so that
 * context has to stay bound to this window.
 */
#include "engine/render/window.h"

#include <sched.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image.h>

#include "engine/core/log.h"
#include "engine/render/imgui_layer.h"

namespace gp::render {

// The lower bound covers a core count of 0, which hardware_concurrency() may return: 0 gives 1, 3
// stays 3 and 16 gives 4.
int rasteriserThreads(int cores) { return std::clamp(cores, 1, 4); }

namespace {

// The affinity mask counts only the cores this process may be scheduled on, so a process pinned to
// 2 cores of 16 gets 2. The machine's full count is only the fallback.
int usableCores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  return int(std::thread::hardware_concurrency());
}

}  // namespace

std::unique_ptr<Window> Window::create(const WindowConfig& cfg, std::string& error) {
  // A variable that is set but empty still counts as set and is left alone.
  if (!getenv("LP_NUM_THREADS")) setenv("LP_NUM_THREADS", std::to_string(rasteriserThreads(usableCores())).c_str(), 0);
  // Read when video starts; a class set by the player's environment wins.
  if (!cfg.windowClass.empty()) {
    setenv("SDL_VIDEO_X11_WMCLASS", cfg.windowClass.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", cfg.windowClass.c_str(), 0);
  }
  // No Window exists yet, so a failure here returns without running the destructor's
  // SDL_QuitSubSystem.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no display: SDL cannot start video (") + SDL_GetError() +
            "); set DISPLAY, run under xvfb-run, or use SDL_VIDEODRIVER=offscreen";
    return nullptr;
  }
  // GL attributes are global to SDL and are read when the window and context are created. The
  // reset drops values left by an earlier window, and all the settings below must come before
  // SDL_CreateWindow.
  SDL_GL_ResetAttributes();
  if (cfg.gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // SDL treats these sizes as minimums, so 0 asks for no depth buffer but does not forbid one.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, cfg.depth ? 24 : 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL;
  if (cfg.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (cfg.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  if (cfg.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (cfg.hidden) flags |= SDL_WINDOW_HIDDEN;
  // The constructor is private, which rules out make_unique. From here on an early return destroys
  // w and so undoes what was built.
  std::unique_ptr<Window> w(new Window());
  int width = cfg.width, height = cfg.height;
  SDL_Rect area{};
  const char* driver = SDL_GetCurrentVideoDriver();
  // The offscreen and dummy drivers have no real screen to fit, so with them the requested size is
  // kept exactly.
  const bool realDisplay = driver && std::string(driver) != "offscreen" && std::string(driver) != "dummy";
  // Usable bounds leave out task bars and docks. Display 0 is also the one SDL_WINDOWPOS_CENTERED
  // centres on.
  if (!cfg.fullscreen && realDisplay && SDL_GetDisplayUsableBounds(0, &area) == 0) {
    fitWindow(width, height, area.w, area.h);
    if (width != cfg.width || height != cfg.height)
      logLine("Window: " + std::to_string(cfg.width) + "x" + std::to_string(cfg.height) + " does not fit the " +
              std::to_string(area.w) + "x" + std::to_string(area.h) + " display; opened at " +
              std::to_string(width) + "x" + std::to_string(height));
  }
  w->window_ = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                flags);
  if (!w->window_) {
    error = std::string("cannot open a window: ") + SDL_GetError() +
            "; run it on a desktop, under xvfb-run, or with SDL_VIDEODRIVER=offscreen";
    return nullptr;  // ~Window quits the video subsystem
  }
  const char* want = cfg.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
  // SDL also makes the new context current, which the epoxy queries below depend on.
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = std::string("no ") + want + " context: " + SDL_GetError() +
            " (install libgl1-mesa-dri, libegl1 and libgles2, or update the graphics driver)";
    return nullptr;
  }
  w->gles_ = cfg.gles;
  // A driver may hand back another API or version than the one asked for, so the result is
  // checked. epoxy encodes a version as major * 10 + minor: 4.6 arrives as 46 and passes the
  // desktop minimum of 33, while 31 fails and is reported as 3.1.
  bool esNow = !epoxy_is_desktop_gl();
  int version = epoxy_gl_version();
  if (esNow != cfg.gles || version < (cfg.gles ? 30 : 33)) {
    error = std::string("no ") + want + " context: the driver gave version " + std::to_string(version / 10) + "." +
            std::to_string(version % 10) + (esNow ? " ES" : "");
    return nullptr;
  }
  w->fullscreen_ = cfg.fullscreen;
  // Needs the context to be current. The result is ignored because a missing vsync is no reason to
  // refuse the window.
  w->setVsync(cfg.vsync);
  if (!cfg.iconPath.empty()) {
    int iw = 0, ih = 0, n = 0;
    // Asking for 4 channels makes each row iw * 4 bytes whatever the file holds. The surface
    // borrows px without copying, so px is freed last; SDL_SetWindowIcon keeps its own copy. An
    // unreadable file just leaves the window without this icon.
    if (unsigned char* px = stbi_load(cfg.iconPath.c_str(), &iw, &ih, &n, 4)) {
      if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(px, iw, ih, 32, iw * 4, SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(w->window_, icon);
        SDL_FreeSurface(icon);
      }
      stbi_image_free(px);
    }
  }
  return w;
}

// The context goes before its window, and both go before the video subsystem. The null checks let
// this run on a window that create() gave up on half way.
Window::~Window() {
  if (pad_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

namespace {

// SDL numbers the buttons left 1, middle 2, right 3; here they become 0, 2 and 1, and the extra
// side buttons also become 2.
int mouseButton(Uint8 b) { return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : 2; }

// The event as the game's host reads it; false for what it does not take.
bool translate(const SDL_Event& e, WindowEvent& out) {
  using T = WindowEvent::Type;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Without this a tap would arrive twice, once as a finger and once as a click.
      if (e.button.which == SDL_TOUCH_MOUSEID) return false;
      out.type = e.type == SDL_MOUSEBUTTONDOWN ? T::MouseDown : T::MouseUp;
      out.button = mouseButton(e.button.button);
      out.x = float(e.button.x), out.y = float(e.button.y);
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      out.type = T::MouseMove;
      out.x = float(e.motion.x), out.y = float(e.motion.y);
      return true;
    case SDL_MOUSEWHEEL:
      out.type = T::MouseWheel;
      // Only vertical turning is passed on; a purely sideways scroll arrives with y at 0.
      out.y = float(e.wheel.y);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      out.type = e.type == SDL_FINGERDOWN ? T::FingerDown : e.type == SDL_FINGERUP ? T::FingerUp : T::FingerMove;
      out.finger = (long long)e.tfinger.fingerId;
      out.x = e.tfinger.x, out.y = e.tfinger.y;
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat) return false;
      out.type = e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
      // The name follows the keyboard layout, not the physical position. It is copied into the
      // string at once because SDL may reuse its buffer.
      out.name = SDL_GetKeyName(e.key.keysym.sym);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // SDL returns null for a button it has no name for, and such an event is dropped.
      if (const char* name = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(e.cbutton.button))) {
        out.type = e.type == SDL_CONTROLLERBUTTONDOWN ? T::PadDown : T::PadUp;
        out.name = name;
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace

// Each event meets the window state first, then the controller handling, then the GUI, and only
// what is left is translated. Quit and focus are therefore tracked even when the GUI takes the
// event or no callback is given.
void Window::pollEvents(const EventCallback& onEvent, ImGuiLayer* gui) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) quit_ = true;
    // The id is looked up for each event because setSize() can replace the window.
    if (e.type == SDL_WINDOWEVENT && e.window.windowID == SDL_GetWindowID(window_)) {
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED: minimized_ = true; break;
        // A minimised window can go straight to maximised, so both events clear the flag.
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: minimized_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
        default: break;
      }
    }
    if (gamepads_ && (e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED)) {
      WindowEvent out;
      // padPlugged() must be called first: it opens and closes the pad, which has to happen even
      // without a callback.
      if (padPlugged(e, out) && onEvent) onEvent(out);
      continue;
    }
    // What the GUI takes (a press on one of its windows and the drag after it) is not input.
    if (gui && gui->processEvent(e)) continue;
    WindowEvent out;
    if (onEvent && translate(e, out)) onEvent(out);
  }
}

bool Window::padPlugged(const SDL_Event& e, WindowEvent& out) {
  auto* open = static_cast<SDL_GameController*>(pad_);
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    // `which` is the device index here; a pad already open comes again as added at start-up.
    if (open) return false;
    pad_ = SDL_GameControllerOpen(e.cdevice.which);
    if (!pad_) {
      logLine(std::string("Controller: cannot open it: ") + SDL_GetError());
      return false;
    }
    const char* name = SDL_GameControllerName(static_cast<SDL_GameController*>(pad_));
    out.type = WindowEvent::Type::PadAdded;
    out.name = name ? name : "";
    return true;
  }
  // Removed: `which` is the instance id.
  if (!open || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(open)) != e.cdevice.which) return false;
  // The string belongs to the controller, so it is copied into the event before the close.
  const char* name = SDL_GameControllerName(open);
  out.type = WindowEvent::Type::PadRemoved;
  out.name = name ? name : "";
  SDL_GameControllerClose(open);
  pad_ = nullptr;
  // The replacement is opened without an event of its own: the caller hears of the removal, and
  // padAxes() then reads the new pad.
  openFirstPad();
  return true;
}

// Stops at the first device that opens. Joysticks without a controller mapping, and pads that fail
// to open, are passed over; with a pad already open it does nothing.
void Window::openFirstPad() {
  for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)
    if (SDL_IsGameController(i)) pad_ = SDL_GameControllerOpen(i);
}

void Window::enableGamepads() {
  // Repeated calls must not start the subsystem again, since SDL counts each start.
  if (gamepads_) return;
  gamepads_ = true;
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  openFirstPad();
}

PadAxes Window::padAxes() const {
  PadAxes a;
  auto* gc = static_cast<SDL_GameController*>(pad_);
  if (!gc) return a;
  a.connected = true;
  // Sticks read -32768..32767 and triggers 0..32767, so a trigger at 16384 gives about 0.5. No
  // dead zone is applied, so a resting stick may report small values.
  auto axis = [&](SDL_GameControllerAxis x) { return SDL_GameControllerGetAxis(gc, x) / 32767.0f; };
  a.leftX = axis(SDL_CONTROLLER_AXIS_LEFTX);
  a.leftY = axis(SDL_CONTROLLER_AXIS_LEFTY);
  a.leftTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  a.rightTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  return a;
}

// The null parent means no window is needed, so this can also report that create() failed.
bool showErrorBox(const std::string& title, const std::string& text) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

bool keyNameKnown(const std::string& name) { return SDL_GetKeyFromName(name.c_str()) != SDLK_UNKNOWN; }

bool padButtonKnown(const std::string& name) {
  // The triggers are axes to SDL; the host presses them as buttons too.
  if (name == "lefttrigger" || name == "righttrigger") return true;
  return SDL_GameControllerGetButtonFromString(name.c_str()) != SDL_CONTROLLER_BUTTON_INVALID;
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

// The return value says whether the driver accepted the call, while vsync_ says whether vsync is
// running: a successful "off" returns true and leaves vsync_ false.
bool Window::setVsync(bool on) {
  int rc = SDL_GL_SetSwapInterval(on ? 1 : 0);
  vsync_ = on && rc == 0;
  // Pbuffers and some X servers have no swap interval at all: only a refused "on" matters.
  if (rc != 0 && on) logLine(std::string("render: vsync is not available: ") + SDL_GetError());
  return rc == 0;
}

bool Window::setFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    logLine(std::string("render: fullscreen switch failed: ") + SDL_GetError());
    return false;
  }
  // Changed only after success, so after a failed switch toggleFullscreen() tries the same
  // direction again.
  fullscreen_ = on;
  return true;
}

void Window::setSize(int w, int h) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::string(driver) != "offscreen") {
    SDL_SetWindowSize(window_, w, h);
    return;
  }
  // The offscreen driver's EGL pbuffer keeps its first size: move the context to a new window.
  Uint32 flags = SDL_GetWindowFlags(window_) & (SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                                SDL_WINDOW_HIDDEN);
  SDL_Window* fresh = SDL_CreateWindow(SDL_GetWindowTitle(window_), 0, 0, w, h, flags | SDL_WINDOW_OPENGL);
  // The old window stays alive until the context has moved, so a failure can bind the context back
  // to it and carry on at the old size.
  if (!fresh || SDL_GL_MakeCurrent(fresh, context_) != 0) {
    logLine(std::string("render: offscreen resize failed: ") + SDL_GetError());
    if (fresh) SDL_DestroyWindow(fresh);
    SDL_GL_MakeCurrent(window_, context_);
    return;
  }
  SDL_DestroyWindow(window_);
  // A pointer obtained earlier from sdlWindow() is no longer valid after this.
  window_ = fresh;
  // Under EGL the swap interval belongs to the bound surface, which is now a new one.
  setVsync(vsync_);
}

void fitWindow(int& width, int& height, int areaW, int areaH) {
  if (areaW <= 0 || areaH <= 0 || width <= 0 || height <= 0) return;
  if (width <= areaW && height <= areaH) return;
  // The tighter side decides. 1280x720 in a 1024x700 area has ratios 0.8 and 0.97, so f is 0.8 and
  // the window becomes 1024x576.
  const double f = std::min(double(areaW) / width, double(areaH) / height);
  // The lower bound keeps a very thin window from rounding to 0: 4000x1 scaled by 0.25 would
  // otherwise have no height.
  width = std::clamp(int(std::lround(width * f)), 1, areaW);
  height = std::clamp(int(std::lround(height * f)), 1, areaH);
}

int Window::drawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}
int Window::drawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}
int Window::width() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w;
}
int Window::height() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return h;
}

std::string Window::glVersion() const {
  // glGetString returns null when no context is current, and a std::string must not be built from
  // null.
  const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return v ? v : "";
}

std::string Window::glRenderer() const {
  const char* v = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return v ? v : "";
}

}  // namespace gp::render
