#pragma once
// Small UI scenes for the UI tests: a probe component that records the operations bound
// controls send it, and builders for canvas objects in scene JSON.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/ui/ui.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/core/services.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/settings/settings.h"
#include "engine/settings/settings_store.h"
#include "tests/support/fixture.h"

namespace gp::test {

// Receives bound operations; every call is recorded as "op" or "op:value".
class UiProbe : public Component {
  GP_COMPONENT(UiProbe, Component)
 public:
  std::vector<std::string> calls;
  std::vector<float> floats;
  std::vector<bool> bools;
  void hit() { calls.push_back("hit"); }
  void pressed() { calls.push_back("pressed"); }
  void released() { calls.push_back("released"); }
  void begin() { calls.push_back("begin"); }
  void drag() { calls.push_back("drag"); }
  void end() { calls.push_back("end"); }
  void setFloat(float v) { floats.push_back(v); calls.push_back("float"); }
  void setBool(bool v) { bools.push_back(v); calls.push_back(v ? "bool:true" : "bool:false"); }
  void setInt(int v) { calls.push_back("int:" + std::to_string(v)); }
  void setString(const std::string& v) { calls.push_back("string:" + v); }
  size_t count(const std::string& c) const;
};

using json = nlohmann::json;

struct RectSpec {
  std::vector<float> anchorMin{0.5f, 0.5f};
  std::vector<float> anchorMax{0.5f, 0.5f};
  std::vector<float> pivot{0.5f, 0.5f};
  std::vector<float> pos{0, 0};
  std::vector<float> size{100, 100};
};

// A UI object with a RectTransform and the given components.
inline json uiObject(const std::string& name, const RectSpec& r, json components = json::array(),
                     json children = json::array()) {
  json rt = {{"type", "RectTransform"},
             {"fields",
              {{"anchorMin", r.anchorMin}, {"anchorMax", r.anchorMax}, {"pivot", r.pivot},
               {"anchoredPosition", r.pos}, {"sizeDelta", r.size}}}};
  components.insert(components.begin(), rt);
  return {{"name", name}, {"components", components}, {"children", children}};
}

inline json image(bool raycast = true) { return {{"type", "Image"}, {"fields", {{"raycastTarget", raycast}}}}; }

inline json bindTo(const std::string& op, json arg = nullptr) {
  json b = {{"target", "Probe"}, {"op", op}};
  if (!arg.is_null()) b["arg"] = arg;
  return json::array({b});
}

// A scene with the probe and one canvas (reference 1280x720) holding `children`.
inline json uiScene(json children, int sortingOrder = 0) {
  json canvas = {{"name", "Canvas"},
                 {"components",
                  {{{"type", "Canvas"}, {"fields", {{"referenceResolution", {1280, 720}}, {"sortingOrder", sortingOrder}}}}}},
                 {"children", children}};
  json probe = {{"name", "Probe"}, {"components", {{{"type", "UiProbe"}}}}};
  return {{"name", "ui-test"}, {"objects", {probe, canvas}}};
}

// The shared test fixture plus helpers for touches (screen 1280x720, scale 1).
class UiFixture : public Fixture {
 public:
  UiProbe& probe() { return *world->find("Probe")->get<UiProbe>(); }
  GameObject& obj(const std::string& path) {
    GameObject* g = world->findAny(path);
    if (!g) g = world->find(path);
    if (!g) throw std::runtime_error("no object " + path);
    return *g;
  }
  Vec2 centerOf(const std::string& path) { return UiSystem::rectOf(obj(path)).center(); }
  void down(int id, Vec2 p) { input.touchDown(id, p); step(); }
  void move(int id, Vec2 p) { input.touchMove(id, p); step(); }
  void up(int id, Vec2 p) { input.touchUp(id, p); step(); }
};

}  // namespace gp::test
