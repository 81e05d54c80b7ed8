// Stand-ins for engine classes whose owners have not landed yet (UI controls, animation, render
// components, app services): enough for mission scenes to load and for tests to run headless.
// Delete this file when engine/ui, engine/anim, engine/render and engine/services land.
#include <algorithm>

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/render/components.h"
#include "engine/services/app_services.h"
#include "engine/ui/ui.h"

namespace gp {

// ---- UI ----

void FieldCodec<UiBinding>::read(UiBinding& o, const nlohmann::json& v, LoadContext& ctx) {
  if (!v.is_object() || !v.contains("target") || !v.contains("op")) fieldError("expected {\"target\": path, \"op\": name}");
  o.op = v["op"].get<std::string>();
  o.arg = v.value("arg", nlohmann::json());
  // The callback writes through a reference to o, so o must stay at the same address until it has
  // run.
  resolveObjectRef(v["target"], ctx, [&o](GameObject* g) { o.target = g; });
}

// A value passed by the event wins; the authored arg is used when that value is empty. A slider
// therefore sends its new number even if its binding has an arg. Without a target the call does
// nothing.
void UiBinding::invoke(const Arg& override) const {
  if (!target) return;
  Arg a = override;
  if (std::holds_alternative<std::monostate>(a) && !arg.is_null()) {
    // is_number() is also true for integers, so the integer test comes first: 3 is sent as int,
    // 3.5 as float. An object or array matches no branch and leaves the argument empty.
    if (arg.is_boolean()) a = arg.get<bool>();
    else if (arg.is_number_integer()) a = arg.get<int>();
    else if (arg.is_number()) a = arg.get<float>();
    else if (arg.is_string()) a = arg.get<std::string>();
  }
  target->sendMessage(op, a);
}

void invokeAll(const UiEvent& ev, const Arg& value) {
  // The loop runs over the live list, so a handler must not add or remove bindings of the same
  // event.
  for (const UiBinding& b : ev) b.invoke(value);
}

GP_REGISTER(Canvas) { c.field("referenceResolution", &Canvas::referenceResolution); }
float Canvas::scaleFactor() const { return 1; }
GP_REGISTER(RectTransform) {
  c.field("anchorMin", &RectTransform::anchorMin);
  c.field("anchorMax", &RectTransform::anchorMax);
  c.field("anchoredPosition", &RectTransform::anchoredPosition);
  c.field("sizeDelta", &RectTransform::sizeDelta);
}
GP_REGISTER(Graphic) { c.field("color", &Graphic::color); }
GP_REGISTER(Image) { c.field("sprite", &Image::sprite); }

void describeText(ClassBuilder<Text>& c) {
  // Loading writes text_ directly and so emits no trace event, unlike setText().
  c.field("text", [](Text& t, const nlohmann::json& v, LoadContext&) { t.text_ = v.get<std::string>(); });
  c.field("fontSize", &Text::fontSize);
}
GP_REGISTER(Text) { describeText(c); }
void Text::setText(const std::string& s) {
  // Setting the same text again is not a change, so callers may do it each frame without flooding
  // the trace.
  if (s == text_) return;
  text_ = s;
  if (trace::enabled()) trace::emit("text", {{"object", gameObject().name()}, {"text", s}});
}

GP_REGISTER(Selectable) { c.field("interactable", &Selectable::interactable); }
void Selectable::pointerDown(Vec2) { pressed_ = true; }
void Selectable::pointerUp(Vec2, bool) { pressed_ = false; }
// If the object is disabled in mid-press and no pointerUp() follows, pressed_ would otherwise stay
// set.
void Selectable::onDisable() { pressed_ = false; }

GP_REGISTER(Button) {
  c.field("onClick", &Button::onClick);
  c.field("onPress", &Button::onPress);
  c.field("onRelease", &Button::onRelease);
}
void Button::pointerDown(Vec2 p) {
  Selectable::pointerDown(p);
  invokeAll(onPress);
}
// onRelease fires wherever the pointer is let go and comes before onClick, which also needs the
// release to be inside and the button interactable.
void Button::pointerUp(Vec2 p, bool inside) {
  Selectable::pointerUp(p, inside);
  invokeAll(onRelease);
  if (inside && interactable) invokeAll(onClick);
}
// Takes the same path as a real press, so onPress and onRelease fire too, and onClick still
// depends on interactable.
void Button::click() {
  pointerDown({});
  pointerUp({}, true);
}

void describeSlider(ClassBuilder<Slider>& c) {
  c.field("minValue", &Slider::minValue);
  c.field("maxValue", &Slider::maxValue);
  // The loaded value is stored as given, without the clamp or the onValueChanged of setValue().
  c.field("value", [](Slider& s, const nlohmann::json& v, LoadContext&) { s.value_ = v.get<float>(); });
  c.field("onValueChanged", &Slider::onValueChanged);
}
GP_REGISTER(Slider) { describeSlider(c); }
// In a range of 0 to 10 a value of 2.5 gives 0.25. An empty range gives 0 instead of dividing by
// zero.
float Slider::normalizedValue() const { return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0; }
void Slider::setValue(float v, bool notify) {
  // Clamping comes before the comparison: in a range of 0 to 1, setting 5 on a slider already at 1
  // is no change and fires nothing. std::clamp needs minValue <= maxValue.
  v = std::clamp(v, minValue, maxValue);
  if (v == value_) return;
  value_ = v;
  if (notify) invokeAll(onValueChanged, value_);
}
void Slider::pointerDown(Vec2 p) { Selectable::pointerDown(p); }
void Slider::pointerDrag(Vec2) {}
void Slider::setFromScreen(Vec2) {}

// ---- Animation: clip names and play state only ----

GP_REGISTER(Animation) {
  // Each entry is either a plain clip name or an object with a "name"; an object without one
  // yields an empty name.
  c.field("clips", [](Animation& a, const nlohmann::json& v, LoadContext&) {
    a.clipNames.clear();
    for (auto& e : v) a.clipNames.push_back(e.is_string() ? e.get<std::string>() : e.value("name", ""));
  });
  c.field("clip", &Animation::defaultClip);
}
void Animation::awake() { load(); }
void Animation::start() {}
// Builds states_ from clipNames once; later changes to clipNames have no effect. play() and
// state() call it themselves, so they also work before awake().
void Animation::load() {
  if (loaded_) return;
  loaded_ = true;
  for (auto& n : clipNames) states_.push_back(AnimState{n});
}
// With duplicate names the first one wins. The result is -1 for an unknown name, and for every
// name before load() has run.
int Animation::findClip(const std::string& name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return int(i);
  return -1;
}
bool Animation::play(const std::string& name) {
  load();
  int i = findClip(name);
  if (i < 0) {
    logLine("Animation: no clip \"" + name + "\" on " + gameObject().name());
    return false;
  }
  // Starting a clip stops the others and rewinds it, even if it was already playing. An unknown
  // name has returned above, so the current clip goes on.
  for (auto& s : states_) s.playing = false;
  states_[size_t(i)].playing = true;
  states_[size_t(i)].time = 0;
  if (trace::enabled()) trace::emit("anim", {{"object", gameObject().name()}, {"clip", name}});
  return true;
}
bool Animation::play() { return play(defaultClip); }
void Animation::stop() {
  for (auto& s : states_) s.playing = false;
}
bool Animation::isPlaying(const std::string& name) const {
  int i = findClip(name);
  return i >= 0 && states_[size_t(i)].playing;
}
// The pointer goes into states_ and stays usable because load() fills that vector just once.
AnimState* Animation::state(const std::string& name) {
  load();
  int i = findClip(name);
  return i < 0 ? nullptr : &states_[size_t(i)];
}
// Time does not advance here, so a started clip counts as playing until stop() or another play().
void Animation::update() {}

// ---- Render components: plain data ----

GP_REGISTER(Camera) { c.field("fieldOfView", &Camera::fieldOfView); }
GP_REGISTER(MeshRenderer) {
  c.field("mesh", &MeshRenderer::mesh);
  c.field("color", &MeshRenderer::color);
}
GP_REGISTER(SpriteRenderer) {
  c.field("sprite", &SpriteRenderer::sprite);
  c.field("color", &SpriteRenderer::color);
}
GP_REGISTER(Light) {}
GP_REGISTER(ParticleSystem) { c.field("kind", &ParticleSystem::kind); }
void ParticleSystem::start() {}
void ParticleSystem::update() {}

// ---- App services: recorded ----

void AppServices::record(const std::string& op, const std::string& value) {
  // "share" with "hi" is stored as "share hi", while "quit" has no value and is stored alone. The
  // trace event carries the operation without its value.
  calls.push_back(value.empty() ? op : op + " " + value);
  if (trace::enabled()) trace::emit("call", {{"service", "app"}, {"operation", op}});
}
void AppServices::openURL(const std::string& url) { record("openURL", url); }
void AppServices::quit() {
  record("quit");
  // This is just a flag; nothing here ends the process.
  quit_ = true;
}
void AppServices::analyticsFlush() { record("analyticsFlush"); }
void AppServices::share(const std::string& text) { record("share", text); }
std::optional<int> AppServices::apiLevel() { return apiLevel_; }
void AppServices::preventScreenSleep(bool on) { record("preventScreenSleep", on ? "true" : "false"); }
// Falls back to one static instance, so callers get a usable reference even without a current
// world. That instance lives as long as the process, and its recorded calls add up across all such
// uses.
AppServices& appServices() {
  static AppServices none;
  World* w = World::current();
  return w && w->services().app ? *w->services().app : none;
}

}  // namespace gp
