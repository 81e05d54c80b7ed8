/*
 * Writes an autopilot flight's progress as text and gives the run a throwaway folder. frame()
 * takes the pilot's status on each call, prints a progress line at most every 5 s of game time,
 * and prints the result once.
 */
#include "app/demo.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

namespace gp {

bool displayAvailable() {
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* s = std::getenv(v);
    if (s && *s) return true;
  }
  return false;
}

void DemoReporter::frame(const Autopilot& pilot) {
  const Autopilot::Status s = pilot.status();
  if (!s.flying) return;
  if (s.finished) {
    if (resultSaid_) return;
    resultSaid_ = true;
    if (s.landed)
      std::fprintf(out_, "Mission %d complete: landed after %.0f s with %d of %d collectibles, %d cash earned\n",
                   mission_, s.time, s.collected, s.collectibles, s.cashEarned);
    else
      std::fprintf(out_, "Mission %d failed after %.0f s\n", mission_, s.time);
    std::fflush(out_);
    return;
  }
  // The 1e-9 lets a time summed from small steps, such as 4.9999999999, count as 5.
  if (s.time + 1e-9 < nextLine_) return;
  nextLine_ = s.time + 5;
  std::fprintf(out_, "%5.0f s  height %4.0f m  speed %3d  fuel %2d/12  collectibles %d/%d  %s\n", s.time, s.height,
               s.speed, s.fuel, s.collected, s.collectibles, s.phase);
  std::fflush(out_);
}

ScratchDir::ScratchDir() {
  std::error_code ec;
  std::string base = (std::filesystem::temp_directory_path(ec) / "glidepath-demo-XXXXXX").string();
  // path stays empty when mkdtemp fails, and the destructor then removes nothing.
  if (mkdtemp(base.data())) path = base;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  if (!path.empty()) std::filesystem::remove_all(path, ec);
}

}  // namespace gp
