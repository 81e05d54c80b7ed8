#pragma once
// Shared by the fuzz targets: the input as text, or as a file (for readers that take a path),
// and the game's assets (scenes place templates).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace gp::fuzz {

inline std::string text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// One file per process, rewritten with each input. In memory where the machine has a tmpfs
// at /dev/shm: the store syncs every commit, and a busy disk would stall a run past its timeout.
inline const std::string& writeInput(const uint8_t* data, size_t size, const char* name) {
  static const std::string dir = [] {
    std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm/glidepath-fuzz-XXXXXX" : "/tmp/glidepath-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  static const bool removedAtExit = std::atexit([] { std::filesystem::remove_all(dir); }) == 0;
  (void)removedAtExit;
  static std::string path;
  path = dir + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  return path;
}

// Quiet logs (a refused input logs a line each time) and the built assets.
inline void init() {
  setLogToStderr(false);
  if (const char* dir = std::getenv("GP_ASSET_DIR"); !dir || !*dir) setAssetDir(GP_BUILD_ASSET_DIR);
}

}  // namespace gp::fuzz
