#pragma once
// Test-only: keeps the GL driver libraries loaded once a context exists, so LeakSanitizer can
// name them in its stacks and the suppressions below (Mesa's own allocations) can match.
#include <dlfcn.h>
#include <link.h>

#include <string>

namespace gp::render::testing {

inline void pinGlDriverLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        std::string name = info->dlpi_name ? info->dlpi_name : "";
        for (const char* key : {"mesa", "_dri", "LLVM", "glapi", "gallium", "libEGL", "libGL", "drm", "libSDL2"})
          if (name.find(key) != std::string::npos) {
            dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            break;
          }
        return 0;
      },
      nullptr);
}

}  // namespace gp::render::testing
