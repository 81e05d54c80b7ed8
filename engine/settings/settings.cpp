/*
 * Routes the static settings calls to the current store and keeps one process-wide table of
 * declared keys, which GetInt consults to clamp what it reads. Declarations never touch a store,
 * so they outlast a switch to another.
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
using Domains = std::map<std::string, Settings::Domain, std::less<>>;
Domains& domains() {
  static Domains table;
  return table;
}
}  // namespace

void Settings::declareInt(std::string_view key, int32_t min, int32_t max) {
  domains()[std::string(key)] = Domain{SettingsStore::Type::Int, min, max};
}

void Settings::declareText(std::string_view key, bool (*form)(std::string_view), const char* formName) {
  Domain d;
  d.type = SettingsStore::Type::String;
  d.textForm = form;
  d.textFormName = formName;
  domains()[std::string(key)] = d;
}

// The pointer survives later declarations, as map nodes do not move; redeclaring its key
// overwrites the Domain it points to.
const Settings::Domain* Settings::domain(std::string_view key) {
  auto it = domains().find(key);
  return it == domains().end() ? nullptr : &it->second;
}

int32_t Settings::GetInt(std::string_view key) {
  SettingsStore& s = store();
  int32_t value = s.getInt(key);
  // An absent key skips the clamp: with range 1 to 10 it reads 0, while a stored 50 reads 10.
  if (!s.hasKey(key)) return value;
  const Domain* d = domain(key);
  return d && d->type == SettingsStore::Type::Int ? std::clamp(value, d->min, d->max) : value;
}

void Settings::use(SettingsStore* store) { current_ = store; }

void Settings::forget(const SettingsStore* store) {
  // Destroying a store that is not current leaves the current one in place.
  if (current_ == store) current_ = nullptr;
}

}  // namespace gp
