#pragma once
// --demo N: the autopilot flies mission N and says how it goes, a line every few seconds of
// game time (time, height, speed, fuel, collectibles) and one for the result. Without a
// display the run is headless; it flies on a fresh save of its own unless --data-dir is given.
#include <cstdio>
#include <string>

#include "app/autopilot.h"

namespace gp {

class World;

// A window can be opened: an X or Wayland display, or a video driver chosen by hand.
bool displayAvailable();

class DemoReporter {
 public:
  explicit DemoReporter(int mission, std::FILE* out = stdout) : mission_(mission), out_(out) {}
  void frame(const Autopilot& pilot);

 private:
  int mission_;
  std::FILE* out_;
  double nextLine_ = 0;
  bool resultSaid_ = false;
};

// A private data folder that is removed again when the run ends.
struct ScratchDir {
  ScratchDir();
  ~ScratchDir();
  std::string path;
};

}  // namespace gp
