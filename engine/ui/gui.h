#pragma once
// Immediate-mode GUI, drawn from Component::onGUI(). Rects here have their origin at the TOP
// left of the screen, in pixels (the usual immediate-mode convention). The desktop backend draws
// with Dear ImGui; the headless one records every call.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/ui.h"

namespace gp {

struct GuiCall {
  std::string kind;  // "label", "texture", "window"
  Rect rect;
  std::string text;  // label text, texture name or window title
  Color color{1};    // tint times the GUI colour in force
  int fontSize = 0;  // labels
  float rotation = 0;  // degrees about `pivot` in force for this call
  Vec2 pivot{0};
};

// The matrix and colour the facade draws with; Gui::beginFrame puts them back to the defaults.
struct GuiPen {
  float rotation = 0;  // degrees about `pivot`
  Vec2 pivot{0};
  Color color{1};
};

class GuiBackend {
 public:
  virtual ~GuiBackend() = default;
  GuiPen pen;
  virtual void label(const GuiCall& c, int fontSize) = 0;
  virtual void texture(const GuiCall& c) = 0;
  // A draggable window; returns its rect after this frame's drag.
  virtual Rect window(int id, const GuiCall& c, const std::function<void()>& content) = 0;
};

// Records calls (headless runs and tests); windows are dragged by setDrag().
class RecordingGui : public GuiBackend {
 public:
  std::vector<GuiCall> calls;
  void label(const GuiCall& c, int) override { calls.push_back(c); }
  void texture(const GuiCall& c) override { calls.push_back(c); }
  Rect window(int id, const GuiCall& c, const std::function<void()>& content) override;
  Vec2 drag{0};  // applied to the next window call, then cleared
};

class Component;
class World;

// What components call from onGUI: `Gui(*this).label(...)`. Draws through the GUI backend of the
// component's own world (Services::gui); without one nothing is drawn.
class Gui {
 public:
  explicit Gui(const Component& c);
  explicit Gui(const World& w);
  // Puts the world's matrix and colour back to their defaults; the host calls it before drawGUI().
  static void beginFrame(const World& w);
  GuiBackend* backend() const { return b_; }
  void label(const Rect& r, const std::string& text, const Color& color = Color(1), int fontSize = 14) const;
  void drawTexture(const Rect& r, const std::string& texture, const Color& tint = Color(1)) const;
  // Rotates what is drawn next about a screen point until resetMatrix().
  void rotateAroundPivot(float degrees, Vec2 pivot) const;
  void resetMatrix() const;
  // The colour every following call is tinted with (white by default).
  void setColor(const Color& c) const;
  Color color() const;
  // A draggable window; `content` draws inside it with rects relative to its top left corner.
  // Without a backend nothing is drawn and `r` comes back unchanged.
  Rect window(int id, const Rect& r, const std::string& title, const std::function<void()>& content) const;

 private:
  GuiBackend* b_;
};

}  // namespace gp
