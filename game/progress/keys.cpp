// The domain of every key: its type, and the sound range of the int keys that have one. A damaged
// or hand-edited value ("level_Unlocked" 99, an owned flag of 5, a balance of -1) reads as the
// nearest sound value, and the key keeps what it holds; the settings command refuses such values.
#include "game/progress/keys.h"

#include <climits>
#include <string>

#include "engine/settings/settings.h"
#include "game/common/clock.h"

namespace gp::keys {
namespace {
const bool kDomainsDeclared = [] {
  for (const char* key : all) Settings::declareInt(key);
  Settings::declareInt(health_Index, 0, INT32_MAX);
  Settings::declareInt(p_Cash, 0, INT32_MAX);
  Settings::declareInt(level_Unlocked, 1, 7);
  Settings::declareInt(level_played, 0, 6);
  for (int n = 1; n <= 6; ++n) Settings::declareInt(planeKey(n), 0, 1);
  Settings::declareInt(SkipLevel, 0, 3);
  for (int m = 1; m <= 6; ++m) Settings::declareInt(bestLandingKey(m), 0, 33);
  Settings::declareInt(isLevelSelectionEnable, 0, 1);
  // "SFX" and "BackgroundSound" have none: their readers take anything but exactly 1 as off.
  Settings::declareText(lastTime, [](std::string_view t) { return parseLocalIso(std::string(t)).has_value(); },
                        "a local time YYYY-MM-DDTHH:MM:SS");
  Settings::declareText(AdStatus);
  Settings::declareText(bannertype);
  return true;
}();
}  // namespace
}  // namespace gp::keys
