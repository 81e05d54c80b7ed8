/*
 * Holds the window settings and the key and pad bindings, and takes the changes a player makes to
 * them. A change goes to memory first and then to its file; an empty file name skips the write,
 * and a failed write is logged while the new value stays in force. Window changes pass through one
 * comparison that decides whether to save, whereas an accepted binding is saved each time.
 */
#include "app/player_setup.h"

#include <algorithm>

#include "app/window_prefs.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace gp {
namespace {
// Used when a key is bound, so that binding "space" also removes an entry named "Space". The
// arguments are copies, so lowering them leaves the stored names alone.
bool sameKeyName(std::string a, std::string b) {
  auto lower = [](std::string& s) {
    // The cast matters: tolower on a negative char is undefined.
    for (char& c : s) c = char(std::tolower((unsigned char)c));
  };
  lower(a);
  lower(b);
  return a == b;
}
}  // namespace

PlayerSetup::PlayerSetup(Bindings bindings, WindowPrefs window) : bindings_(std::move(bindings)), window_(window) {}

void PlayerSetup::keepIn(std::string windowFile, std::string bindingsFile) {
  windowFile_ = std::move(windowFile);
  bindingsFile_ = std::move(bindingsFile);
}

const std::vector<std::string>& PlayerSetup::actions() {
  static const std::vector<std::string> kActions = {
      "stick_up",         "stick_down",          "stick_left",        "stick_right",
      "throttle_up",      "throttle_down",       "press:boostButton", "press:btnHoldPress",
      "press:BreakButton", "press:landing_DownGear", "press:switch_camera", "back",
      "fullscreen",       "screenshot",          "fps"};
  return kActions;
}

void PlayerSetup::setWindow(const WindowPrefs& prefs) {
  // Applied before it is recorded. If applying reports the same window back through windowChanged,
  // the call below finds nothing new and does not write again.
  if (applyWindow) applyWindow(prefs);
  windowChanged(prefs);
}

void PlayerSetup::windowChanged(const WindowPrefs& prefs) {
  if (prefs == window_) return;
  window_ = prefs;
  saveWindow();
}

void PlayerSetup::saveWindow() {
  if (windowFile_.empty()) return;
  std::string error;
  if (!replaceTextFile(windowFile_, windowPrefsText(window_), error)) logLine("Window settings: " + error);
}

void PlayerSetup::saveBindings() {
  if (bindingsFile_.empty()) return;
  if (!bindings_.save(bindingsFile_)) logLine("Key bindings: " + bindingsFile_ + " cannot be written");
}

std::vector<ControlBinding> PlayerSetup::controls() const {
  std::vector<ControlBinding> out;
  for (const std::string& a : actions()) {
    // An action with no input still gets its entry, with both lists empty.
    ControlBinding c{a, {}, {}};
    for (const auto& [k, act] : bindings_.keys)
      if (act == a) c.keys.push_back(k);
    for (const auto& [b, act] : bindings_.buttons)
      if (act == a) c.buttons.push_back(b);
    out.push_back(std::move(c));
  }
  return out;
}

bool PlayerSetup::bind(const std::string& action, const std::string& input) {
  const bool key = input.rfind("key:", 0) == 0, pad = input.rfind("pad:", 0) == 0;
  // Both prefixes are four characters long: "key:F5" gives "F5", and a bare "key:" gives an empty
  // name, which is refused below.
  const std::string name = input.size() > 4 ? input.substr(4) : "";
  if (std::find(actions().begin(), actions().end(), action) == actions().end() || (!key && !pad) || name.empty())
    return false;
  const auto& known = key ? keyKnown : buttonKnown;
  if (known && !known(name)) return false;
  auto& list = key ? bindings_.keys : bindings_.buttons;
  // The input leaves what it did before, and the action its other inputs of that kind.
  std::erase_if(list, [&](const auto& b) { return b.second == action || (key ? sameKeyName(b.first, name) : b.first == name); });
  list.emplace_back(name, action);
  // Reached on success alone; a refused input leaves the listening state as it was.
  listening_.clear();
  saveBindings();
  return true;
}

}  // namespace gp
