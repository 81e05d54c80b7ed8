#include "engine/render/imgui_layer.h"

#include <filesystem>

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "engine/render/font.h"

namespace gp::render {

bool ImGuiLayer::init(Window& window, std::string& error, bool fixedMouse) {
  if (active_) return true;
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // window places are the game's to keep, not a file in the cwd
  if (fixedMouse) io.ConfigFlags |= ImGuiConfigFlags_NoMouse;
  std::error_code ec;
  if (std::filesystem::exists(kDefaultFontPath, ec)) io.Fonts->AddFontFromFileTTF(kDefaultFontPath, 16.f);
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

bool ImGuiLayer::processEvent(const SDL_Event& e) {
  if (!active_) return false;
  ImGui_ImplSDL2_ProcessEvent(&e);
  ImGuiIO& io = ImGui::GetIO();
  bool mouse = e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
               e.type == SDL_MOUSEWHEEL;
  bool keys = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT;
  return (mouse && io.WantCaptureMouse) || (keys && io.WantCaptureKeyboard);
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
  ImGui::NewFrame();
  frameOpen_ = true;
}

void ImGuiLayer::render() {
  if (!active_ || !frameOpen_) return;
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  frameOpen_ = false;
}

}  // namespace gp::render
