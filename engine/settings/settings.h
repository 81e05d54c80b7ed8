#pragma once
// The game's stored settings: static calls on the process-wide current store. The app picks
// the store with use(); until then (and after use(nullptr)) a built-in memory store answers, so
// a call never fails. The current store is not owned: keep it alive while it is in use (a store
// that is destroyed while current hands over to the built-in one by itself).
#include <cstdint>
#include <climits>
#include <string>
#include <string_view>

#include "engine/settings/settings_store.h"

namespace gp {

class Settings {
 public:
  static void use(SettingsStore* store);
  static SettingsStore& current() { return store(); }

  // A key declared with a range reads as the nearest value in it (a text where an int belongs
  // reads as the range's low end); the stored value stays as it is.
  static int32_t GetInt(std::string_view key);
  static void SetInt(std::string_view key, int32_t value) { store().setInt(key, value); }
  static const std::string& GetString(std::string_view key) { return store().getString(key); }
  static void SetString(std::string_view key, std::string_view value) { store().setString(key, value); }
  static bool HasKey(std::string_view key) { return store().hasKey(key); }
  // Flush; false with a log line when the disk refused.
  static bool Save() { return store().flush(); }
  static void DeleteAll() { store().eraseAll(); }

  // What a key may hold: its type and, for an int, its sound range; for a text, the form it
  // must have (a check and its description), when it has one. The game declares its keys once,
  // at start-up; the settings command refuses values outside their domain.
  struct Domain {
    SettingsStore::Type type = SettingsStore::Type::Int;
    int32_t min = INT32_MIN;
    int32_t max = INT32_MAX;
    bool (*textForm)(std::string_view text) = nullptr;
    const char* textFormName = "";  // "a local time YYYY-MM-DDTHH:MM:SS"
  };
  static void declareInt(std::string_view key, int32_t min = INT32_MIN, int32_t max = INT32_MAX);
  static void declareText(std::string_view key, bool (*form)(std::string_view) = nullptr, const char* formName = "");
  // The declared domain of a key; nullptr for a key the game does not declare.
  static const Domain* domain(std::string_view key);

  // Called by a store's destructor: if it is current, the built-in store takes over.
  static void forget(const SettingsStore* store);

 private:
  static SettingsStore& store() { return current_ ? *current_ : builtIn(); }
  static SettingsStore& builtIn();
  // The process's one stored-settings file, which all its worlds share (a player has one save);
  // constant-initialised: safe before main.
  static inline SettingsStore* current_ = nullptr;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
};

}  // namespace gp
