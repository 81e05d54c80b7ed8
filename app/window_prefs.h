#pragma once
// The remembered window mode, window.json in the config folder: {"width": W, "height": H,
// "fullscreen": bool}. Sizes are checked as --resolution checks them.
#include <string>

namespace gp {

struct WindowPrefs {
  static constexpr int kMinSize = 64;
  static constexpr int kMaxSize = 16384;
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
};

// Reads the file's text. A value that is missing keeps its default; on a malformed file or a
// value out of range returns the defaults and sets `problem` to what is wrong ("width 100000 is
// not a size from 64 to 16384").
WindowPrefs parseWindowPrefs(const std::string& text, std::string& problem);
std::string windowPrefsText(const WindowPrefs& prefs);

}  // namespace gp
