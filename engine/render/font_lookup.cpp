// The UI font on this machine: $GP_FONT when it names a file, else the one fontconfig gives for
// "DejaVu Sans" (a TrueType face with Latin coverage; another sans when DejaVu is not there),
// else DejaVu's Debian path. Needs fontconfig.
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/font.h"

namespace gp::render {
namespace {

bool isFile(const std::string& p) {
  std::error_code ec;
  return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

// What fontconfig's own configuration (FONTCONFIG_FILE and the rest, read now) matches.
std::string fontconfigMatch() {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return {};
  std::string found;
  if (FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:style=Book:lang=en"))) {
    FcPatternAddString(want, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
    FcConfigSubstitute(config, want, FcMatchPattern);
    FcDefaultSubstitute(want);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, want, &result)) {
      FcChar8* file = nullptr;
      FcChar8* format = nullptr;
      // stb_truetype reads TrueType outlines: a match in another format (Type 1, bitmap) is no use.
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
          FcPatternGetString(match, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
          std::string(reinterpret_cast<const char*>(format)) == "TrueType")
        found = reinterpret_cast<const char*>(file);
      FcPatternDestroy(match);
    }
    FcPatternDestroy(want);
  }
  FcConfigDestroy(config);
  return isFile(found) ? found : std::string();
}

}  // namespace

std::string findUiFont() {
  if (const char* env = std::getenv("GP_FONT"); env && isFile(env)) return env;
  if (std::string m = fontconfigMatch(); !m.empty()) return m;
  return kDefaultFontPath;
}

}  // namespace gp::render
