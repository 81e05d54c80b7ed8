/*
 * Maps key and pad button names to action names, shapes the raw pad stick, and keeps both as JSON.
 * Loading works on a fresh set: it reads the file, brings old action names up to date, drops
 * actions it does not know, then fills the gaps from the defaults. The caller's bindings are
 * replaced only at the end, so a failed load leaves them as they were. Saving writes the same
 * three sections that loading reads.
 */
#include "app/desktop.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/numbers.h"
#include "engine/core/log.h"
#include "engine/core/json_text.h"
#include "engine/core/local_files.h"
#include "engine/core/resources.h"

namespace gp {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// The cast matters: std::tolower is undefined for a negative char, which a byte of a non-ASCII
// name can be.
std::string lowerCase(std::string s) {
  for (char& c : s) c = char(std::tolower((unsigned char)c));
  return s;
}
// Files written by earlier versions pressed controls that no scene has: read them as the HUD's
// buttons.
std::string renamedAction(std::string action) {
  static const std::pair<const char*, const char*> kRenamed[] = {
      {"press:brake", "press:BreakButton"}, {"press:boost", "press:boostButton"}, {"press:hold", "press:btnHoldPress"}};
  for (auto& [from, to] : kRenamed)
    if (action == from) return to;
  return action;
}
}  // namespace

Bindings Bindings::defaults() {
  Bindings b;
  b.keys = {{"Left", "stick_left"},   {"Right", "stick_right"},   {"Up", "stick_up"},         {"Down", "stick_down"},
            {"A", "stick_left"},      {"D", "stick_right"},       {"W", "throttle_up"},       {"S", "throttle_down"},
            {"PageUp", "throttle_up"}, {"PageDown", "throttle_down"}, {"B", "press:boostButton"}, {"H", "press:btnHoldPress"},
            {"Space", "press:BreakButton"}, {"G", "press:landing_DownGear"}, {"C", "press:switch_camera"}, {"Escape", "back"},
            {"F11", "fullscreen"},    {"F12", "screenshot"},       {"F3", "fps"},              {"F1", "hints"}};
  b.buttons = {{"a", "press:boostButton"}, {"b", "press:BreakButton"}, {"x", "press:btnHoldPress"}, {"y", "press:landing_DownGear"},
               {"rightshoulder", "press:switch_camera"}, {"back", "back"}, {"start", "back"},
               {"righttrigger", "throttle_up"}, {"lefttrigger", "throttle_down"}};
  return b;
}

// Only the form of a "press:" action is checked: "press:" alone is 6 characters and refused, while
// any control name after it passes, whether or not a scene has that control.
bool Bindings::knownAction(const std::string& a) {
  static const char* const kActions[] = {"stick_left", "stick_right", "stick_up",   "stick_down", "throttle_up",
                                         "throttle_down", "back",     "fullscreen", "screenshot", "fps", "hints"};
  if (a.rfind("press:", 0) == 0) return a.size() > 6;
  return std::any_of(std::begin(kActions), std::end(kActions), [&](const char* k) { return a == k; });
}

// What lies beyond the dead zone is stretched back to start at 0, so the stick does not jump at
// the edge. With a dead zone of 0.2 and sensitivity 1, a push of 0.6 gives (0.6 - 0.2) / 0.8 =
// 0.5; sensitivity 2 would give 1, the cap. load() holds the dead zone to 0.9, which keeps the
// divisor above zero.
Vec2 StickOptions::apply(Vec2 raw) const {
  auto axis = [&](float v) {
    const float m = std::fabs(v);
    if (m <= deadZone) return 0.0f;
    return std::copysign(std::min(1.0f, (m - deadZone) / (1 - deadZone) * sensitivity), v);
  };
  return {axis(raw.x), axis(invertY ? -raw.y : raw.y)};
}

bool Bindings::load(const std::string& path, Bindings& out, std::string& error,
                    std::vector<std::string>* problems) {
  std::string problem;
  std::optional<std::string> text = readLocalFile(path, kConfigFileLimits.maxBytes, problem);
  // Nesting is measured on the raw text, so a file nested too deep is refused before the parser
  // sees it.
  if (text) problem = jsonNestingProblem(*text, kConfigFileLimits.maxDepth);
  if (!problem.empty()) {
    error = path + ": " + problem;
    return false;
  }
  // Two grades of fault: an unknown action costs only its own entry, but a value of the wrong
  // type, such as a number where an action name belongs, throws and refuses the whole file.
  try {
    json j = json::parse(*text);
    Bindings b;
    // Held in locals: items() of a temporary would dangle.
    const json keys = j.value("keys", json::object());
    const json pads = j.value("gamepad", json::object());
    auto report = [&](const std::string& line) {
      if (problems) problems->push_back(line);
    };
    auto read = [&](const json& section, const char* what, auto& list) {
      for (auto& [k, v] : section.items()) {
        // Renamed before it is stored, so keep() below compares current names with the defaults.
        std::string action = renamedAction(v.template get<std::string>());
        if (!knownAction(action)) {
          report("unknown action \"" + clipped(action) + "\" for the " + what + " \"" + clipped(k) + "\"");
          continue;
        }
        list.emplace_back(k, std::move(action));
      }
    };
    read(keys, "key", b.keys);
    read(pads, "pad button", b.buttons);
    // What the file leaves out keeps its defaults: an action it binds nowhere, on a key or
    // button it does not use.
    const Bindings d = defaults();
    auto keep = [](auto& list, const auto& defaults, bool sameCase) {
      // Compared with a copy of what the file gave, not the growing list. Left and A both default
      // to stick_left: if the file mentions neither, both must be added, but against the live list
      // Left's entry would make A look superfluous.
      const auto given = list;
      for (const auto& [k, act] : defaults) {
        bool bound = false, used = false;
        for (const auto& [gk, gact] : given) {
          bound = bound || gact == act;
          used = used || (sameCase ? gk == k : lowerCase(gk) == lowerCase(k));
        }
        if (!bound && !used) list.emplace_back(k, act);
      }
    };
    // Key names match whatever their case, so "space" in the file blocks the default for "Space";
    // pad button names must match exactly.
    keep(b.keys, d.keys, false);
    keep(b.buttons, d.buttons, true);
    const json stick = j.value("stick", json::object());
    // A missing option keeps the value it has; one out of range is clamped and reported, not
    // refused: a dead_zone of 1.2 becomes 0.9.
    auto number = [&](const char* name, float& into, float lo, float hi) {
      if (!stick.contains(name)) return;
      const double v = stick[name].get<double>();
      into = float(std::clamp(v, double(lo), double(hi)));
      if (v < lo || v > hi)
        report(std::string("stick ") + name + " " + formatFloat(float(v)) + " is outside " + formatFloat(lo) + ".." +
               formatFloat(hi) + "; using " + formatFloat(into));
    };
    b.stick.invertY = stick.value("invert_y", false);
    number("dead_zone", b.stick.deadZone, 0.0f, 0.9f);
    number("sensitivity", b.stick.sensitivity, 0.25f, 3.0f);
    // A new stick option has to be added to this list, to the reads above and to save(), or it is
    // reported as unknown or lost on saving.
    for (auto& [k, v] : stick.items())
      if (k != "invert_y" && k != "dead_zone" && k != "sensitivity") report("unknown stick option \"" + clipped(k) + "\"");
    out = std::move(b);
    return true;
  } catch (const std::exception& e) {
    error = path + ": " + e.what();
    return false;
  }
}

bool Bindings::save(const std::string& path) const {
  json j = {{"keys", json::object()}, {"gamepad", json::object()}};  // empty lists load back too
  // The section is a JSON object, so if a key is listed twice its last action is the one written.
  for (auto& [k, v] : keys) j["keys"][k] = v;
  for (auto& [k, v] : buttons) j["gamepad"][k] = v;
  j["stick"] = {{"invert_y", stick.invertY}, {"dead_zone", stick.deadZone}, {"sensitivity", stick.sensitivity}};
  std::string error;
  return replaceTextFile(path, j.dump(2) + "\n", error);
}

}  // namespace gp
