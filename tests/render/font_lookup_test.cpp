// The UI font is found where this machine keeps it: $GP_FONT, then fontconfig, then DejaVu's
// Debian path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/font.h"
#include "tests/app/run_binary.h"

namespace gp::render {
namespace {
namespace fs = std::filesystem;

struct Env {
  explicit Env(const char* name) : name_(name) {}
  ~Env() { unsetenv(name_); }
  void set(const std::string& v) { setenv(name_, v.c_str(), 1); }
  const char* name_;
};

TEST(FontLookup, GpFontThenFontconfigThenTheDebianPath) {
  if (!fs::exists(kDefaultFontPath)) GTEST_SKIP() << "no DejaVu Sans here to copy";
  test::TempDir d;
  fs::create_directories(d.file("fonts"));
  fs::copy_file(kDefaultFontPath, d.file("fonts/Elsewhere.ttf"));
  Env font("GP_FONT"), config("FONTCONFIG_FILE");
  font.set(d.file("fonts/Elsewhere.ttf"));
  EXPECT_EQ(findUiFont(), d.file("fonts/Elsewhere.ttf")) << "GP_FONT wins";
  font.set(d.file("missing.ttf"));
  // A fontconfig that knows only the folder with the copy, as on a system that keeps its fonts
  // away from Debian's path.
  test::writeFile(d.file("fonts.conf"), "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + d.file("fonts") +
                                            "</dir><cachedir>" + d.file("cache") + "</cachedir></fontconfig>\n");
  config.set(d.file("fonts.conf"));
  EXPECT_EQ(findUiFont(), d.file("fonts/Elsewhere.ttf")) << "found through fontconfig";
  fs::create_directories(d.file("empty"));
  test::writeFile(d.file("none.conf"), "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + d.file("empty") +
                                           "</dir><cachedir>" + d.file("cache") + "</cachedir></fontconfig>\n");
  config.set(d.file("none.conf"));
  EXPECT_EQ(findUiFont(), kDefaultFontPath) << "nothing found: the Debian path";
}

}  // namespace
}  // namespace gp::render
