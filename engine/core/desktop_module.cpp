/*
 * Finds one shared library on disk, opens it on the first request and looks up entries in it by
 * name. The result of that single attempt, a handle or an error text, is kept in a static, so a
 * failed load is not retried and later calls get the same reason.
 */
#include "engine/core/desktop_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <vector>

namespace gp {
namespace {
namespace fs = std::filesystem;

struct Module {
  void* handle = nullptr;
  std::string error;  // why it did not load
};

Module openModule() {
  std::vector<fs::path> places;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // Without a readable link to the executable only the install folder is searched.
  if (!ec) {
    places.push_back(exe.parent_path() / GP_DESKTOP_MODULE);
    places.push_back(exe.parent_path().parent_path() / GP_MODULE_RELATIVE_DIR / GP_DESKTOP_MODULE);
  }
  places.push_back(fs::path(GP_INSTALL_MODULE_DIR) / GP_DESKTOP_MODULE);
  Module m;
  // The first existing file decides: if dlopen rejects it, later places are not tried.
  for (const fs::path& p : places) {
    if (!fs::is_regular_file(p, ec)) continue;
    // Its own symbols stay its own; the engine's resolve against the executable.
    m.handle = dlopen(p.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m.handle) return m;
    const char* why = dlerror();
    m.error = "cannot load the desktop module " + p.string() + ": " + (why ? why : "unknown error");
    return m;
  }
  m.error = std::string("the desktop module ") + GP_DESKTOP_MODULE + " was not found (looked beside " +
            (exe.empty() ? std::string("the executable") : exe.parent_path().string()) + " and in " +
            GP_INSTALL_MODULE_DIR + ")";
  return m;
}

}  // namespace

void* desktopModuleSymbol(const char* name, std::string& error) {
  static const Module module = openModule();
  if (!module.handle) {
    error = module.error;
    return nullptr;
  }
  void* sym = dlsym(module.handle, name);
  if (!sym) error = std::string("the desktop module has no ") + name;
  return sym;
}

}  // namespace gp
