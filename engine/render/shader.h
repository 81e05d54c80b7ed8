#pragma once
// Shader sources live in assets/shaders/ without a #version line; the prelude for desktop GL 3.3
// core or GLES 3.0 is prepended at load time, so one source serves both.
#include <string>
#include <vector>

namespace gp::render {

// A program built from PROGRAM.vert and PROGRAM.frag, with extra #define lines after the prelude.
struct ShaderVariant {
  std::string program;  // file stem
  std::string name;     // variant name, "" for the plain build
  std::vector<std::string> defines;
};
// Every program and variant the renderer builds (mesh as plain, textured, cutout, water, and plain
// and textured with fog per pixel).
const std::vector<ShaderVariant>& shaderVariants();

std::string shaderPrelude(bool gles, const std::vector<std::string>& defines = {});
// Reads dir/file and prepends the prelude; false and a message when the file is missing.
bool loadShaderSource(const std::string& dir, const std::string& file, bool gles, std::string& out,
                      std::string& error, const std::vector<std::string>& defines = {});
// Compiles and links a program in the current GL context; 0 and the compiler log on failure.
unsigned int buildProgram(const std::string& vertexSource, const std::string& fragmentSource,
                          const std::string& name, std::string& error);

}  // namespace gp::render
