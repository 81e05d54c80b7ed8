// window.json: any bytes. The result is always a window --resolution would accept, and a file
// with no problem written back reads the same.
#include "app/window_prefs.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gp::fuzz::init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gp;
  std::string problem;
  WindowPrefs p = parseWindowPrefs(fuzz::text(data, size), problem);
  if (p.width < WindowPrefs::kMinSize || p.width > WindowPrefs::kMaxSize || p.height < WindowPrefs::kMinSize ||
      p.height > WindowPrefs::kMaxSize)
    __builtin_trap();
  WindowPrefs again = parseWindowPrefs(windowPrefsText(p), problem);
  if (!problem.empty() || again.width != p.width || again.height != p.height || again.fullscreen != p.fullscreen)
    __builtin_trap();
  return 0;
}
