/*
 * Turns key and gamepad button names into action strings and keeps those pairs in a JSON file. The
 * built-in set is a fixed table; a set read from disk replaces the caller's as a whole, with no
 * merging of defaults for what the file leaves out. Saving writes the same two objects, "keys" and
 * "gamepad", that loading looks for, so a saved set reads back. Failure is a false return, with a
 * message when loading.
 */
#include "app/desktop.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/resources.h"

namespace gp {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// Files written by earlier versions pressed controls that no scene has: read them as the HUD's
// buttons.
std::string renamedAction(std::string action) {
  static const std::pair<const char*, const char*> kRenamed[] = {
      {"press:brake", "press:BreakButton"}, {"press:boost", "press:boostButton"}, {"press:hold", "press:btnHoldPress"}};
  // Only a whole-string match is renamed; any other action passes through unchanged.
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
            {"F11", "fullscreen"},    {"F12", "screenshot"},       {"F3", "fps"}};
  b.buttons = {{"a", "press:boostButton"}, {"b", "press:BreakButton"}, {"x", "press:btnHoldPress"}, {"y", "press:landing_DownGear"},
               {"rightshoulder", "press:switch_camera"}, {"back", "back"}, {"start", "back"}};
  return b;
}

bool Bindings::load(const std::string& path, Bindings& out, std::string& error) {
  auto text = readTextFile(path);
  if (!text) {
    error = path + ": cannot be read";
    return false;
  }
  try {
    json j = json::parse(*text);
    // Filled apart from the caller's set, so a fault halfway through the file leaves that set as
    // it was.
    Bindings b;
    // Held in locals: items() of a temporary would dangle.
    const json keys = j.value("keys", json::object());
    const json pads = j.value("gamepad", json::object());
    // A value that is not a string throws here and fails the whole load.
    for (auto& [k, v] : keys.items()) b.keys.emplace_back(k, renamedAction(v.get<std::string>()));
    for (auto& [k, v] : pads.items()) b.buttons.emplace_back(k, renamedAction(v.get<std::string>()));
    out = std::move(b);
    return true;
  } catch (const std::exception& e) {
    error = path + ": " + e.what();
    return false;
  }
}

bool Bindings::save(const std::string& path) const {
  json j = {{"keys", json::object()}, {"gamepad", json::object()}};  // empty lists load back too
  for (auto& [k, v] : keys) j["keys"][k] = v;
  for (auto& [k, v] : buttons) j["gamepad"][k] = v;
  std::error_code ec;
  // An error here is ignored on purpose of the flow: if the folder is still missing, opening the
  // file below fails and returns false.
  fs::create_directories(fs::path(path).parent_path(), ec);
  std::ofstream out(path);
  if (!out) return false;
  out << j.dump(2) << "\n";
  return bool(out);
}

}  // namespace gp
