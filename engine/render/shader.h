#pragma once
// Shader sources live in assets/shaders/ without a #version line; the prelude for desktop GL 3.3
// core or GLES 3.0 is prepended at load time, so one source serves both.
#include <string>
#include <vector>

namespace gp::render {

// The shader programs the renderer builds, each from NAME.vert and NAME.frag.
inline const std::vector<std::string> kShaderPrograms = {"mesh", "sky", "particle", "ui"};

std::string shaderPrelude(bool gles);
// Reads dir/file and prepends the prelude; false and a message when the file is missing.
bool loadShaderSource(const std::string& dir, const std::string& file, bool gles, std::string& out,
                      std::string& error);
// Compiles and links a program in the current GL context; 0 and the compiler log on failure.
unsigned int buildProgram(const std::string& vertexSource, const std::string& fragmentSource,
                          const std::string& name, std::string& error);

}  // namespace gp::render
