// Every shader in assets/shaders compiles and links as GLSL 3.30 core and as GLSL ES 3.00,
// checked offline with glslangValidator (glslang-tools), so the phone build cannot break unseen.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "engine/render/shader.h"

namespace gp::render {
namespace {

namespace fs = std::filesystem;

// Runs a shell command and returns its output, which the tests use to put each shader variant
// through an external validator. Sources are loaded for one GL flavour, written to a temporary
// folder and linked as a vertex and fragment pair. An exit status of 0 means success, and the
// captured text becomes the failure message.
std::string run(const std::string& cmd, int& status) {
  std::string out;
  // Error output is merged into the pipe, so messages sent there also reach the returned text.
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) {
    status = -1;
    return "cannot run: " + cmd;
  }
  std::array<char, 512> buf;
  while (fgets(buf.data(), buf.size(), p)) out += buf.data();
  // Waits for the command to end; the result is a wait status, where 0 means a clean exit.
  status = pclose(p);
  return out;
}

TEST(ShaderSources, EveryProgramHasBothStagesAndNoVersionLine) {
  fs::path dir = fs::path(GP_SOURCE_DIR) / "assets/shaders";
  std::set<std::string> onDisk;
  for (const auto& e : fs::directory_iterator(dir)) onDisk.insert(e.path().filename().string());
  std::set<std::string> expected;
  // Variants of one program name the same two files, and the set folds them together.
  for (const ShaderVariant& v : shaderVariants()) expected.insert({v.program + ".vert", v.program + ".frag"});
  EXPECT_EQ(onDisk, expected) << "every file in assets/shaders belongs to a program the renderer builds";
  for (const std::string& f : onDisk) {
    std::ifstream in(dir / f);
    std::string line;
    while (std::getline(in, line)) EXPECT_EQ(line.find("#version"), std::string::npos) << f << ": added at load time";
  }
}

TEST(ShaderSources, CompileAndLinkAsGl33AndGles30) {
  int status = 0;
  run("glslangValidator --version", status);
  ASSERT_EQ(status, 0) << "glslangValidator is missing: install glslang-tools (tools/deps.sh)";
  fs::path src = fs::path(GP_SOURCE_DIR) / "assets/shaders";
  // The process id keeps test processes running at the same time out of each other's files.
  fs::path tmp = fs::temp_directory_path() / ("glidepath_shaders_" + std::to_string(::getpid()));
  for (bool gles : {false, true}) {
    fs::path out = tmp / (gles ? "gles30" : "gl33");
    fs::create_directories(out);
    for (const ShaderVariant& v : shaderVariants()) {
      std::string paths, stem = v.name.empty() ? v.program : v.program + "_" + v.name;
      for (const char* stage : {".vert", ".frag"}) {
        std::string text, error;
        ASSERT_TRUE(loadShaderSource(src.string(), v.program + stage, gles, text, error, v.defines)) << error;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the validator reads it.
        std::ofstream(out / (stem + stage)) << text;
        paths += " " + (out / (stem + stage)).string();
      }
      std::string log = run("glslangValidator -l" + paths, status);
      EXPECT_EQ(status, 0) << stem << (gles ? " as GLSL ES 3.00" : " as GLSL 3.30") << ":\n" << log;
    }
  }
  fs::remove_all(tmp);
}

}  // namespace
}  // namespace gp::render
