#pragma once
// The UI model: canvases, rect transforms and the controls on them. Drawing is the renderer's
// business (it reads these components); touch routing is UiSystem's.
//
// Layout: a Canvas is a root rect the size of the screen, scaled from its reference
// resolution (matching width and height half and half). A RectTransform places its object's
// rect inside its parent's rect: anchors (0..1 of the parent), pivot (0..1 of its own rect),
// anchoredPosition (pivot offset from the anchor point, canvas units) and sizeDelta (size beyond
// the anchors' span). Screen rects are in pixels, origin lower left. Later siblings draw on top.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace gp {

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // lower-left corner and size
  bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

// A UI event bound by name in the scene: {"target": "Path/To/Object", "op": "onPauseClick",
// "arg": 3}. Invoking it sends the operation to the components of the target object.
struct UiBinding {
  GameObject* target = nullptr;
  std::string op;
  nlohmann::json arg;  // null, number, bool or string
  void invoke(const Arg& override = {}) const;
};
using UiEvent = std::vector<UiBinding>;
void invokeAll(const UiEvent& ev, const Arg& value = {});

template <>
struct FieldCodec<UiBinding> {
  static void read(UiBinding& o, const nlohmann::json& v, LoadContext& ctx);
};

class Canvas : public Component {
  GP_COMPONENT(Canvas, Component)
 public:
  Vec2 referenceResolution{1280, 720};
  int sortingOrder = 0;
  // Pixels per canvas unit for the current screen.
  float scaleFactor() const;
};

class RectTransform : public Component {
  GP_COMPONENT(RectTransform, Component)
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
  float rotation = 0;  // degrees about the pivot, counter-clockwise

  // This rect on the screen, in pixels (origin lower left); computed through the parents.
  Rect screenRect() const;
  // Size in canvas units.
  Vec2 rectSize() const;
  Canvas* canvas() const;
};

class Graphic : public Component {
  GP_COMPONENT(Graphic, Component)
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;
  void setColor(const Color& c) { color = c; }
  void setAlpha(float a) { color.a = a; }
};

class Image : public Graphic {
  GP_COMPONENT(Image, Graphic)
 public:
  std::string sprite;  // texture name (assets/textures/NAME.png), empty for a plain colour
  enum Type { Simple = 0, Filled = 1 };
  int type = Simple;
  float fillAmount = 1;  // 0..1 for Filled (horizontal)
  void setSprite(const std::string& s) { sprite = s; }
};

class Text : public Graphic {
  GP_COMPONENT(Text, Graphic)
 public:
  enum Align { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
  int fontSize = 24;
  int alignment = MiddleCenter;
  const std::string& text() const { return text_; }
  // Traced as {"event":"text"} when the string changes.
  void setText(const std::string& s);

 private:
  std::string text_;
  friend void describeText(ClassBuilder<Text>&);
};

// Buttons, toggles and sliders share the pressed/interactable state.
class Selectable : public Component {
  GP_COMPONENT(Selectable, Component)
 public:
  bool interactable = true;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  bool pressed() const { return pressed_; }

  // Touch routing (UiSystem) and scripts.
  virtual void pointerDown(Vec2 pos);
  virtual void pointerDrag(Vec2 pos) {}
  virtual void pointerUp(Vec2 pos, bool inside);
  // Hiding a held control releases it.
  void onDisable() override;

 protected:
  bool pressed_ = false;
};

class Button : public Selectable {
  GP_COMPONENT(Button, Selectable)
 public:
  UiEvent onClick;
  UiEvent onPress;    // pointer down
  UiEvent onRelease;  // pointer up (inside or not), and when a held button is hidden
  void pointerDown(Vec2 pos) override;
  void pointerUp(Vec2 pos, bool inside) override;
  // Press and release at once, as a tap would.
  void click();
};

class Toggle : public Selectable {
  GP_COMPONENT(Toggle, Selectable)
 public:
  bool isOn = true;
  GameObject* graphic = nullptr;  // shown while on
  UiEvent onValueChanged;        // receives the new bool
  void setIsOn(bool on, bool notify = true);
  void pointerUp(Vec2 pos, bool inside) override;
  void awake() override;
};

class Slider : public Selectable {
  GP_COMPONENT(Slider, Selectable)
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  enum Direction { LeftToRight = 0, BottomToTop = 1 };
  int direction = LeftToRight;
  GameObject* handle = nullptr;  // moved along the rect to show the value
  GameObject* fill = nullptr;    // an Image filled to the value
  UiEvent onValueChanged;        // receives the new float

  float value() const { return value_; }
  float normalizedValue() const;
  void setValue(float v, bool notify = true);
  void pointerDown(Vec2 pos) override;
  void pointerDrag(Vec2 pos) override;

 private:
  void setFromScreen(Vec2 pos);
  float value_ = 0;
  friend void describeSlider(ClassBuilder<Slider>&);
};

// A scrolled list: `content` is moved inside this rect (the viewport, which clips).
class ScrollRect : public Selectable {
  GP_COMPONENT(ScrollRect, Selectable)
 public:
  GameObject* content = nullptr;
  bool horizontal = true;
  bool vertical = false;
  bool inertia = true;
  float elasticity = 0.1f;
  float decelerationRate = 0.135f;
  UiEvent onBeginDrag;
  UiEvent onDrag;
  UiEvent onEndDrag;

  float horizontalNormalizedPosition() const;
  void setHorizontalNormalizedPosition(float v);
  float verticalNormalizedPosition() const;
  void setVerticalNormalizedPosition(float v);
  bool dragging() const { return dragging_; }
  Vec2 velocity() const { return velocity_; }
  void setVelocity(Vec2 v) { velocity_ = v; }

  void pointerDown(Vec2 pos) override;
  void pointerDrag(Vec2 pos) override;
  void pointerUp(Vec2 pos, bool inside) override;
  void lateUpdate() override;

 private:
  bool dragging_ = false;
  Vec2 last_{0};
  Vec2 velocity_{0};
};

// A screen-space image placed by a pixel rectangle (no canvas), with a hit test.
class ScreenImage : public Component {
  GP_COMPONENT(ScreenImage, Component)
 public:
  std::string texture;
  Color color{0.5f, 0.5f, 0.5f, 0.5f};
  Rect pixelInset{0, 0, 64, 64};
  bool hitTest(Vec2 screenPos) const { return pixelInset.contains(screenPos); }
};

// Routes touches to the topmost control under them, and drives controls for scripts.
class UiSystem {
 public:
  // Called each frame after input, before the world steps.
  void process(World& world);
  // The first visible control on an object named `name`; nullptr if none.
  static Selectable* findControl(World& world, std::string_view name);
  // Topmost raycast target under a screen point.
  static GameObject* hit(World& world, Vec2 pos);
  // All visible UI graphics in draw order (for the renderer).
  static std::vector<Component*> drawList(World& world);

 private:
  struct Held {
    int finger;
    Selectable* control;
    ObjectRef object;
  };
  std::vector<Held> held_;
};

}  // namespace gp
