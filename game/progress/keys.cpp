// The sound range of every int key that has one: a damaged or hand-edited value ("level_Unlocked"
// 99, an owned flag of 5) reads as the nearest sound value, and the key keeps what it holds.
#include "game/progress/keys.h"

#include "engine/settings/settings.h"

namespace gp::keys {
namespace {
const bool kRangesDeclared = [] {
  Settings::setRange(level_Unlocked, 1, 7);
  Settings::setRange(level_played, 0, 6);
  for (int n = 1; n <= 6; ++n) Settings::setRange(planeKey(n), 0, 1);
  Settings::setRange(SkipLevel, 0, 3);
  for (int m = 1; m <= 6; ++m) Settings::setRange(bestLandingKey(m), 0, 33);
  Settings::setRange(isLevelSelectionEnable, 0, 1);
  // "SFX" and "BackgroundSound" have none: their readers take anything but exactly 1 as off.
  return true;
}();
}  // namespace
}  // namespace gp::keys
