#include "engine/settings/settings.h"

namespace gp {

// Never destroyed, so it also answers calls made during static destruction.
SettingsStore& Settings::builtIn() {
  static SettingsStore* store = SettingsStore::memory().release();
  return *store;
}

void Settings::use(SettingsStore* store) { current_ = store; }

void Settings::forget(const SettingsStore* store) {
  if (current_ == store) current_ = nullptr;
}

}  // namespace gp
