#include "app/key_hints.h"

#include <algorithm>
#include <functional>
#include <unordered_set>
#include <vector>

#include "engine/core/world.h"
#include "engine/settings/settings.h"
#include "engine/ui/ui.h"
#include "game/progress/keys.h"

namespace gp {
namespace {

// Several keys of one control read as one word where a player expects it.
std::string joinKeys(std::vector<std::string> keys) {
  // Letter keys first: they are the ones a player reaches for.
  std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
    return (a.size() == 1) > (b.size() == 1);
  });
  auto has = [&](const char* k) { return std::find(keys.begin(), keys.end(), k) != keys.end(); };
  std::vector<std::string> out;
  if (has("Left") && has("Right") && has("Up") && has("Down")) {
    out.push_back("arrows");
    std::erase_if(keys, [](const std::string& k) { return k == "Left" || k == "Right" || k == "Up" || k == "Down"; });
  }
  std::unordered_set<std::string> seen;  // a file may bind thousands of keys to one control
  for (std::string k : keys) {
    if (k == "PageUp") k = "PgUp";
    if (k == "PageDown") k = "PgDn";
    if (k == "Escape") k = "Esc";
    if (seen.insert(k).second) out.push_back(k);
  }
  std::string s;
  for (const std::string& k : out) s += (s.empty() ? "" : " ") + k;
  return s;
}

std::string padName(std::string b) {
  if (b == "rightshoulder") return "pad RB";
  if (b == "leftshoulder") return "pad LB";
  if (b == "righttrigger") return "pad RT";
  if (b == "lefttrigger") return "pad LT";
  if (!b.empty()) b[0] = char(std::toupper((unsigned char)b[0]));
  return "pad " + b;
}

// A direct child's text of that name.
Text* hintText(GameObject& control, const char* name) {
  for (GameObject* g : control.children())
    if (g->name() == name)
      if (Text* t = g->get<Text>()) return t;
  return nullptr;
}

// Every object of the scene with one of these names, shown or not.
void eachNamed(GameObject& g, const std::map<std::string, std::string>& names,
               const std::function<void(GameObject&, const std::string&)>& fn) {
  // The walk goes on below a match, so controls nested in one another and several objects of one
  // name are each visited.
  if (auto it = names.find(g.name()); it != names.end()) fn(g, it->second);
  for (GameObject* c : g.children()) eachNamed(*c, names, fn);
}

}  // namespace

// Only the prefix counts for stick and throttle, so all their directions gather under one control.
// An empty result tells callers to skip the binding.
std::string KeyHints::controlOf(const std::string& action) {
  if (action.rfind("press:", 0) == 0) return action.substr(6);
  if (action.rfind("stick_", 0) == 0) return "joyStick";
  if (action.rfind("throttle_", 0) == 0) return "throtle_Slider";
  if (action == "back") return "onPauseClick";
  return "";
}

std::map<std::string, std::string> KeyHints::forControls(const Bindings& b) {
  std::map<std::string, std::vector<std::string>> keys, pads;
  for (auto& [key, action] : b.keys)
    if (auto c = controlOf(action); !c.empty()) keys[c].push_back(key);
  for (auto& [button, action] : b.buttons)
    if (auto c = controlOf(action); !c.empty()) pads[c].push_back(padName(button));
  pads["joyStick"].push_back("pad stick");  // the pad's stick drives it without a binding
  // Both triggers on the throttle read as one.
  if (auto t = pads.find("throtle_Slider"); t != pads.end() && std::count(t->second.begin(), t->second.end(), "pad RT") &&
                                            std::count(t->second.begin(), t->second.end(), "pad LT"))
    t->second = {"pad triggers"};
  std::map<std::string, std::string> out;
  // The first keys and the first pad button say enough beside a small control.
  for (auto& [control, list] : keys) {
    std::string s = joinKeys(list);
    if (control != "joyStick" && list.size() > 2) {
      std::vector<std::string> sorted = list;
      std::stable_sort(sorted.begin(), sorted.end(),
                       [](const std::string& a, const std::string& b) { return (a.size() == 1) > (b.size() == 1); });
      s = joinKeys({sorted[0], sorted[1]});
    }
    out[control] = s;
  }
  for (auto& [control, list] : pads) {
    std::string& s = out[control];
    s += (s.empty() ? "" : "  ") + list.front();
  }
  return out;
}

std::string KeyHints::summary(const Bindings& b) {
  // The order here is the order in the line, and a control not in this table is left out of it.
  static const std::pair<const char*, const char*> kWords[] = {
      {"throtle_Slider", "throttle"}, {"joyStick", "stick"}, {"BreakButton", "brake"}, {"boostButton", "boost"},
      {"btnHoldPress", "hold"}, {"landing_DownGear", "gear"}, {"switch_camera", "camera"}, {"onPauseClick", "pause"}};
  std::map<std::string, std::vector<std::string>> keys;
  for (auto& [key, action] : b.keys)
    if (auto c = controlOf(action); !c.empty()) keys[c].push_back(key);
  std::string s;
  for (auto& [control, word] : kWords) {
    auto it = keys.find(control);
    if (it == keys.end()) continue;
    std::vector<std::string> k = it->second;
    // The first two keys say enough; letter keys first, as the hints beside the controls show them.
    std::stable_sort(k.begin(), k.end(), [](const std::string& x, const std::string& y) {
      return (x.size() == 1) > (y.size() == 1);
    });
    if (k.size() > 2 && control != std::string("joyStick")) k.resize(2);
    // The prefix is added with the first control found, so without any matching key the result
    // stays empty.
    s += (s.empty() ? "Keys: " : ", ") + joinKeys(k) + " " + word;
  }
  return s;
}

bool KeyHints::shownByChoice() { return Settings::GetInt(keys::HideKeyHints) != 1; }

GameObject* KeyHints::apply(World& world, const Bindings& b, bool shown) {
  GameObject* written = nullptr;
  const auto hints = forControls(b);
  for (GameObject* root : world.roots())
    eachNamed(*root, hints, [&](GameObject& c, const std::string& hint) {
      if (Text* t = hintText(c, "key_hint")) {
        t->setDeviceText(shown ? hint : std::string());
        written = &c;
      }
    });
  if (GameObject* howto = world.findAny("keys_howto"))
    if (Text* t = howto->get<Text>()) {
      t->setDeviceText(summary(b));
      written = howto;
    }
  return written;
}

}  // namespace gp
