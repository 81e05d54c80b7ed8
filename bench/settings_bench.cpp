// Stored settings: a cached read, and one write made durable (a flush with full syncs).
#include <stdlib.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/settings/settings_store.h"
#include "game/progress/keys.h"

namespace {

static void BM_SettingsGetIntHit(benchmark::State& state) {
  auto store = gp::SettingsStore::memory();
  for (const char* key : gp::keys::all) store->setInt(key, 1);
  store->setInt(gp::keys::isLevelSelectionEnable, 42);
  for (auto _ : state) benchmark::DoNotOptimize(store->getInt(gp::keys::isLevelSelectionEnable));
}
BENCHMARK(BM_SettingsGetIntHit);

// Writes into a folder under $GP_BENCH_DIR (default: the system temp folder); a tmpfs there
// measures SQLite's work only, a real disk adds its fsync.
static void BM_SettingsSetIntFlush(benchmark::State& state) {
  const char* base = std::getenv("GP_BENCH_DIR");
  std::string pattern = std::string(base ? base : "/tmp") + "/glidepath-bench-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    state.SkipWithError("cannot create a temp folder");
    return;
  }
  {
    auto store = gp::SettingsStore::open(pattern);
    for (const char* key : gp::keys::all) store->setInt(key, 1);
    store->flush();
    int32_t value = 0;
    for (auto _ : state) {
      store->setInt(gp::keys::SkipLevel, ++value);
      if (!store->flush()) state.SkipWithError("flush failed");
    }
  }
  std::filesystem::remove_all(pattern);
}
BENCHMARK(BM_SettingsSetIntFlush)->Unit(benchmark::kMicrosecond);

}  // namespace
