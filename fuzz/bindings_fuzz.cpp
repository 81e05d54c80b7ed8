// The key and gamepad bindings file: any bytes as bindings.json. It loads or gives a reason, and
// what loads saves and loads again to the same bindings (in any order).
#include <algorithm>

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
  // The file is a JSON object, so the order of the bindings is its own; the defaults the first
  // load filled in come back among the others.
  auto sorted = [](auto list) {
    std::sort(list.begin(), list.end());
    return list;
  };
  if (sorted(again.keys) != sorted(b.keys) || sorted(again.buttons) != sorted(b.buttons)) __builtin_trap();
  return 0;
}
