// The recording parser: any bytes as a --replay file. It gives a recording or says FILE:LINE:
// what, and a recording has no more frames than the text has lines.
#include <algorithm>

#include "app/input_tape.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gp::fuzz::init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gp;
  std::string text = fuzz::text(data, size);
  std::string error;
  std::optional<Recording> recording = parseRecording(text, "fuzz.rec", error);
  if (!recording) {
    if (error.rfind("fuzz.rec:", 0) != 0) __builtin_trap();
    return 0;
  }
  if (recording->frames.size() > size_t(std::count(text.begin(), text.end(), '\n')) + 1) __builtin_trap();
  return 0;
}
