#pragma once
// The remembered window, window.json in the config folder: {"width": W, "height": H,
// "fullscreen": bool, "vsync": bool, "frame_cap": 0|30|60|120}. Sizes are checked as
// --resolution checks them; a file of an older game without vsync or frame_cap keeps their
// defaults.
#include <string>

#include "engine/services/host_settings.h"

namespace gp {

// The frame caps the options offer (0: none).
inline constexpr int kFrameCaps[] = {30, 60, 120, 0};

// Reads the file's text. A value that is missing keeps its default; on a malformed file or a
// value out of range returns the defaults and sets `problem` to what is wrong ("width 100000 is
// not a size from 64 to 16384").
WindowPrefs parseWindowPrefs(const std::string& text, std::string& problem);
std::string windowPrefsText(const WindowPrefs& prefs);

}  // namespace gp
