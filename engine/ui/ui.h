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
#include "engine/input/input.h"

namespace gp {

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // lower-left corner and size
  bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

// Rectangles in scenes: [x, y, width, height].
template <>
struct FieldCodec<Rect> {
  static void read(Rect& o, const nlohmann::json& v, LoadContext&) {
    float f[4];
    readFloats<4>(f, v);
    o = Rect{f[0], f[1], f[2], f[3]};
  }
};

// A UI event bound by name in the scene: {"target": "Path/To/Object", "op": "onPauseClick",
// "arg": 3}. Invoking it sends the operation to the components of the target object.
// Once the control is in the world (awake) the target is tracked by reference, so a binding to
// an object that has gone does nothing.
// NOLINTNEXTLINE(bugprone-exception-escape): its implicit moves are noexcept (nlohmann::json's is)
struct UiBinding {
  GameObject* target = nullptr;
  std::string op;
  nlohmann::json arg;  // null, number, bool or string
  void invoke(const Arg& override = {}) const;
  // Starts tracking `target` (it must be in the world); invoke() does it when not done yet.
  void track() const;

 private:
  mutable ObjectRef ref_;
  mutable GameObject* tracked_ = nullptr;
};
using UiEvent = std::vector<UiBinding>;
void invokeAll(const UiEvent& ev, const Arg& value = {});
void trackAll(const UiEvent& ev);

template <>
struct FieldCodec<UiBinding> {
  static void read(UiBinding& o, const nlohmann::json& v, LoadContext& ctx);
};
template <>
struct FieldProbe<UiBinding> {
  static void probe(const UiBinding& o, FieldState& s) { s.calls.push_back({o.target, o.op}); }
};

class Canvas : public Component {
  GP_COMPONENT(Canvas, Component)
 public:
  Vec2 referenceResolution{1280, 720};
  int sortingOrder = 0;
  // Pixels per canvas unit for the current screen.
  float scaleFactor() const;
  // The screen in pixels (the world's input service; 1280x720 without one).
  Vec2 screenSize() const;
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
  // Pixels per canvas unit of this rect's offsets (canvas scale times the parents' scales).
  Vec2 pixelsPerUnit() const;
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
  // Drawn round every glyph so the text reads over any ground (runway paint, sky); alpha 0: none.
  Color outline{0, 0, 0, 0.6f};
  const std::string& text() const { return text_; }
  // Traced as {"event":"text"} when the string changes.
  void setText(const std::string& s);
  // Not traced: what the device adds to the scene (the desktop's key hints), which a replay
  // on another device does not show.
  void setDeviceText(const std::string& s) { text_ = s; }

 private:
  std::string text_;
  friend void describeText(ClassBuilder<Text>&);
};

// Buttons, toggles and sliders share the pressed/interactable state.
class Selectable : public Component {
  GP_COMPONENT(Selectable, Component)
 public:
  bool interactable = true;
  // Keys and pads may focus it (the flight controls are driven by their own bindings instead).
  bool navigable = true;
  // The panel's main action: focused first when its panel comes up (PLAY, START, CONTINUE).
  bool focusFirst = false;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  bool pressed() const { return pressed_; }
  // The colour the control's graphic is tinted with now (normal, pressed or disabled).
  Color tint() const;

  // Touch routing (UiSystem) and scripts.
  virtual void pointerDown(Vec2 pos);
  virtual void pointerDrag(Vec2 pos) {}
  virtual void pointerUp(Vec2 pos, bool inside);
  // Sliders and scroll views take drags; buttons inside a scroll view hand a drag to it.
  virtual bool handlesDrag() const { return false; }
  // Can be pressed now: interactable, enabled and visible.
  bool usable() const { return interactable && isActiveAndEnabled(); }
  // Hiding a held control releases it.
  void onDisable() override;
  // Tracks the event bindings' targets.
  void awake() override { trackBindings(); }
  virtual void trackBindings() {}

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
  void trackBindings() override;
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
  void trackBindings() override { trackAll(onValueChanged); }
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
  bool handlesDrag() const override { return true; }
  void awake() override;
  void trackBindings() override { trackAll(onValueChanged); }
  void onEnable() override;
  // Places the handle and the fill for the current value.
  void updateVisuals();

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
  enum MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
  int movementType = Elastic;
  float elasticity = 0.1f;        // seconds to spring back after a release past an end
  float decelerationRate = 0.135f;  // fraction of the velocity left after one second
  float scrollSensitivity = 1;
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
  bool handlesDrag() const override { return true; }
  void lateUpdate() override;
  void onDisable() override;
  void trackBindings() override;

 private:
  Rect viewRect() const;
  Rect contentRect() const;
  // How far the content must move (pixels) to sit inside the view with `delta` applied.
  Vec2 calculateOffset(Vec2 delta) const;
  void moveContentPixels(Vec2 delta);
  bool dragging_ = false;
  Vec2 pointerStart_{0};
  Vec2 contentStart_{0};  // content anchoredPosition when the drag began
  Vec2 prevContent_{0};
  Vec2 velocity_{0};      // content speed, canvas units per second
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

// A screen image that takes fingers (the joystick's knob): the component beside the image
// registers itself with its world's UiSystem while enabled. Screen images are drawn over the
// canvases, so a finger landing on one goes to it before any control; it keeps that finger
// until it lifts. A finger that landed on no control and slides onto it is handed over too.
class PointerTarget {
 public:
  virtual bool pointerHits(Vec2 screenPos) const = 0;
  // The finger as this frame's input has it: the frame it lands (or slides in), every frame
  // after while it is down, and the frame it ends (phase Ended or Canceled).
  virtual void pointerTouch(const Touch& touch) = 0;

 protected:
  ~PointerTarget() = default;
};

enum class NavDirection { Up, Down, Left, Right };

// Routes touches to the topmost control under them, and drives controls for scripts and for
// key and pad navigation (one focused control, moved by direction and pressed).
class UiSystem {
 public:
  // Movement (pixels) after which a press on a button inside a scroll view becomes its drag.
  static constexpr float kDragThreshold = 10;

  // Called each frame after input, before the world steps.
  void process(World& world);
  // Lets go of every held control (scene change, focus loss).
  void releaseAll();
  // Fingers currently holding a control.
  size_t heldCount() const;
  // Screen images that take fingers; `owner` is the component that is `target`.
  void addPointerTarget(Component& owner, PointerTarget& target);
  void removePointerTarget(const PointerTarget& target);
  // Whether a control or a screen image (the joystick's knob) held this finger in this frame's
  // routing, a finger that lifted off it included: that touch is theirs, not a world gesture.
  bool holdsFinger(int finger) const;

  // The first visible control on an object named `name`; nullptr if none.
  static Selectable* findControl(World& world, std::string_view name);
  // Topmost raycast target under a screen point (nullptr over no UI).
  static GameObject* hit(World& world, Vec2 pos);
  // The interactable control a touch at `pos` would press, or nullptr.
  static Selectable* controlAt(World& world, Vec2 pos);
  // A finger could press `c` now: it is usable and its centre is not under anything else.
  static bool reachable(World& world, const Selectable& c);
  // Why a finger could not press `c` now ("" when it could): not interactable, under a full-screen
  // ad, or its centre under another object (named).
  static std::string unreachable(World& world, const Selectable& c);
  // All visible UI graphics in draw order (for the renderer).
  static std::vector<Component*> drawList(World& world);
  // Screen rect of any object under a canvas: its RectTransform's, or its parent's.
  static Rect rectOf(const GameObject& g);

  // Key and pad navigation. The focus is a control a finger could press now (navigable, usable,
  // not under anything); when the one last focused is not, it falls to the topmost shown
  // control marked focusFirst, else to the first in reading order. nullptr: nothing to focus.
  Selectable* focused(World& world) const;
  // Moves the focus to the nearest focusable control in that direction (a focused slider steps
  // its value along its own axis instead); false when nothing moved.
  bool navigate(World& world, NavDirection d);
  // Presses the focused control as a tap would (a button clicks, a toggle flips); false when
  // nothing is focused.
  bool navPress(World& world);
  // Focuses `c` (a click by the mouse moves the focus there too).
  void setFocus(Selectable* c);
  // The controls a key could focus now, in draw order.
  static std::vector<Selectable*> focusable(World& world);

  // Script actions. Each returns false when no visible object of that name has the control.
  static bool scriptClick(World& world, std::string_view name);    // press and release inside
  static bool scriptPress(World& world, std::string_view name);    // pointer down, held
  static bool scriptRelease(World& world, std::string_view name);  // pointer up inside
  static bool scriptSlider(World& world, std::string_view name, float value);
  static bool scriptToggle(World& world, std::string_view name, bool on);

 private:
  struct Held {
    int finger;
    Selectable* control;  // valid while `object` resolves; null for a touch over nothing
    ObjectRef object;
    Vec2 start;
    ScrollRect* scroll = nullptr;  // enclosing scroll view that may take the drag over
    ObjectRef scrollObject;
    PointerTarget* target = nullptr;  // a screen image holding the finger instead of a control
    bool free = false;                // landed on no control: may slide onto a screen image
  };
  struct Target {
    Component* owner;
    PointerTarget* target;
  };
  Held* findHeld(int finger);
  // The topmost usable pointer target under `pos`, or nullptr.
  PointerTarget* targetAt(Vec2 pos) const;
  bool targetLive(const PointerTarget* t) const;
  // A finger gone without an end: its control is released outside, its screen image cancelled.
  void letGo(const Held& h);
  std::vector<Held> held_;
  ObjectRef focus_;  // the control last focused; may be hidden or gone
  std::vector<Target> targets_;
  std::vector<int> heldThisFrame_;
};

}  // namespace gp
