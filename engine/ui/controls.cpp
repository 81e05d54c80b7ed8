// Pressable controls: the shared pressed state, buttons, toggles and sliders. A control that is
// hidden or disabled while held is released (a release outside: no click).
#include <algorithm>
#include <cmath>

#include "engine/ui/ui.h"

namespace gp {

GP_REGISTER(Selectable) {
  c.field("interactable", &Selectable::interactable);
  c.field("navigable", &Selectable::navigable);
  c.field("focusFirst", &Selectable::focusFirst);
  c.field("normalColor", &Selectable::normalColor);
  c.field("pressedColor", &Selectable::pressedColor);
  c.field("disabledColor", &Selectable::disabledColor);
}

GP_REGISTER(Button) {
  c.field("onClick", &Button::onClick);
  c.field("onPress", &Button::onPress);
  c.field("onRelease", &Button::onRelease);
}

GP_REGISTER(Toggle) {
  c.field("isOn", &Toggle::isOn);
  c.field("graphic", &Toggle::graphic).optional();
  c.field("onValueChanged", &Toggle::onValueChanged);
}

GP_REGISTER(Slider) {
  c.field("minValue", &Slider::minValue);
  c.field("maxValue", &Slider::maxValue);
  c.field("wholeNumbers", &Slider::wholeNumbers);
  c.field("direction", &Slider::direction);
  c.field("handle", &Slider::handle);
  c.field("fill", &Slider::fill);
  c.field("onValueChanged", &Slider::onValueChanged);
  // The starting value, without an event; clamped once the object wakes.
  c.field("value", [](Slider& s, const nlohmann::json& v, LoadContext& ctx) { FieldCodec<float>::read(s.value_, v, ctx); });
}

// ---- Selectable ------------------------------------------------------------------------------

Color Selectable::tint() const {
  // Being non-interactable wins over being held, so a control switched off mid-press shows
  // disabledColor even while pressed_ is still true.
  if (!interactable) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

void Selectable::pointerDown(Vec2) {
  if (!usable()) return;
  pressed_ = true;
}

void Selectable::pointerUp(Vec2, bool) { pressed_ = false; }

// Passing false for `inside` is what keeps a Button from clicking and a Toggle from flipping. The
// centre is only a placeholder position.
void Selectable::onDisable() {
  if (pressed_) pointerUp(UiSystem::rectOf(gameObject()).center(), false);
}

// ---- Button ----------------------------------------------------------------------------------

void Button::pointerDown(Vec2) {
  // A second press during a hold is ignored, so onPress runs once per hold.
  if (!usable() || pressed_) return;
  pressed_ = true;
  invokeAll(onPress);
}

void Button::pointerUp(Vec2, bool inside) {
  if (!pressed_) return;
  // Cleared before the handlers run: if onRelease disables this object, onDisable() finds nothing
  // held and does not release a second time.
  pressed_ = false;
  invokeAll(onRelease);
  // A release handler may have hidden the button or made it inert: then there is no click.
  if (inside && usable()) invokeAll(onClick);
}

void Button::trackBindings() {
  trackAll(onClick);
  trackAll(onPress);
  trackAll(onRelease);
}

// Takes the same path as a real pointer, so an unusable button does nothing, and an onPress
// handler that gets the button released cancels the click. If a pointer already holds the button,
// this ends that hold and the later pointerUp() is ignored.
void Button::click() {
  Vec2 c = UiSystem::rectOf(gameObject()).center();
  pointerDown(c);
  if (pressed_) pointerUp(c, true);
}

// ---- Toggle ----------------------------------------------------------------------------------

void Toggle::awake() {
  Selectable::awake();
  if (graphic) graphic->setActive(isOn);
}

// State and graphic change before the event, so handlers see the new value. Setting the current
// value again is silent, which also stops handlers that echo it back from looping.
void Toggle::setIsOn(bool on, bool notify) {
  if (on == isOn) return;
  isOn = on;
  if (graphic) graphic->setActive(on);
  if (notify) invokeAll(onValueChanged, on);
}

void Toggle::pointerUp(Vec2 pos, bool inside) {
  // Read first, because the base pointerUp() clears pressed_.
  bool wasPressed = pressed_;
  Selectable::pointerUp(pos, inside);
  if (wasPressed && inside && usable()) setIsOn(!isOn);
}

// ---- Slider ----------------------------------------------------------------------------------

namespace {
// The bounds are sorted because minValue may exceed maxValue and std::clamp needs them in order.
// NaN would pass through the clamp, so it becomes the lower bound. With 0 to 10 and wholeNumbers,
// 12.4 gives 10 and 3.5 gives 4.
float conform(const Slider& s, float v) {
  float lo = std::min(s.minValue, s.maxValue), hi = std::max(s.minValue, s.maxValue);
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (s.wholeNumbers) v = std::round(v);
  return v;
}
}  // namespace

void Slider::awake() {
  Selectable::awake();
  value_ = conform(*this, value_);
  updateVisuals();
}

void Slider::onEnable() { updateVisuals(); }

// Also works for a reversed range: from 10 to 0, the value 7 gives (7 - 10) / (0 - 10) = 0.3.
// Equal ends would divide by zero, so they give 0.
float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setValue(float v, bool notify) {
  v = conform(*this, v);
  // Compared after conforming, so dragging within one whole-number step raises no event.
  if (v == value_) return;
  value_ = v;
  updateVisuals();
  if (notify) invokeAll(onValueChanged, value_);
}

void Slider::updateVisuals() {
  float n = normalizedValue();
  int axis = direction == BottomToTop ? 1 : 0;
  if (handle) {
    if (auto* rt = handle->get<RectTransform>()) {
      rt->anchorMin[axis] = n;
      rt->anchorMax[axis] = n;
    }
  }
  if (fill) {
    // A filled image shows the value by its fill over the whole track; any other by its width.
    auto* img = fill->get<Image>();
    const bool filled = img && img->type == Image::Filled;
    if (auto* rt = fill->get<RectTransform>()) {
      rt->anchorMin[axis] = 0;
      rt->anchorMax[axis] = filled ? 1 : n;
    }
    if (filled) img->fillAmount = n;
  }
}

void Slider::pointerDown(Vec2 pos) {
  Selectable::pointerDown(pos);
  if (pressed_) setFromScreen(pos);
}

void Slider::pointerDrag(Vec2 pos) {
  if (pressed_) setFromScreen(pos);
}

void Slider::setFromScreen(Vec2 pos) {
  // The track is the area the handle (or the fill) moves in; without either, the slider's rect.
  const GameObject* track = &gameObject();
  if (handle && handle->parent()) track = handle->parent();
  else if (fill && fill->parent()) track = fill->parent();
  Rect r = UiSystem::rectOf(*track);
  float len = direction == BottomToTop ? r.h : r.w;
  if (len <= 0) return;
  // For example, a vertical track starting at y = 100 with height 200, touched at y = 150, gives t
  // = 0.25, which is 2 on a slider from 0 to 8. Dragging past an end stays at that end.
  float t = direction == BottomToTop ? (pos.y - r.y) / len : (pos.x - r.x) / len;
  t = std::clamp(t, 0.0f, 1.0f);
  setValue(minValue + t * (maxValue - minValue));
}

}  // namespace gp
