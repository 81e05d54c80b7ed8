// OpenGL 3.3 core / GLES 3.0 backend. Needs a current context (see window.h). The 3D views draw
// into a scene buffer scaled and multisampled by the quality level, which is resolved onto the
// window before the UI draws at full resolution.
#include <algorithm>
#include <cmath>
#include <map>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/heap.h"
#include "engine/core/log.h"
#include "engine/render/gl_internal.h"
#include "engine/render/meshgen.h"
#include "engine/render/shader.h"

namespace gp::render::gl {

// Sets the renderer up, brackets every frame and reads the finished picture back. init loads the
// source of each shader variant but builds just the three UI programs, then uploads the font
// atlas, a white texel and the sky dome; createGlRenderer hands the renderer out once all of that
// has succeeded. beginFrame settles the scene's size and sample count and clears the buffer that
// the views draw into. endFrame resolves that buffer, publishes the frame's counters and leaves a
// fence, which the next beginFrame waits on.
bool GlRenderer::init(const RendererConfig& cfg, std::string& error) {
  gles_ = cfg.gles;
  canReleaseCompiler_ = gles_ || epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility");
  GLint depthType = GL_NONE, depthBits = 0;
  // Binding 0 makes the query describe the window's own framebuffer. The depth size is asked for
  // only when there is a depth attachment: asking without one is itself a GL error, which the
  // check below would take for a failed query.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthType);
  if (depthType != GL_NONE)
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
  windowDepth_ = glGetError() != GL_NO_ERROR || depthBits > 0;  // a failed query: assume it has one
  msaaCap_ = cfg.maxMsaaSamples;
  setQuality(cfg.quality);
  std::string dir = cfg.shaderDir.empty() ? findAssetDir() + "/shaders" : cfg.shaderDir;
  std::map<std::string, Program*> progs = {
      {"mesh", &meshPrograms_[0]}, {"mesh/textured", &meshPrograms_[1]}, {"mesh/water", &meshPrograms_[2]},
      {"mesh/cutout", &meshPrograms_[3]}, {"mesh/pixel_fog", &meshPrograms_[4]},
      {"mesh/textured_pixel_fog", &meshPrograms_[5]}, {"mesh/two_sided", &meshPrograms_[6]},
      {"mesh/textured_two_sided", &meshPrograms_[7]}, {"sky", &sky_}, {"particle", &particle_}, {"ui", &ui_},
      {"ui/plain", &uiPlain_}, {"ui/text", &uiText_}, {"blit", &blit_}};
  for (const ShaderVariant& v : shaderVariants()) {
    std::string vs, fs, key = v.name.empty() ? v.program : v.program + "/" + v.name;
    if (!loadShaderSource(dir, v.program + ".vert", gles_, vs, error, v.defines) ||
        !loadShaderSource(dir, v.program + ".frag", gles_, fs, error, v.defines))
      return false;
    // at() throws for a key the table above lacks, so a new shader variant needs an entry there
    // too.
    Program* p = progs.at(key);
    p->name = key;
    p->vs = std::move(vs);
    p->fs = std::move(fs);
  }
  // Programs compile when first drawn with (a software rasteriser spends milliseconds on
  // each), except the UI's, which every frame needs: a broken one stops here, named.
  for (Program* p : {&ui_, &uiPlain_, &uiText_}) {
    p->id = buildProgram(p->vs, p->fs, p->name, error);
    if (!p->id) return false;
  }
  releaseCompiler();
  std::shared_ptr<Font> font = cfg.font;
  if (!font) font = Font::load(cfg.fontPath, error);
  if (!font) return false;
  fontTex_ = uploadFontAtlas(font->takeAtlas());
  font_ = std::move(font);
  if (!fontTex_) {
    error = "font atlas upload failed: " + error_;
    return false;
  }
  whiteTex_ = uploadTexture(Image{1, 1, {255, 255, 255, 255}}, TextureOptions{false, false, true});
  MeshId dome = uploadMesh(makeSphere(1.f, 32, 16));
  // The dome leaves meshes_ so that no mesh id can destroy it. The erase drops just the map entry,
  // not the GL objects, which the destructor frees through skyDome_.
  skyDome_ = meshes_.at(dome);
  meshes_.erase(dome);
  glGenVertexArrays(1, &emptyVao_);
  makeStream(quadVao_, quadVbo_, true);
  makeStream(uiVao_, uiVbo_, false);
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    error = "OpenGL error " + std::to_string(e) + " while setting up the renderer";
    return false;
  }
  return true;
}

// Needs the context still current. GL ignores zero names when deleting, so a renderer whose init
// stopped halfway can come through here too.
GlRenderer::~GlRenderer() {
  if (frameFence_) glDeleteSync(frameFence_);
  for (auto& [id, m] : meshes_) freeMesh(m);
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t);
  freeMesh(skyDome_);
  GLuint vaos[] = {quadVao_, uiVao_, emptyVao_}, bufs[] = {quadVbo_, uiVbo_};
  glDeleteVertexArrays(3, vaos);
  glDeleteBuffers(2, bufs);
  freeTargets();
  for (Program& p : meshPrograms_)
    if (p.id) glDeleteProgram(p.id);
  for (Program* p : {&sky_, &particle_, &ui_, &uiPlain_, &uiText_, &blit_})
    if (p->id) glDeleteProgram(p->id);
}

void GlRenderer::beginFrame(int w, int h) {
  // One frame in flight: wait until the previous frame is drawn before queueing this one. A
  // software rasteriser otherwise queues whole frames, each holding its binned triangles.
  if (frameFence_) {
    // The flush bit sends the fence to the GPU, without which the wait could sit out its whole
    // timeout. The wait ends after one second at the latest, and the frame then goes on
    // regardless.
    glClientWaitSync(frameFence_, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(1'000'000'000));
    glDeleteSync(frameFence_);
    frameFence_ = nullptr;
  }
  if (trimFrames_ > 0) releaseFreeHeap();  // what rasterising the last frame freed
  frameW_ = std::max(w, 1);
  frameH_ = std::max(h, 1);
  current_ = {};
  const QualityLevel& q = quality(quality_);
  // For example, 1280x720 at a scale of 0.75 gives a 960x540 scene; the minimum of 1 keeps a tiny
  // window from giving an empty one.
  sceneW_ = std::max(1, int(std::lround(frameW_ * q.renderScale)));
  sceneH_ = std::max(1, int(std::lround(frameH_ * q.renderScale)));
  samples_ = std::min(q.msaaSamples, int(maxSamples_));
  // A negative cap means no cap.
  if (msaaCap_ >= 0) samples_ = std::min(samples_, msaaCap_);
  useTarget_ = !windowDepth_ || sceneW_ != frameW_ || sceneH_ != frameH_ || samples_ > 0;
  if (useTarget_) ensureTargets();
  glBindFramebuffer(GL_FRAMEBUFFER, useTarget_ ? sceneFbo_ : 0);
  glViewport(0, 0, sceneW_, sceneH_);
  glDisable(GL_SCISSOR_TEST);
  // glClear obeys the scissor and the write masks, so whatever the last frame left set must be
  // undone first.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  resolved_ = false;
}

void GlRenderer::endFrame() {
  // The count falls only here: work noted before a frame gets eight frames trimmed at both their
  // start and end.
  if (trimFrames_ > 0) {  // what this frame's draws compiled and freed
    --trimFrames_;
    releaseFreeHeap();
  }
  resolve();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Comes after the resolve so that the fence covers those commands as well.
  frameFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  last_ = current_;
  if (GLenum e = glGetError(); e != GL_NO_ERROR) fail("OpenGL error " + std::to_string(e) + " during the frame");
}

// Reads the back buffer, so call it before the window swaps, after which its content is undefined.
// On failure out is left as it was.
bool GlRenderer::readPixels(Image& out) {
  if (frameW_ <= 0 || frameH_ <= 0) {
    fail("no frame drawn yet: nothing to read");
    return false;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<std::uint8_t> raw(size_t(frameW_) * frameH_ * 4);
  glReadPixels(0, 0, frameW_, frameH_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    fail("reading the frame failed with OpenGL error " + std::to_string(e));
    return false;
  }
  out.width = frameW_;
  out.height = frameH_;
  out.rgba.resize(raw.size());
  size_t row = size_t(frameW_) * 4;
  // GL returns the bottom row first and Image keeps the top row first: with three rows, output row
  // 0 comes from raw row 2.
  for (int y = 0; y < frameH_; ++y)
    std::copy_n(&raw[size_t(frameH_ - 1 - y) * row], row, &out.rgba[size_t(y) * row]);
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  return true;
}

}  // namespace gp::render::gl

namespace gp::render {

std::unique_ptr<Renderer> createGlRenderer(const RendererConfig& config, std::string& error) {
  // Checked first because init makes GL calls from its first lines on.
  if (!SDL_GL_GetCurrentContext()) {
    error = "no current OpenGL context: open a Window before creating the renderer";
    return nullptr;
  }
  auto r = std::make_unique<gl::GlRenderer>();
  if (!r->init(config, error)) return nullptr;
  return r;
}

}  // namespace gp::render
