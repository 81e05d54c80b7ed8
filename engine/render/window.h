#pragma once
// SDL2 window with an OpenGL 3.3 core or OpenGL ES 3.0 context. Works on a desktop, under Xvfb
// and with SDL_VIDEODRIVER=offscreen (EGL pbuffer, no X server). Errors come back as one line.
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

namespace gp::render {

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
  // A depth buffer in the window itself. Without one the renderer draws the scene into its own
  // target at every level; levels with a render scale below 1 do that anyway.
  bool depth = true;
};

using EventCallback = std::function<void(const SDL_Event&)>;

class Window {
 public:
  // nullptr and `error` set to one line (no display, no GL context of that version, ...).
  static std::unique_ptr<Window> create(const WindowConfig& config, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Hands every pending SDL event to `onEvent`; tracks quit, resize, minimise and focus itself.
  void pollEvents(const EventCallback& onEvent);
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
  std::string glVersion() const;  // GL_VERSION of the context
  SDL_Window* sdlWindow() const { return window_; }
  SDL_GLContext glContext() const { return context_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool gles_ = false, vsync_ = false, fullscreen_ = false;
  bool quit_ = false, minimized_ = false, focused_ = true;
};

}  // namespace gp::render
