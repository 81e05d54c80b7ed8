// The key and gamepad bindings file: any bytes as bindings.json. It loads or gives a reason, and
// what loads saves and loads again to the same bindings.
#include "app/desktop.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gp::fuzz::init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gp;
  const std::string& path = fuzz::writeInput(data, size, "bindings.json");
  Bindings b;
  std::string error;
  if (!Bindings::load(path, b, error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  std::string saved = path + ".saved";
  if (!b.save(saved)) return 0;
  Bindings again;
  if (!Bindings::load(saved, again, error)) __builtin_trap();
  if (again.keys != b.keys || again.buttons != b.buttons) __builtin_trap();
  return 0;
}
