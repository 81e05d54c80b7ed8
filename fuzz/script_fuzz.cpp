// The script parser: any text as a --script file. It parses or says FILE:LINE: what; every
// action it accepts turns back into a line that parses to the same action.
#include "app/script.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gp::fuzz::init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gp;
  Script script;
  std::string error;
  if (!script.parse(fuzz::text(data, size), "fuzz.txt", error)) {
    if (error.rfind("fuzz.txt:", 0) != 0) __builtin_trap();
    return 0;
  }
  for (const ScriptAction& a : script.actions()) {
    ScriptAction again;
    if (!parseAction(actionText(a), again, error)) __builtin_trap();
    if (again.verb != a.verb || again.args != a.args) __builtin_trap();
  }
  return 0;
}
