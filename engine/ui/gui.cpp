// The immediate-mode GUI facade: keeps the rotation and colour state and hands each call, with
// that state, to the backend (Dear ImGui on the desktop, a recorder headless).
#include "engine/ui/gui.h"

namespace gp {

namespace {
struct GuiState {
  GuiBackend* backend = nullptr;
  float rotation = 0;
  Vec2 pivot{0};
  Color color{1};
};
GuiState& state() {
  static GuiState s;
  return s;
}
GuiCall makeCall(const char* kind, const Rect& r, const std::string& text, const Color& tint) {
  GuiState& s = state();
  GuiCall c;
  c.kind = kind;
  c.rect = r;
  c.text = text;
  c.color = tint * s.color;
  c.rotation = s.rotation;
  c.pivot = s.pivot;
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

void Gui::setBackend(GuiBackend* b) { state().backend = b; }
GuiBackend* Gui::backend() { return state().backend; }

void Gui::label(const Rect& r, const std::string& text, const Color& color, int fontSize) {
  GuiBackend* b = backend();
  if (!b) return;
  GuiCall c = makeCall("label", r, text, color);
  c.fontSize = fontSize;
  b->label(c, fontSize);
}

void Gui::drawTexture(const Rect& r, const std::string& texture, const Color& tint) {
  GuiBackend* b = backend();
  if (!b) return;
  b->texture(makeCall("texture", r, texture, tint));
}

void Gui::rotateAroundPivot(float degrees, Vec2 pivot) {
  // Successive rotations add up (exactly so about one pivot; the latest pivot is kept).
  GuiState& s = state();
  s.rotation += degrees;
  s.pivot = pivot;
}

void Gui::resetMatrix() {
  state().rotation = 0;
  state().pivot = Vec2(0);
}

void Gui::beginFrame() {
  resetMatrix();
  state().color = Color(1);
}

void Gui::setColor(const Color& c) { state().color = c; }
Color Gui::color() { return state().color; }

Rect Gui::window(int id, const Rect& r, const std::string& title, const std::function<void()>& content) {
  GuiBackend* b = backend();
  if (!b) return r;
  return b->window(id, makeCall("window", r, title, Color(1)), content);
}

}  // namespace gp
