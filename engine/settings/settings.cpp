/*
 * Directs the static settings calls to the current store and applies declared ranges when ints are
 * read.
 */
#include "engine/settings/settings.h"

#include <algorithm>
#include <map>
#include <utility>

namespace gp {

// Never destroyed, so it also answers calls made during static destruction.
SettingsStore& Settings::builtIn() {
  static SettingsStore* store = SettingsStore::memory().release();
  return *store;
}

namespace {
using Ranges = std::map<std::string, std::pair<int32_t, int32_t>, std::less<>>;
// Built on first use, so setRange also works during static initialization.
Ranges& ranges() {
  static Ranges table;
  return table;
}
}  // namespace

void Settings::setRange(std::string_view key, int32_t min, int32_t max) {
  ranges()[std::string(key)] = {min, max};
}

int32_t Settings::GetInt(std::string_view key) {
  SettingsStore& s = store();
  int32_t value = s.getInt(key);
  // A missing key skips the range: with 1 to 10, it reads 0, while a stored 50 reads 10.
  if (!s.hasKey(key)) return value;
  auto it = ranges().find(key);
  return it == ranges().end() ? value : std::clamp(value, it->second.first, it->second.second);
}

void Settings::use(SettingsStore* store) { current_ = store; }

void Settings::forget(const SettingsStore* store) {
  if (current_ == store) current_ = nullptr;
}

}  // namespace gp
