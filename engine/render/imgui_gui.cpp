#include "engine/render/imgui_gui.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <imgui.h>
#include <imgui_internal.h>

#include "engine/core/log.h"
#include "engine/render/imgui_layer.h"
#include "engine/render/scene_renderer.h"

namespace gp {
namespace {

// Sizes baked into the atlas; a label uses the nearest one at or above its size, scaled. Each
// size costs atlas memory (CPU and GPU), and the game's labels are small.
constexpr float kBakedSizes[] = {14, 28};

ImU32 colour(const Color& c) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.r, 0.f, 1.f), std::clamp(c.g, 0.f, 1.f),
                                               std::clamp(c.b, 0.f, 1.f), std::clamp(c.a, 0.f, 1.f)));
}

bool same(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

}  // namespace

ImGuiGui::ImGuiGui(SceneRenderer& scene, render::ImGuiLayer& layer, const std::string& fontPath)
    : scene_(scene), layer_(layer) {
  if (!layer_.active()) {
    logLine("The ImGui GUI needs an initialised ImGui layer; nothing will be drawn");
    return;
  }
  std::error_code ec;
  if (!std::filesystem::exists(fontPath, ec)) {
    logLine("GUI font " + fontPath + " is missing (install fonts-dejavu-core); labels use ImGui's own font");
    return;
  }
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  if (atlas.TexID) {  // built and uploaded, its TrueType input freed: no sizes can be added now
    logLine("The ImGui font atlas is already built; GUI labels use its default font");
    return;
  }
  for (float size : kBakedSizes) {
    ImFontConfig cfg;
    cfg.OversampleH = size <= 18 ? 2 : 1;
    if (ImFont* f = atlas.AddFontFromFileTTF(fontPath.c_str(), size, &cfg)) fonts_.emplace_back(size, f);
  }
}

float ImGuiGui::pixelsPerUnit() const {
  float s = ImGui::GetIO().DisplayFramebufferScale.x;
  return s > 0 ? s : 1.f;
}

ImGuiGui::Target ImGuiGui::target() const {
  return open_.empty() ? Target{Vec2(0), ImGui::GetBackgroundDrawList()} : open_.back();
}

ImFont* ImGuiGui::fontFor(float size) const {
  for (const auto& [baked, font] : fonts_)
    if (baked >= size) return font;
  return fonts_.empty() ? ImGui::GetFont() : fonts_.back().second;
}

void ImGuiGui::rotate(ImDrawList* list, int first, const GuiCall& c, Vec2 origin) const {
  if (c.rotation == 0) return;
  const float s = pixelsPerUnit();
  const ImVec2 p((c.pivot.x + origin.x) / s, (c.pivot.y + origin.y) / s);
  const float a = c.rotation * 3.14159265f / 180.f, cs = std::cos(a), sn = std::sin(a);
  // y grows downwards, so the usual turn is clockwise on screen.
  for (int i = first; i < list->VtxBuffer.Size; ++i) {
    ImVec2& v = list->VtxBuffer[i].pos;
    const float dx = v.x - p.x, dy = v.y - p.y;
    v = ImVec2(p.x + dx * cs - dy * sn, p.y + dx * sn + dy * cs);
  }
}

void ImGuiGui::label(const GuiCall& c, int fontSize) {
  if (!layer_.frameOpen() || c.text.empty()) return;
  const Target t = target();
  const float s = pixelsPerUnit();
  const ImVec2 min((c.rect.x + t.origin.x) / s, (c.rect.y + t.origin.y) / s);
  const ImVec2 max(min.x + c.rect.w / s, min.y + c.rect.h / s);
  const float size = float(std::max(fontSize, 1)) / s;
  const bool boxed = c.rect.w > 0 && c.rect.h > 0;
  const ImVec4 clip(min.x, min.y, max.x, max.y);
  const int first = t.list->VtxBuffer.Size;
  t.list->AddText(fontFor(size), size, min, colour(c.color), c.text.data(), c.text.data() + c.text.size(),
                  boxed ? max.x - min.x : 0.f, boxed ? &clip : nullptr);
  rotate(t.list, first, c, t.origin);
}

void ImGuiGui::texture(const GuiCall& c) {
  if (!layer_.frameOpen() || c.rect.w <= 0 || c.rect.h <= 0) return;
  const Target t = target();
  const float s = pixelsPerUnit();
  const ImVec2 min((c.rect.x + t.origin.x) / s, (c.rect.y + t.origin.y) / s);
  const ImVec2 max(min.x + c.rect.w / s, min.y + c.rect.h / s);
  const std::uintptr_t gl = scene_.renderer().nativeTexture(scene_.texture(c.text));
  const int first = t.list->VtxBuffer.Size;
  if (gl) {
    // The renderer keeps images bottom row first (v = 0), so the top of the rect takes v = 1.
    t.list->AddImage(reinterpret_cast<ImTextureID>(gl), min, max, ImVec2(0, 1), ImVec2(1, 0), colour(c.color));
  } else {
    t.list->AddRectFilled(min, max, colour(c.color));  // no texture: a plain quad
  }
  rotate(t.list, first, c, t.origin);
}

Rect ImGuiGui::window(int id, const GuiCall& c, const std::function<void()>& content) {
  if (!layer_.frameOpen()) return c.rect;
  const float s = pixelsPerUnit();
  // "###" keeps the window's identity when its title text changes.
  const std::string name = c.text + "###gp_window_" + std::to_string(id);
  const ImGuiWindow* existing = ImGui::FindWindowByName(name.c_str());
  const bool dragging = existing && GImGui->MovingWindow == existing;
  auto last = placed_.find(id);
  if (last == placed_.end() || (!dragging && !same(last->second, c.rect)))
    ImGui::SetNextWindowPos(ImVec2(c.rect.x / s, c.rect.y / s));
  ImGui::SetNextWindowSize(ImVec2(c.rect.w / s, c.rect.h / s));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar |
                                 ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoNav;
  ImGui::Begin(name.c_str(), nullptr, flags);
  const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  const Rect now{pos.x * s, pos.y * s, size.x * s, size.y * s};
  // Content may use the whole window, title bar included, as its rects start at the corner.
  ImGui::PushClipRect(pos, ImVec2(pos.x + size.x, pos.y + size.y), false);
  open_.push_back({Vec2(now.x, now.y), ImGui::GetWindowDrawList()});
  if (content) content();
  open_.pop_back();
  ImGui::PopClipRect();
  ImGui::End();
  placed_[id] = now;
  return now;
}

}  // namespace gp
