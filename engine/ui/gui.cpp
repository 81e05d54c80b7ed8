// The immediate-mode GUI facade: hands each call, with the backend's pen (rotation and colour), to
// the GUI backend of the caller's world (Dear ImGui on the desktop, a recorder headless).
#include "engine/ui/gui.h"

#include "engine/core/component.h"
#include "engine/core/services.h"
#include "engine/core/world.h"

namespace gp {

namespace {
GuiCall makeCall(const GuiPen& pen, const char* kind, const Rect& r, const std::string& text, const Color& tint) {
  GuiCall c;
  c.kind = kind;
  c.rect = r;
  c.text = text;
  c.color = tint * pen.color;
  c.rotation = pen.rotation;
  c.pivot = pen.pivot;
  return c;
}
}  // namespace

Rect RecordingGui::window(int, const GuiCall& c, const std::function<void()>& content) {
  GuiCall w = c;
  w.rect.x += drag.x;
  w.rect.y += drag.y;
  drag = Vec2(0);
  calls.push_back(w);
  if (content) content();
  return w.rect;
}

Gui::Gui(const World& w) : b_(w.services().gui) {}
Gui::Gui(const Component& c) : Gui(c.world()) {}

void Gui::beginFrame(const World& w) {
  if (GuiBackend* b = w.services().gui) b->pen = GuiPen{};
}

void Gui::label(const Rect& r, const std::string& text, const Color& color, int fontSize) const {
  if (!b_) return;
  GuiCall c = makeCall(b_->pen, "label", r, text, color);
  c.fontSize = fontSize;
  b_->label(c, fontSize);
}

void Gui::drawTexture(const Rect& r, const std::string& texture, const Color& tint) const {
  if (b_) b_->texture(makeCall(b_->pen, "texture", r, texture, tint));
}

void Gui::rotateAroundPivot(float degrees, Vec2 pivot) const {
  // Successive rotations add up (exactly so about one pivot; the latest pivot is kept).
  if (!b_) return;
  b_->pen.rotation += degrees;
  b_->pen.pivot = pivot;
}

void Gui::resetMatrix() const {
  if (!b_) return;
  b_->pen.rotation = 0;
  b_->pen.pivot = Vec2(0);
}

void Gui::setColor(const Color& c) const {
  if (b_) b_->pen.color = c;
}
Color Gui::color() const { return b_ ? b_->pen.color : Color(1); }

Rect Gui::window(int id, const Rect& r, const std::string& title, const std::function<void()>& content) const {
  if (!b_) return r;
  return b_->window(id, makeCall(b_->pen, "window", r, title, Color(1)), content);
}

}  // namespace gp
