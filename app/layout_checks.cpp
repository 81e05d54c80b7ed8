#include "app/layout_checks.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/services/ad_layer.h"

namespace gp {
namespace {

bool overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string pathOf(const GameObject& g) {
  std::string p = g.name();
  for (const GameObject* q = g.parent(); q; q = q->parent()) p = q->name() + "/" + p;
  return p;
}

void eachObject(GameObject& g, const std::function<void(GameObject&)>& fn) {
  fn(g);
  for (GameObject* c : g.children()) eachObject(*c, fn);
}

void eachObject(const World& w, const std::function<void(GameObject&)>& fn) {
  for (GameObject* r : w.roots()) eachObject(*r, fn);
}

bool pressUi(World& w, const char* name) { return UiSystem::scriptClick(w, name); }

}  // namespace

std::vector<std::pair<GameObject*, Rect>> shownControls(const World& world) {
  std::vector<std::pair<GameObject*, Rect>> out;
  eachObject(world, [&](GameObject& g) {
    if (!g.activeInHierarchy()) return;
    for (Selectable* s : g.getAll<Selectable>())
      if (s->enabled() && s->interactable) {
        out.emplace_back(&g, UiSystem::rectOf(g));
        return;
      }
    if (ScreenImage* knob = g.get<ScreenImage>(); knob && knob->enabled() && g.getByName("Aircraft_Handle"))
      out.emplace_back(&g, knob->pixelInset);
  });
  return out;
}

std::string CoveredControl::describe() const {
  auto r = [](const Rect& q) {
    return "[" + std::to_string(int(q.x)) + ", " + std::to_string(int(q.y)) + ", " + std::to_string(int(q.w)) +
           " x " + std::to_string(int(q.h)) + "]";
  };
  return control + " " + r(controlRect) + " under the " + ad + " " + r(adRect);
}

std::vector<CoveredControl> controlsUnderAds(World& world, const AdLayer& ads) {
  std::vector<CoveredControl> out;
  std::vector<std::pair<std::string, Rect>> shown;
  for (const Ad* ad : ads.visibleAds()) {
    if (ad->format() != AdFormat::Banner && ad->format() != AdFormat::Rectangle) continue;
    shown.emplace_back(std::string(toString(ad->network())) + " " + toString(ad->format()), ads.placeOf(*ad));
  }
  if (shown.empty()) return out;
  for (auto& [g, rect] : shownControls(world))
    for (auto& [name, adRect] : shown)
      if (overlap(rect, adRect)) out.push_back({pathOf(*g), name, rect, adRect});
  return out;
}

void atEveryCheckSize(World& world, AdLayer& ads, const std::function<void(int, int)>& look) {
  InputSystem* input = world.services().input;
  const float w0 = ads.screenWidth(), h0 = ads.screenHeight();
  for (auto [w, h] : kCheckSizes) {
    if (input) input->setScreenSize(w, h);
    ads.setScreenSize(float(w), float(h));
    look(w, h);
  }
  if (input) input->setScreenSize(int(w0), int(h0));
  ads.setScreenSize(w0, h0);
}

void tourPanels(World& world, int buildIndex, const std::function<void(double)>& wait,
                const std::function<void(const std::string&)>& look) {
  auto step = [&](const char* press, double seconds, const char* state) {
    if (press && !pressUi(world, press)) return;
    wait(seconds);
    look(state);
  };
  if (buildIndex == 1) {
    step(nullptr, 2, "main menu");
    step("play", 4, "store");
    step("select_level_dialogue", 1.5, "mission selection");
    step("levelToMenu", 2, "store again");
    step("storeToMenu", 2, "main menu again");
    step("setting", 1.5, "settings");
    step("backToMenu", 2, "main menu from the settings");
    if (InputSystem* in = world.services().input) in->pressBack();
    step(nullptr, 2.5, "quit dialog");
  } else if (buildIndex >= 2) {
    step(nullptr, 1, "mission start");
    step("InstructionClose", 1.5, "flight controls");
    wait(2);
    look("in flight");
    step("onPauseClick", 1, "pause panel");
    step("onResumeClick", 1, "flight controls after the pause");
  } else {
    step(nullptr, 2, "splash");
  }
}

std::set<std::string> controlNames(const World& world) {
  std::set<std::string> out;
  eachObject(world, [&](GameObject& g) {
    if (g.get<Selectable>()) out.insert(g.name());
  });
  return out;
}

std::vector<std::string> unknownBoundControls(const Bindings& b, const std::set<std::string>& names) {
  std::vector<std::string> out;
  auto check = [&](const std::string& input, const std::string& action) {
    if (action.rfind("press:", 0) == 0 && !names.count(action.substr(6))) out.push_back(input + ": " + action);
  };
  for (auto& [k, a] : b.keys) check(k, a);
  for (auto& [p, a] : b.buttons) check("pad " + p, a);
  return out;
}

}  // namespace gp
