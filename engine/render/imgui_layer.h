#pragma once
// Dear ImGui on the window's GL context (SDL2 and OpenGL3 backends from libimgui).
// Per frame: Window::pollEvents(..., this), newFrame(), ImGui::... calls, render()
// after Renderer::drawUi and before Renderer::endFrame.
#include <set>
#include <string>

#include "engine/render/font.h"
#include "engine/render/window.h"

union SDL_Event;

namespace gp::render {

class ImGuiLayer {
 public:
  ImGuiLayer() = default;
  ~ImGuiLayer() { shutdown(); }
  ImGuiLayer(const ImGuiLayer&) = delete;
  ImGuiLayer& operator=(const ImGuiLayer&) = delete;

  // fixedMouse: ignore the real mouse (repeatable screenshots in tests). The font (TTF) is
  // ImGui's default for window titles; a missing file leaves ImGui's built-in one.
  bool init(Window& window, std::string& error, bool fixedMouse = false,
            const std::string& fontPath = kDefaultFontPath);
  void shutdown();
  void newFrame();
  void render();
  bool active() const { return active_; }
  bool frameOpen() const { return frameOpen_; }

 private:
  friend class Window;
  // True when ImGui takes this event for itself: a press or touch on one of its windows and
  // what follows it (a title-bar drag), typing into a field.
  bool processEvent(const SDL_Event& event);
  bool overWindow(float x, float y) const;  // window units, top-left origin
  bool active_ = false;
  bool frameOpen_ = false;
  Window* window_ = nullptr;
  SDL_Window* sdlWindow_ = nullptr;  // Window::setSize may replace it (offscreen driver)
  // The mouse as the events tell it: the SDL backend polls SDL's own state, which pushed
  // events and the offscreen driver (no mouse focus) leave empty.
  float mouseX_ = 0, mouseY_ = 0;
  bool haveMouse_ = false;
  bool down_[3] = {}, pressed_[3] = {};
  std::set<long long> fingers_;  // touches that began on an ImGui window
};

}  // namespace gp::render
