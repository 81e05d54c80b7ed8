#pragma once
// Dear ImGui on the window's GL context (SDL2 and OpenGL3 backends from libimgui).
// Per frame: processEvent() for each SDL event, newFrame(), ImGui::... calls, render()
// after Renderer::drawUi and before Renderer::endFrame.
#include <string>

#include "engine/render/window.h"

namespace gp::render {

class ImGuiLayer {
 public:
  ImGuiLayer() = default;
  ~ImGuiLayer() { shutdown(); }
  ImGuiLayer(const ImGuiLayer&) = delete;
  ImGuiLayer& operator=(const ImGuiLayer&) = delete;

  // fixedMouse: ignore the real mouse (repeatable screenshots in tests).
  bool init(Window& window, std::string& error, bool fixedMouse = false);
  void shutdown();
  // True when ImGui wants this event for itself (typing into a field, dragging a window).
  bool processEvent(const SDL_Event& event);
  void newFrame();
  void render();
  bool active() const { return active_; }

 private:
  bool active_ = false;
  bool frameOpen_ = false;
  Window* window_ = nullptr;
  SDL_Window* sdlWindow_ = nullptr;  // Window::setSize may replace it (offscreen driver)
};

}  // namespace gp::render
