#include "app/desktop.h"

#include "engine/core/desktop_module.h"

// Linked in where the desktop host is (tests, benchmarks); the game finds it in the desktop module.
extern "C" gp::DesktopHost* gp_new_desktop_host() __attribute__((weak));

namespace gp {

std::unique_ptr<DesktopHost> DesktopHost::create(std::string& error) {
  using Make = DesktopHost* (*)();
  Make make = gp_new_desktop_host;
  if (!make) make = reinterpret_cast<Make>(desktopModuleSymbol("gp_new_desktop_host", error));
  return make ? std::unique_ptr<DesktopHost>(make()) : nullptr;
}

}  // namespace gp
