// The stored-settings file: any bytes as settings.db. Opening never fails or throws; what opens
// can be read, written and flushed, and a reopened store holds what was flushed.
#include <filesystem>

#include "engine/settings/settings_store.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gp::fuzz::init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gp;
  namespace fs = std::filesystem;
  std::string dir = fs::path(fuzz::writeInput(data, size, "settings.db")).parent_path().string();
  // What a damaged file left beside it last time goes, so each input meets an empty folder.
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename() != "settings.db") fs::remove_all(e.path());
  auto store = SettingsStore::open(dir);
  for (const SettingsStore::Entry& e : store->entries()) {
    if (e.type == SettingsStore::Type::Int && store->getInt(e.key) != e.intValue) __builtin_trap();
    if (e.type == SettingsStore::Type::String && store->getString(e.key) != e.textValue) __builtin_trap();
  }
  store->setInt("p_Cash", 1234);
  store->setString("lastTime", "2026-12-24T08:00:00");
  if (store->flush() && store->isPersistent() && store->readOnlyReason().empty()) {
    store.reset();
    auto again = SettingsStore::open(dir);
    if (again->getInt("p_Cash") != 1234) __builtin_trap();
  }
  return 0;
}
