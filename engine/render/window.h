#pragma once
// SDL2 window with an OpenGL 3.3 core or OpenGL ES 3.0 context. Works on a desktop, under Xvfb
// and with SDL_VIDEODRIVER=offscreen (EGL pbuffer, no X server). Errors come back as one line.
#include <functional>
#include <memory>
#include <string>

struct SDL_Window;  // opaque here: SDL stays inside the engine
union SDL_Event;

namespace gp::render {

class ImGuiLayer;

struct WindowConfig {
  std::string title = "Glidepath";
  int width = 1280;   // window size in screen units (points)
  int height = 720;
  bool resizable = true;
  bool highDpi = true;
  bool vsync = true;
  bool fullscreen = false;  // desktop fullscreen
  bool gles = false;        // OpenGL ES 3.0 instead of OpenGL 3.3 core
  bool hidden = false;
  // The window's icon (a PNG; none when empty or unreadable) and its class for the desktop
  // (X11 WM_CLASS, the Wayland app id), which the desktop entry's StartupWMClass names.
  std::string iconPath;
  std::string windowClass = "io.glidepath.glidepath";
  // A depth buffer in the window itself. Without one the renderer draws the scene into its own
  // target at every level; levels with a render scale below 1 do that anyway.
  bool depth = true;
};

// The size a window of `width` x `height` opens at on a display whose usable area is `areaW` x
// `areaH`: as asked when it fits, otherwise shrunk to fit keeping its shape (a window wider than
// the screen would hang off both sides, and the HUD's edges with it). Sizes of 0 are no area.
void fitWindow(int& width, int& height, int areaW, int areaH);

// One input event of the window, in its own units.
struct WindowEvent {
  enum class Type { MouseDown, MouseUp, MouseMove, MouseWheel, FingerDown, FingerMove, FingerUp, KeyDown, KeyUp, PadDown, PadUp, PadAdded, PadRemoved };
  Type type = Type::MouseMove;
  int button = 0;        // mouse: 0 left, 1 right, 2 any other
  float x = 0, y = 0;    // mouse: window units from the top left; finger: 0..1 of the window from
                         // the top left; wheel: y is the steps turned
  long long finger = 0;  // touch finger id
  std::string name;      // key: its key name ("Left", "W", "Space"); pad: its button ("a", "back");
                         // pad added or removed: the controller's name
};
using EventCallback = std::function<void(const WindowEvent&)>;

// The first game controller's sticks and triggers, -1..1 (y down positive) and 0..1.
struct PadAxes {
  bool connected = false;
  float leftX = 0, leftY = 0, leftTrigger = 0, rightTrigger = 0;
};

// Workers for a software rasteriser (Mesa's llvmpipe starts one per core otherwise, and at a frame
// cap the many burn more CPU a frame for little speed): the cores this process may run on, at most
// 4. Window::create sets LP_NUM_THREADS to it before the context opens unless the user set it.
int rasteriserThreads(int cores);

// Whether SDL knows a key name ("Space", "F11") or a controller button name ("a", "dpup"; and
// "lefttrigger", "righttrigger").
// A modal error box of the desktop; false when there is no desktop to show it on.
bool showErrorBox(const std::string& title, const std::string& text);
bool keyNameKnown(const std::string& name);
bool padButtonKnown(const std::string& name);

class Window {
 public:
  // nullptr and `error` set to one line (no display, no GL context of that version, ...).
  static std::unique_ptr<Window> create(const WindowConfig& config, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Hands every pending input event to `onEvent`, except what `gui` takes for itself; tracks
  // quit, resize, minimise and focus itself. Key repeats and the mouse events SDL makes from
  // touches are dropped (touches come as finger events).
  void pollEvents(const EventCallback& onEvent, ImGuiLayer* gui = nullptr);
  bool quitRequested() const { return quit_; }
  bool minimized() const { return minimized_; }
  bool focused() const { return focused_; }

  void swap();
  bool setVsync(bool on);  // false when the driver refuses
  bool vsync() const { return vsync_; }
  bool setFullscreen(bool on);
  void toggleFullscreen() { setFullscreen(!fullscreen_); }
  bool fullscreen() const { return fullscreen_; }
  void setSize(int width, int height);  // with the offscreen driver this replaces the SDL window

  int drawableWidth() const;   // pixels (differs from the window size on high-DPI screens)
  int drawableHeight() const;
  int width() const;           // screen units
  int height() const;

  bool gles() const { return gles_; }
  std::string glVersion() const;   // GL_VERSION of the context
  std::string glRenderer() const;  // GL_RENDERER: the driver ("llvmpipe (LLVM 15.0.6, 256 bits)")
  // Opens the first game controller now, and later the first one plugged in while none is open;
  // an unplugged one is closed and another already there takes its place.
  void enableGamepads();
  PadAxes padAxes() const;
  SDL_Window* sdlWindow() const { return window_; }
  void* glContext() const { return context_; }

 private:
  Window() = default;
  // A controller plugged in or out; true with `out` filled when the open pad changed.
  bool padPlugged(const SDL_Event& e, WindowEvent& out);
  void openFirstPad();
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  void* pad_ = nullptr;      // SDL_GameController
  bool gamepads_ = false;
  bool gles_ = false, vsync_ = false, fullscreen_ = false;
  bool quit_ = false, minimized_ = false, focused_ = true;
};

}  // namespace gp::render
