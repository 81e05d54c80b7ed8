#include "engine/render/imgui_layer.h"

#include <cfloat>
#include <filesystem>
#include <string>

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "engine/core/log.h"

namespace gp::render {

bool ImGuiLayer::init(Window& window, std::string& error, bool fixedMouse, const std::string& fontPath) {
  if (active_) return true;
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // window places are the game's to keep, not a file in the cwd
  if (fixedMouse) io.ConfigFlags |= ImGuiConfigFlags_NoMouse;
  io.Fonts->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;  // no rows of padding in the texture
  std::error_code ec;
  if (std::filesystem::exists(fontPath, ec)) io.Fonts->AddFontFromFileTTF(fontPath.c_str(), 16.f);
  if (!ImGui_ImplSDL2_InitForOpenGL(window.sdlWindow(), window.glContext())) {
    error = "Dear ImGui cannot attach to the SDL window";
    ImGui::DestroyContext();
    return false;
  }
  if (!ImGui_ImplOpenGL3_Init(window.gles() ? "#version 300 es" : "#version 330 core")) {
    error = "Dear ImGui cannot start its OpenGL renderer";
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    return false;
  }
  window_ = &window;
  sdlWindow_ = window.sdlWindow();
  active_ = true;
  return true;
}

void ImGuiLayer::shutdown() {
  if (!active_) return;
  if (frameOpen_) ImGui::EndFrame();
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  active_ = frameOpen_ = false;
}

bool ImGuiLayer::overWindow(float x, float y) const {
  // The windows drawn last frame (Active holds until the next NewFrame).
  const ImGuiContext& g = *GImGui;
  for (const ImGuiWindow* w : g.Windows)
    if (w->Active && !w->Hidden && !w->IsFallbackWindow && !(w->Flags & ImGuiWindowFlags_NoMouseInputs) &&
        w->Rect().Contains(ImVec2(x, y)))
      return true;
  return false;
}

bool ImGuiLayer::processEvent(const SDL_Event& e) {
  if (!active_) return false;
  ImGui_ImplSDL2_ProcessEvent(&e);
  ImGuiIO& io = ImGui::GetIO();
  const bool mouseFree = !(io.ConfigFlags & ImGuiConfigFlags_NoMouse);
  auto button = [](Uint8 b) { return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : -1; };
  switch (e.type) {
    case SDL_MOUSEMOTION:
      mouseX_ = float(e.motion.x), mouseY_ = float(e.motion.y), haveMouse_ = true;
      return io.WantCaptureMouse;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      mouseX_ = float(e.button.x), mouseY_ = float(e.button.y), haveMouse_ = true;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (int b = button(e.button.button); b >= 0) {
        down_[b] = down;
        pressed_[b] |= down;  // a click shorter than a frame still counts
      }
      // The press is judged where it lands, not by last frame's hover.
      return io.WantCaptureMouse || (down && mouseFree && overWindow(mouseX_, mouseY_));
    }
    case SDL_MOUSEWHEEL:
      return io.WantCaptureMouse;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_LEAVE && !down_[0]) haveMouse_ = false;
      return false;
    case SDL_FINGERDOWN: {
      // Touches arrive in 0..1 of the window; SDL's mouse emulation moves the window itself.
      const float x = e.tfinger.x * float(window_->width()), y = e.tfinger.y * float(window_->height());
      if (!mouseFree || !overWindow(x, y)) return false;
      fingers_.insert(e.tfinger.fingerId);
      return true;
    }
    case SDL_FINGERMOTION:
      return fingers_.count(e.tfinger.fingerId) > 0;
    case SDL_FINGERUP:
      return fingers_.erase(e.tfinger.fingerId) > 0;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
      return io.WantCaptureKeyboard;
    default:
      return false;
  }
}

void ImGuiLayer::newFrame() {
  if (!active_ || frameOpen_) return;
  if (window_->sdlWindow() != sdlWindow_) {  // follow a replaced SDL window
    ImGui_ImplSDL2_Shutdown();
    ImGui_ImplSDL2_InitForOpenGL(window_->sdlWindow(), window_->glContext());
    sdlWindow_ = window_->sdlWindow();
  }
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  // The atlas is on the GPU now: its CPU pixels and the TrueType copies it was baked from go.
  if (io.Fonts->TexID && !io.Fonts->ConfigData.empty()) {
    io.Fonts->ClearTexData();
    io.Fonts->ClearInputData();
  }
  io.MousePos = haveMouse_ ? ImVec2(mouseX_, mouseY_) : ImVec2(-FLT_MAX, -FLT_MAX);
  for (int b = 0; b < 3; ++b) {
    io.MouseDown[b] = down_[b] || pressed_[b];
    pressed_[b] = false;
  }
  ImGui::NewFrame();
  frameOpen_ = true;
}

void ImGuiLayer::render() {
  if (!active_ || !frameOpen_) return;
  ImGui::Render();
  // Debian builds the backend for desktop GL: on GLES it asks for the polygon mode, which GLES
  // refuses with an error that is no fault of the frame. Earlier errors are reported here.
  const bool gles = window_->gles();
  if (gles)
    if (GLenum e = glGetError(); e != GL_NO_ERROR) logLine("render: OpenGL error " + std::to_string(e) + " before the ImGui pass");
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  if (gles)
    while (glGetError() != GL_NO_ERROR) {
    }
  frameOpen_ = false;
}

}  // namespace gp::render
