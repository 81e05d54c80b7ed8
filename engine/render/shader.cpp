/*
 * Turns shader files into linked GL programs in two steps: loadShaderSource reads one stage's text
 * and puts the prelude in front, then buildProgram compiles both stages and links them. The define
 * sets for the first step come from shaderVariants. Failures return false or 0 with a message in
 * error, which stays untouched on success. Only the second step calls GL, so only it needs a
 * current context.
 */
#include "engine/render/shader.h"

#include <fstream>
#include <sstream>

#include <epoxy/gl.h>

namespace gp::render {

const std::vector<ShaderVariant>& shaderVariants() {
  // Built on the first call and kept until the program exits, so the returned reference stays
  // valid.
  static const std::vector<ShaderVariant> v = {
      {"mesh", "", {}},
      {"mesh", "textured", {"TEXTURED"}},
      {"mesh", "cutout", {"TEXTURED", "ALPHA_CUTOUT", "TWO_SIDED"}},
      {"mesh", "water", {"WATER"}},
      {"mesh", "pixel_fog", {"PIXEL_FOG", "TWO_SIDED"}},
      {"mesh", "textured_pixel_fog", {"TEXTURED", "PIXEL_FOG", "TWO_SIDED"}},
      {"mesh", "two_sided", {"TWO_SIDED"}},
      {"mesh", "textured_two_sided", {"TEXTURED", "TWO_SIDED"}},
      {"sky", "", {}},
      {"particle", "", {}},
      {"ui", "", {}},
      {"ui", "plain", {"UNTEXTURED"}},
      {"ui", "text", {"TEXT"}},
      {"blit", "", {}}};
  return v;
}

std::string shaderPrelude(bool gles, const std::vector<std::string>& defines) {
  // GLSL wants #version ahead of other code, so the defines follow it. ES fragment shaders have no
  // default float precision, hence the precision lines.
  std::string s = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump sampler2D;\n"
                       : "#version 330 core\n";
  // "TEXTURED" becomes "#define TEXTURED 1", which satisfies both #ifdef and #if.
  for (const std::string& d : defines) s += "#define " + d + " 1\n";
  return s;
}

bool loadShaderSource(const std::string& dir, const std::string& file, bool gles, std::string& out,
                      std::string& error, const std::vector<std::string>& defines) {
  std::ifstream in(dir + "/" + file);
  if (!in) {
    error = "shader not found: " + dir + "/" + file + " (build the assets: tools/make_assets.sh)";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  out = shaderPrelude(gles, defines) + ss.str();
  return true;
}

static GLuint compile(GLenum type, const std::string& src, const std::string& name, std::string& error) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // A longer log is cut to 2047 characters plus the terminator.
    char log[2048] = {0};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = "shader " + name + (type == GL_VERTEX_SHADER ? ".vert" : ".frag") + " does not compile: " + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

unsigned int buildProgram(const std::string& vs, const std::string& fs, const std::string& name, std::string& error) {
  GLuint v = compile(GL_VERTEX_SHADER, vs, name, error);
  if (!v) return 0;
  GLuint f = compile(GL_FRAGMENT_SHADER, fs, name, error);
  if (!f) {
    // The caller only gets 0, so the finished vertex shader has to be freed here.
    glDeleteShader(v);
    return 0;
  }
  GLuint prog = glCreateProgram();
  glAttachShader(prog, v);
  glAttachShader(prog, f);
  glLinkProgram(prog);
  // Detached, the shader objects (and their compiled code) are freed now, not with the program.
  glDetachShader(prog, v);
  glDetachShader(prog, f);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(prog, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    glGetProgramInfoLog(prog, sizeof log, nullptr, log);
    error = "shader program " + name + " does not link: " + log;
    glDeleteProgram(prog);
    return 0;
  }
  // The caller owns the program and deletes it.
  return prog;
}

}  // namespace gp::render
