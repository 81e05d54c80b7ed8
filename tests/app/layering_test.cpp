// Game components see only engine interfaces: no game file includes a platform library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

TEST(Layering, GameFilesIncludeNoPlatformLibrary) {
  // Names are matched as prefixes right after the opening quote or bracket: SDL covers both SDL.h
  // and SDL_image.h, and a game header whose include path begins with bt or stb would be refused
  // too.
  const std::regex forbidden(R"(#\s*include\s*[<"](SDL|GL/|GLES|EGL/|AL/|epoxy/|bt|Bullet|imgui|sqlite3|stb)[^>"]*[>"])");
  size_t files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(std::string(GP_SOURCE_DIR) + "/game")) {
    if (!e.is_regular_file()) continue;
    const std::string ext = e.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    ++files;
    std::ifstream in(e.path());
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
      ++n;
      EXPECT_FALSE(std::regex_search(line, forbidden)) << e.path().string() << ":" << n << ": " << line;
    }
  }
  // Without a minimum, a walk that read no sources would pass.
  EXPECT_GT(files, 50u) << "the game folder was not found";
}

}  // namespace
