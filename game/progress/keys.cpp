// The domain of every key: its type, and the sound range of the int keys that have one. A damaged
// or hand-edited value ("level_Unlocked" 99, an owned flag of 5, a balance of -1) reads as the
// nearest sound value, and the key keeps what it holds; the settings command refuses such values.
#include "game/progress/keys.h"

#include <climits>
#include <string>

#include "engine/settings/settings.h"
#include "game/common/clock.h"
#include "game/progress/mission_table.h"

namespace gp::keys {

std::string bestLandingKey(int m) {
  return MissionTable::get().mission(m) ? "best_landing_" + std::to_string(m) : std::string();
}

namespace {
const bool kDomainsDeclared = [] {
  for (const char* key : all) Settings::declareInt(key);
  Settings::declareInt(health_Index, 0, INT32_MAX);
  Settings::declareInt(p_Cash, 0, INT32_MAX);
  const int missions = MissionTable::get().count();
  Settings::declareInt(level_Unlocked, 1, missions + 1);
  Settings::declareInt(level_played, 0, missions);
  for (int n = 1; n <= 6; ++n) Settings::declareInt(planeKey(n), 0, 1);
  Settings::declareInt(SkipLevel, 0, 3);
  for (int m = 1; m <= missions; ++m) Settings::declareInt(bestLandingKey(m), 0, 33);
  Settings::declareInt(isLevelSelectionEnable, 0, 1);
  Settings::declareInt(MusicVolume, 0, 100);
  Settings::declareInt(EffectsVolume, 0, 100);
  Settings::declareInt(ShowFPS, 0, 1);
  Settings::declareText(Quality, [](std::string_view t) { return t == "device" || t == "auto" || (t.size() == 1 && t[0] >= '0' && t[0] <= '5'); },
                        "device, auto or a level 0..5");
  Settings::declareInt(HideKeyHints, 0, 1);
  // "SFX" and "BackgroundSound" have none: their readers take anything but exactly 1 as off.
  Settings::declareText(lastTime, [](std::string_view t) { return parseLocalIso(std::string(t)).has_value(); },
                        "a local time YYYY-MM-DDTHH:MM:SS");
  Settings::declareText(AdStatus);
  Settings::declareText(bannertype);
  return true;
}();
}  // namespace
}  // namespace gp::keys
