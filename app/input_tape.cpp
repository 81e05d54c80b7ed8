#include "app/input_tape.h"

#include <cstdlib>
#include <sstream>

#include "engine/core/resources.h"

namespace gp {
namespace {
constexpr const char* kHeader = "glidepath-recording 1";
}

InputTape::~InputTape() {
  if (!out_) return;
  // Actions of a last frame that never ran (a quit) are kept, so a replay ends the same way.
  for (auto& a : pending_) std::fprintf(out_, "a %s\n", a.c_str());
  std::fclose(out_);
}

bool InputTape::openForWrite(const std::string& file, std::string& error) {
  out_ = std::fopen(file.c_str(), "w");
  if (!out_) {
    error = "cannot write the recording " + file;
    return false;
  }
  std::fprintf(out_, "%s\n", kHeader);
  return true;
}

void InputTape::action(const ScriptAction& a) {
  if (out_) pending_.push_back(actionText(a));
}

void InputTape::frame(float dt) {
  if (!out_) return;
  for (auto& a : pending_) std::fprintf(out_, "a %s\n", a.c_str());
  pending_.clear();
  std::fprintf(out_, "f %a\n", double(dt));
}

bool InputTape::load(const std::string& file, std::string& error) {
  auto text = readTextFile(file);
  if (!text) {
    error = file + ": cannot be read";
    return false;
  }
  std::istringstream in(*text);
  std::string line;
  int n = 0;
  auto fail = [&](const std::string& what) {
    error = file + ":" + std::to_string(n) + ": " + what;
    return false;
  };
  frames_.clear();
  next_ = 0;
  Frame current;
  while (std::getline(in, line)) {
    ++n;
    if (n == 1) {
      if (line != kHeader) return fail("not a glidepath recording (expected \"" + std::string(kHeader) + "\")");
      continue;
    }
    if (line.empty()) continue;
    if (line.rfind("f ", 0) == 0) {
      char* end = nullptr;
      double dt = std::strtod(line.c_str() + 2, &end);
      if (end == line.c_str() + 2 || *end != 0 || !(dt >= 0) || dt > 10) return fail("bad frame time");
      current.dt = float(dt);
      frames_.push_back(std::move(current));
      current = Frame{};
    } else if (line.rfind("a ", 0) == 0) {
      ScriptAction a;
      a.line = n;
      std::string what;
      if (!parseAction(line.substr(2), a, what)) return fail(what);
      current.actions.push_back(std::move(a));
    } else {
      return fail("expected \"f DT\" or \"a ACTION\"");
    }
  }
  if (!current.actions.empty()) {  // a last frame that ended the run before stepping
    current.dt = -1;
    frames_.push_back(std::move(current));
  }
  return true;
}

float InputTape::nextFrame(std::vector<ScriptAction>& actions) {
  if (done()) return 0;
  Frame& f = frames_[next_++];
  actions = std::move(f.actions);
  return f.dt;
}

}  // namespace gp
