// The recording parser: any bytes as a --replay file. It loads or says FILE:LINE: what, and a
// loaded recording hands out its frames to the end.
#include <vector>

#include "app/input_tape.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gp::fuzz::init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gp;
  const std::string& path = fuzz::writeInput(data, size, "recording.txt");
  InputTape tape;
  std::string error;
  if (!tape.load(path, error)) {
    if (error.rfind(path, 0) != 0) __builtin_trap();
    return 0;
  }
  std::vector<ScriptAction> actions;
  for (size_t frames = 0; !tape.done(); ++frames) {
    tape.nextFrame(actions);
    if (frames > size) __builtin_trap();  // more frames than lines
  }
  return 0;
}
