#pragma once
// The immediate-mode GUI on Dear ImGui (desktop): labels in the game's font, textures by name
// from the scene renderer, both turned about the GUI pivot and drawn on ImGui's background
// list (no window needed); Gui::window as a real ImGui window the mouse drags by its title.
// Calls made while no ImGui frame is open draw nothing. GUI rects are pixels, top-left origin.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/ui/gui.h"

struct ImFont;
struct ImDrawList;

namespace gp {

class SceneRenderer;
namespace render {
class ImGuiLayer;
}

class ImGuiGui : public GuiBackend {
 public:
  // Bakes the font at a few sizes into ImGui's atlas; `layer` must be initialised.
  ImGuiGui(SceneRenderer& scene, render::ImGuiLayer& layer, const std::string& fontPath);
  void label(const GuiCall& c, int fontSize) override;
  void texture(const GuiCall& c) override;
  // Placed at c.rect when first seen or when the caller moves it; dragged by ImGui otherwise.
  Rect window(int id, const GuiCall& c, const std::function<void()>& content) override;

 private:
  struct Target {
    Vec2 origin;  // pixels: content rects (and pivots) are relative to it
    ImDrawList* list;
  };
  Target target() const;
  float pixelsPerUnit() const;  // ImGui works in window units; the GUI in drawable pixels
  ImFont* fontFor(float size) const;
  // Turns the vertices added since `first` about the call's pivot, clockwise on screen.
  void rotate(ImDrawList* list, int first, const GuiCall& c, Vec2 origin) const;

  SceneRenderer& scene_;
  render::ImGuiLayer& layer_;
  std::vector<std::pair<float, ImFont*>> fonts_;  // by baked size, ascending
  std::vector<Target> open_;                      // windows whose content is being drawn
  std::unordered_map<int, Rect> placed_;          // each window's rect as last returned
};

}  // namespace gp
