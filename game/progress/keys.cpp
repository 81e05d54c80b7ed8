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
  for (const char* flag : {isLevelSelectionEnable, SFX, BackgroundSound}) Settings::setRange(flag, 0, 1);
  return true;
}();
}  // namespace
}  // namespace gp::keys
