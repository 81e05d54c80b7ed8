// OpenGL 3.3 core / GLES 3.0 backend. Needs a current context (see window.h). The 3D views draw
// into a scene buffer scaled and multisampled by the quality level, which is resolved onto the
// window before the UI draws at full resolution.
#include <algorithm>
#include <cmath>
#include <map>

#include <SDL.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/heap.h"
#include "engine/core/log.h"
#include "engine/render/camera_math.h"
#include "engine/render/font.h"
#include "engine/render/meshgen.h"
#include "engine/render/quality.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"

namespace gp::render {
namespace {

struct MeshVertex {  // 28 bytes: the normal and colour packed, read back normalised
  glm::vec3 pos;
  std::uint32_t normal;  // signed 10:10:10 (GL_INT_2_10_10_10_REV)
  glm::u8vec4 color;
  glm::vec2 uv;
};
std::uint32_t packNormal(glm::vec3 n) {
  auto s10 = [](float v) { return std::uint32_t(int(std::lround(std::clamp(v, -1.f, 1.f) * 511.f)) & 0x3ff); };
  return s10(n.x) | s10(n.y) << 10 | s10(n.z) << 20;
}
glm::u8vec4 packColor(const glm::vec4& c) { return glm::u8vec4(glm::round(glm::clamp(c, 0.f, 1.f) * 255.f)); }
struct QuadVertex {  // particles and blob shadows
  glm::vec3 pos;
  glm::vec2 uv;
  glm::vec4 color;
};
struct UiVertex {
  glm::vec2 pos, uv;
  glm::vec4 color;
};

struct GlMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  GLenum indexType = GL_UNSIGNED_INT;  // GL_UNSIGNED_SHORT when every index fits
  MeshBounds bounds;
  // An x/y rectangle (z = 0, white, uv 0..1 from its lower-left corner), as sprites are: its
  // corners, so a textured sprite can be drawn as a camera-facing quad.
  bool flatQuad = false;
  glm::vec2 quadMin{0.f}, quadMax{0.f};
};

bool isFlatQuad(const MeshData& m, glm::vec2& lo, glm::vec2& hi) {
  if (m.positions.size() != 4 || m.indices.size() != 6 || m.uvs.size() != 4) return false;
  lo = hi = glm::vec2(m.positions[0]);
  for (const glm::vec3& p : m.positions) {
    if (p.z != 0.f) return false;
    lo = glm::min(lo, glm::vec2(p));
    hi = glm::max(hi, glm::vec2(p));
  }
  for (const glm::vec4& c : m.colors)
    if (c != glm::vec4(1.f)) return false;
  for (size_t i = 0; i < 4; ++i) {
    glm::vec2 corner = (glm::vec2(m.positions[i]) - lo) / glm::max(hi - lo, glm::vec2(1e-6f));
    if (corner != glm::round(corner) || glm::distance(corner, m.uvs[i]) > 1e-4f) return false;
  }
  return hi.x > lo.x && hi.y > lo.y;
}

struct Program {
  GLuint id = 0;
  bool failed = false;          // compiled once and refused: never tried again
  std::string name, vs, fs;     // sources until compiled
  std::map<std::string, GLint> loc;
  GLint operator[](const char* name) {
    auto it = loc.find(name);
    if (it != loc.end()) return it->second;
    GLint l = glGetUniformLocation(id, name);
    loc.emplace(name, l);
    return l;
  }
};

void setVec3(GLint l, const glm::vec3& v) { glUniform3fv(l, 1, glm::value_ptr(v)); }

class GlRenderer final : public Renderer {
 public:
  bool init(const RendererConfig& cfg, std::string& error) {
    gles_ = cfg.gles;
    canReleaseCompiler_ = gles_ || epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility");
    GLint depthType = GL_NONE, depthBits = 0;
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
        {"mesh/cutout", &meshPrograms_[3]}, {"sky", &sky_}, {"particle", &particle_}, {"ui", &ui_}, {"blit", &blit_}};
    for (const ShaderVariant& v : shaderVariants()) {
      std::string vs, fs, key = v.name.empty() ? v.program : v.program + "/" + v.name;
      if (!loadShaderSource(dir, v.program + ".vert", gles_, vs, error, v.defines) ||
          !loadShaderSource(dir, v.program + ".frag", gles_, fs, error, v.defines))
        return false;
      Program* p = progs.at(key);
      p->name = key;
      p->vs = std::move(vs);
      p->fs = std::move(fs);
    }
    // Programs compile when first drawn with (a software rasteriser spends milliseconds on
    // each), except the UI's, which every frame needs: a broken one stops here, named.
    ui_.id = buildProgram(ui_.vs, ui_.fs, ui_.name, error);
    if (!ui_.id) return false;
    releaseCompiler();
    std::shared_ptr<Font> font = cfg.font;
    if (!font) font = Font::load(cfg.fontPath, error);
    if (!font) return false;
    fontTex_ = uploadFontAtlas(font->takeCoverage());
    font_ = std::move(font);
    if (!fontTex_) {
      error = "font atlas upload failed: " + error_;
      return false;
    }
    whiteTex_ = uploadTexture(Image{1, 1, {255, 255, 255, 255}}, TextureOptions{false, false, true});
    MeshId dome = uploadMesh(makeSphere(1.f, 32, 16));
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

  ~GlRenderer() override {
    if (frameFence_) glDeleteSync(frameFence_);
    for (auto& [id, m] : meshes_) freeMesh(m);
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t);
    freeMesh(skyDome_);
    GLuint vaos[] = {quadVao_, uiVao_, emptyVao_}, bufs[] = {quadVbo_, uiVbo_};
    glDeleteVertexArrays(3, vaos);
    glDeleteBuffers(2, bufs);
    freeTargets();
    for (Program* p : {&meshPrograms_[0], &meshPrograms_[1], &meshPrograms_[2], &meshPrograms_[3], &sky_, &particle_,
                       &ui_, &blit_})
      if (p->id) glDeleteProgram(p->id);
  }

  // ---- resources ----
  MeshId uploadMesh(const MeshData& m) override {
    if (std::string why = validateMesh(m); !why.empty()) {
      fail(why);
      return 0;
    }
    std::vector<glm::vec3> normals = m.normals;
    if (normals.empty()) normals = computeNormals(m);
    std::vector<MeshVertex> verts(m.positions.size());
    for (size_t i = 0; i < verts.size(); ++i)
      verts[i] = {m.positions[i], packNormal(normals[i]), packColor(m.colors.empty() ? glm::vec4(1.f) : m.colors[i]),
                  m.uvs.empty() ? glm::vec2(0.f) : m.uvs[i]};
    GlMesh g;
    g.bounds = meshBounds(m);
    g.flatQuad = isFlatQuad(m, g.quadMin, g.quadMax);
    g.count = GLsizei(m.indices.size());
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(MeshVertex)), verts.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    if (verts.size() <= 65536) {
      std::vector<std::uint16_t> shorts(m.indices.begin(), m.indices.end());
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(shorts.size() * 2), shorts.data(), GL_STATIC_DRAW);
      g.indexType = GL_UNSIGNED_SHORT;
    } else {
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * 4), m.indices.data(), GL_STATIC_DRAW);
    }
    attrib(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, pos));
    attrib(1, 4, sizeof(MeshVertex), offsetof(MeshVertex, normal), GL_INT_2_10_10_10_REV);
    attrib(2, 4, sizeof(MeshVertex), offsetof(MeshVertex, color), GL_UNSIGNED_BYTE);
    attrib(3, 2, sizeof(MeshVertex), offsetof(MeshVertex, uv));
    glBindVertexArray(0);
    MeshId id = nextMesh_++;
    meshes_[id] = g;
    noteHeapWork();
    return id;
  }
  void destroyMesh(MeshId id) override {
    auto it = meshes_.find(id);
    if (it == meshes_.end()) return;
    freeMesh(it->second);
    meshes_.erase(it);
    noteHeapWork();
  }
  TextureId uploadTexture(const Image& img, const TextureOptions& o) override {
    if (img.width <= 0 || img.height <= 0 || img.rgba.size() != size_t(img.width) * img.height * 4) {
      fail("texture image is empty or its size does not match its pixels");
      return 0;
    }
    return addTexture(img.width, img.height, 4, img.rgba.data(), o);
  }
  void destroyTexture(TextureId id) override {
    auto it = textures_.find(id);
    if (it == textures_.end() || id == fontTex_ || id == whiteTex_) return;
    glDeleteTextures(1, &it->second);
    textures_.erase(it);
    noteHeapWork();
  }

  // ---- frame ----
  void beginFrame(int w, int h) override {
    // One frame in flight: wait until the previous frame is drawn before queueing this one. A
    // software rasteriser otherwise queues whole frames, each holding its binned triangles.
    if (frameFence_) {
      glClientWaitSync(frameFence_, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(1'000'000'000));
      glDeleteSync(frameFence_);
      frameFence_ = nullptr;
    }
    if (trimFrames_ > 0) releaseFreeHeap();  // what rasterising the last frame freed
    frameW_ = std::max(w, 1);
    frameH_ = std::max(h, 1);
    current_ = {};
    const QualityLevel& q = quality(quality_);
    sceneW_ = std::max(1, int(std::lround(frameW_ * q.renderScale)));
    sceneH_ = std::max(1, int(std::lround(frameH_ * q.renderScale)));
    samples_ = std::min(q.msaaSamples, int(maxSamples_));
    if (msaaCap_ >= 0) samples_ = std::min(samples_, msaaCap_);
    useTarget_ = !windowDepth_ || sceneW_ != frameW_ || sceneH_ != frameH_ || samples_ > 0;
    if (useTarget_) ensureTargets();
    glBindFramebuffer(GL_FRAMEBUFFER, useTarget_ ? sceneFbo_ : 0);
    glViewport(0, 0, sceneW_, sceneH_);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    resolved_ = false;
  }

  void drawView(const View& v) override {
    if (!v.enabled) return;
    if (resolved_) {
      fail("drawView after drawUi in the same frame is not drawn; draw every view first");
      return;
    }
    const QualityLevel& q = quality(quality_);
    current_.views++;
    current_.items += int(v.items.size());
    const Rect& vp = v.camera.viewport;
    int x0 = int(std::lround(std::clamp(vp.x, 0.f, 1.f) * sceneW_));
    int y0 = int(std::lround(std::clamp(vp.y, 0.f, 1.f) * sceneH_));
    int x1 = int(std::lround(std::clamp(vp.x + vp.w, 0.f, 1.f) * sceneW_));
    int y1 = int(std::lround(std::clamp(vp.y + vp.h, 0.f, 1.f) * sceneH_));
    if (x1 <= x0 || y1 <= y0) return;
    glViewport(x0, y0, x1 - x0, y1 - y0);
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);

    Frame f;
    f.env = &v.environment;
    f.camPos = v.camera.position;
    glm::quat rot = glm::normalize(v.camera.rotation);
    f.right = rot * glm::vec3(1, 0, 0);
    f.up = rot * glm::vec3(0, 1, 0);
    f.forward = rot * glm::vec3(0, 0, 1);
    f.viewProj = projectionMatrix(v.camera, float(x1 - x0) / float(y1 - y0), q.drawDistance) * viewMatrix(v.camera);
    f.fog = q.fog && v.environment.fogEnd > v.environment.fogStart;
    f.sunDir = glm::length(v.environment.sunDirection) > 0 ? glm::normalize(v.environment.sunDirection)
                                                           : glm::vec3(0, -1, 0);
    drawItems(v, f, q, v.camera.clearSky);
    glDisable(GL_SCISSOR_TEST);
  }

  void drawUi(const UiList& ui) override {
    resolve();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frameW_, frameH_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    enableAlphaBlend();
    if (!use(ui_)) return;
    glUniform2f(ui_["uScreen"], float(frameW_), float(frameH_));
    glUniform1i(ui_["uTex"], 0);
    glBindVertexArray(uiVao_);
    uiVerts_.clear();
    batchTex_ = 0;
    batchClip_ = {};
    batchClipped_ = false;
    for (const UiItem& item : ui.items) {
      if (const UiQuad* qd = std::get_if<UiQuad>(&item)) {
        current_.uiQuads++;
        uiBatch(qd->texture, qd->clipped, qd->clip);
        pushUiQuad(*qd);
      } else {
        const UiText& t = std::get<UiText>(item);
        current_.texts++;
        current_.textStrings.push_back(t.text);
        uiBatch(fontTex_, t.clipped, t.clip);
        for (const GlyphQuad& g : font_->layout(t)) {
          UiQuad gq;
          gq.rect = g.rect;
          gq.uv = g.uv;
          gq.color = t.color;
          pushUiQuad(gq);
          current_.glyphs++;
        }
      }
    }
    flushUi();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
  }

  void endFrame() override {
    if (trimFrames_ > 0) {  // what this frame's draws compiled and freed
      --trimFrames_;
      releaseFreeHeap();
    }
    resolve();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    frameFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    last_ = current_;
    if (GLenum e = glGetError(); e != GL_NO_ERROR) fail("OpenGL error " + std::to_string(e) + " during the frame");
  }

  glm::vec2 measureText(std::string_view text, float size) const override { return font_->measure(text, size); }

  bool readPixels(Image& out) override {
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
    for (int y = 0; y < frameH_; ++y)
      std::copy_n(&raw[size_t(frameH_ - 1 - y) * row], row, &out.rgba[size_t(y) * row]);
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
  }
  bool headless() const override { return false; }
  std::uintptr_t nativeTexture(TextureId id) const override { return texture(id); }

 private:
  // Compiling and uploading leave freed blocks all over the heap (a software rasteriser's shader
  // compiler most of all, including the variants it builds at the first draws in a new state):
  // the frames after such work hand those pages back to the system, before and after rasterising.
  static constexpr int kTrimFrames = 8;
  int trimFrames_ = 0;
  void noteHeapWork() { trimFrames_ = kTrimFrames; }
  // The font atlas as one channel, read through the swizzle as white with coverage in alpha.
  TextureId uploadFontAtlas(const std::vector<std::uint8_t>& coverage) {
    if (coverage.size() != size_t(Font::atlasWidth()) * Font::atlasHeight()) {
      fail("the font's atlas pixels are gone (uploaded already by another renderer?)");
      return 0;
    }
    TextureId id = addTexture(Font::atlasWidth(), Font::atlasHeight(), 1, coverage.data(),
                              TextureOptions{false, false, false});
    for (GLenum c : {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B})
      glTexParameteri(GL_TEXTURE_2D, c, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    return id;
  }
  // Pixels come top row first, RGBA8 (4 bytes) or R8 (1 byte); the texture stays bound.
  TextureId addTexture(int w, int h, int bytes, const std::uint8_t* pixels, const TextureOptions& o) {
    // Image rows run top to bottom; GL's first row is v = 0, the bottom.
    Image level{w, h, {}};
    size_t row = size_t(w) * bytes;
    level.rgba.resize(row * h);
    for (int y = 0; y < h; ++y) std::copy_n(pixels + size_t(h - 1 - y) * row, row, &level.rgba[size_t(y) * row]);
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLint wrap = o.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    GLint mag = o.nearest ? GL_NEAREST : GL_LINEAR;
    // Mipmaps are filtered here rather than by glGenerateMipmap, which a software rasteriser runs
    // as draws through shaders it must first compile.
    bool mips = o.mipmaps && bytes == 4;
    GLint min = mips ? (o.nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR) : mag;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    for (int lod = 0;; ++lod) {
      if (bytes == 1)
        glTexImage2D(GL_TEXTURE_2D, lod, GL_R8, level.width, level.height, 0, GL_RED, GL_UNSIGNED_BYTE, level.rgba.data());
      else
        glTexImage2D(GL_TEXTURE_2D, lod, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     level.rgba.data());
      if (!mips || (level.width == 1 && level.height == 1)) break;
      level = halfSize(level);
    }
    TextureId id = nextTex_++;
    textures_[id] = t;
    noteHeapWork();
    return id;
  }
  struct Frame {
    const Environment* env;
    glm::vec3 camPos, right, up, forward, sunDir;
    glm::mat4 viewProj;
    bool fog;
  };

  // Floats as they are; packed integer types read normalised.
  static void attrib(GLuint index, GLint n, GLsizei stride, size_t offset, GLenum type = GL_FLOAT) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, n, type, type == GL_FLOAT ? GL_FALSE : GL_TRUE, stride,
                          reinterpret_cast<const void*>(offset));
  }
  void makeStream(GLuint& vao, GLuint& vbo, bool world) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    if (world) {
      attrib(0, 3, sizeof(QuadVertex), offsetof(QuadVertex, pos));
      attrib(1, 2, sizeof(QuadVertex), offsetof(QuadVertex, uv));
      attrib(2, 4, sizeof(QuadVertex), offsetof(QuadVertex, color));
    } else {
      attrib(0, 2, sizeof(UiVertex), offsetof(UiVertex, pos));
      attrib(1, 2, sizeof(UiVertex), offsetof(UiVertex, uv));
      attrib(2, 4, sizeof(UiVertex), offsetof(UiVertex, color));
    }
    glBindVertexArray(0);
  }
  static std::vector<glm::vec3> computeNormals(const MeshData& m) {
    std::vector<glm::vec3> n(m.positions.size(), glm::vec3(0.f));
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      const glm::vec3 &a = m.positions[m.indices[i]], &b = m.positions[m.indices[i + 1]],
                      &c = m.positions[m.indices[i + 2]];
      glm::vec3 fn = glm::cross(b - a, c - a);
      for (int k = 0; k < 3; ++k) n[m.indices[i + k]] += fn;
    }
    for (auto& v : n) v = glm::length(v) > 0 ? glm::normalize(v) : glm::vec3(0, 1, 0);
    return n;
  }
  static void freeMesh(GlMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  GLuint texture(TextureId id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? 0 : it->second;
  }
  // Builds a program on first use; a failure is reported once and the program stays unusable.
  bool compile(Program& p) {
    if (p.id || p.failed) return p.id != 0;
    std::string err;
    noteHeapWork();
    p.id = buildProgram(p.vs, p.fs, p.name, err);
    if (!p.id) {
      p.failed = true;
      fail(err);
      return false;
    }
    p.vs.clear();
    p.fs.clear();
    releaseCompiler();
    return true;
  }
  // The compiler's built-in function library stays in memory otherwise (megabytes in Mesa); the
  // next compile, if any, builds it again.
  void releaseCompiler() const {
    if (canReleaseCompiler_) glReleaseShaderCompiler();
  }
  bool use(Program& p) {
    if (!compile(p)) return false;
    glUseProgram(p.id);
    return true;
  }
  static void enableAlphaBlend() {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }

  // ---- scene buffer ----
  void freeTargets() {
    GLuint fbos[] = {sceneFbo_, resolveFbo_}, rbs[] = {sceneColor_, sceneDepth_, resolveColor_};
    glDeleteFramebuffers(2, fbos);
    glDeleteRenderbuffers(3, rbs);
    glDeleteTextures(1, &sceneTex_);
    sceneFbo_ = resolveFbo_ = sceneColor_ = sceneDepth_ = resolveColor_ = sceneTex_ = 0;
    targetW_ = targetH_ = targetSamples_ = -1;
  }
  void ensureTargets() {
    bool nearest = quality(quality_).renderScale <= 0.5f;
    if (sceneFbo_ && targetW_ == sceneW_ && targetH_ == sceneH_ && targetSamples_ == samples_ &&
        targetNearest_ == nearest)
      return;
    freeTargets();
    glGenFramebuffers(1, &sceneFbo_);
    glGenRenderbuffers(1, &sceneDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, sceneW_, sceneH_);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    if (samples_ == 0) {  // a texture, drawn onto the window by the blit shader
      glGenTextures(1, &sceneTex_);
      glBindTexture(GL_TEXTURE_2D, sceneTex_);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sceneW_, sceneH_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      GLint filter = quality(quality_).renderScale > 0.5f ? GL_LINEAR : GL_NEAREST;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTex_, 0);
    } else {
      glGenRenderbuffers(1, &sceneColor_);
      glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, sceneW_, sceneH_);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok && samples_ > 0 && (sceneW_ != frameW_ || sceneH_ != frameH_)) {
      glGenFramebuffers(1, &resolveFbo_);
      glGenRenderbuffers(1, &resolveColor_);
      glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, sceneW_, sceneH_);
      glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
      ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    if (!ok) {
      fail("scene buffer incomplete at " + std::to_string(sceneW_) + "x" + std::to_string(sceneH_) +
           "; drawing straight to the window");
      freeTargets();
      useTarget_ = false;
      sceneW_ = frameW_;
      sceneH_ = frameH_;
      return;
    }
    targetW_ = sceneW_;
    targetH_ = sceneH_;
    targetSamples_ = samples_;
    targetNearest_ = nearest;
  }
  void resolve() {
    if (resolved_) return;
    resolved_ = true;
    if (!useTarget_) return;
    glDisable(GL_SCISSOR_TEST);
    if (current_.views == 0) {  // nothing was drawn into the scene buffer: no copy to make
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(0, 0, frameW_, frameH_);
      glClearColor(0.f, 0.f, 0.f, 1.f);
      glClear(GL_COLOR_BUFFER_BIT);
      return;
    }
    GLuint src = sceneFbo_;
    if (resolveFbo_) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
      glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, sceneW_, sceneH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      src = resolveFbo_;
    }
    bool scaled = sceneW_ != frameW_ || sceneH_ != frameH_;
    if (sceneTex_) {  // a textured quad: cheaper than a scaling blit on software GL
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(0, 0, frameW_, frameH_);
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_BLEND);
      glDisable(GL_CULL_FACE);
      if (!use(blit_)) return;
      glUniform1i(blit_["uTex"], 0);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, sceneTex_);
      glBindVertexArray(emptyVao_);
      glDrawArrays(GL_TRIANGLES, 0, 6);
      glBindVertexArray(0);
      return;
    }
    // Half resolution and below doubles pixels: crisp and cheap.
    bool linearUpscale = scaled && quality(quality_).renderScale > 0.5f;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, src);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, frameW_, frameH_, GL_COLOR_BUFFER_BIT,
                      linearUpscale ? GL_LINEAR : GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // ---- 3D ----
  void drawSky(const Frame& f) {
    glEnable(GL_DEPTH_TEST);  // the sky sits on the far plane, behind everything drawn
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    if (!use(sky_)) return;
    glUniformMatrix4fv(sky_["uViewProj"], 1, GL_FALSE, glm::value_ptr(f.viewProj));
    setVec3(sky_["uCamPos"], f.camPos);
    setVec3(sky_["uSkyTop"], f.env->skyTop);
    setVec3(sky_["uSkyHorizon"], f.env->skyHorizon);
    setVec3(sky_["uSkyBottom"], f.env->skyBottom);
    setVec3(sky_["uSunDir"], f.sunDir);
    setVec3(sky_["uSunColor"], f.env->sunColor);
    glBindVertexArray(skyDome_.vao);
    glDrawElements(GL_TRIANGLES, skyDome_.count, skyDome_.indexType, nullptr);
  }

  bool meshUniforms(Program& p, const Frame& f, const QualityLevel& q) {
    if (!use(p)) return false;
    glUniformMatrix4fv(p["uViewProj"], 1, GL_FALSE, glm::value_ptr(f.viewProj));
    setVec3(p["uCamPos"], f.camPos);
    setVec3(p["uCamRight"], f.right);
    setVec3(p["uCamUp"], f.up);
    setVec3(p["uSunDir"], f.sunDir);
    setVec3(p["uSunColor"], f.env->sunColor);
    setVec3(p["uAmbient"], f.env->ambient);
    setVec3(p["uSkyHorizon"], f.env->skyHorizon);
    setVec3(p["uFogColor"], f.env->fogColor);
    glUniform1f(p["uFogStart"], f.env->fogStart);
    glUniform1f(p["uFogEnd"], f.env->fogEnd);
    glUniform1i(p["uFogOn"], f.fog ? 1 : 0);
    glUniform1f(p["uTime"], f.env->time);
    glUniform1f(p["uWaveAmp"], q.water == WaterDetail::Waves ? 0.35f : 0.f);
    glUniform1i(p["uTex"], 0);
    return true;
  }

  // 0 plain, 1 textured, 2 water, 3 textured world sprite (alpha cutout); kSpriteQuad: a blended,
  // unlit sprite on a flat quad, drawn through the particle program (drawSprite).
  static constexpr int kSpriteQuad = 4;
  int programFor(const DrawItem& it, const GlMesh& m) const {
    if (it.flags & kWater) return 2;
    if (!texture(it.texture)) return 0;
    if (!(it.flags & kBillboard)) return 1;
    const bool blendedUnlit = (it.flags & kTransparent) && (it.flags & kUnlit);
    return blendedUnlit && m.flatQuad ? kSpriteQuad : 3;
  }

  void drawOne(Program& p, const DrawItem& it, const GlMesh& m) {
    glUniformMatrix4fv(p["uModel"], 1, GL_FALSE, glm::value_ptr(it.model));
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(it.model)));
    glUniformMatrix3fv(p["uNormalMat"], 1, GL_FALSE, glm::value_ptr(nm));
    glUniform4fv(p["uColor"], 1, glm::value_ptr(it.color));
    GLuint tex = texture(it.texture);
    if (tex) {
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, tex);
    }
    glUniform1i(p["uUnlit"], (it.flags & kUnlit) ? 1 : 0);
    glUniform1i(p["uBillboard"], (it.flags & kBillboard) ? 1 : 0);
    if ((it.flags & (kDoubleSided | kBillboard)) != 0) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, m.count, m.indexType, nullptr);
    current_.itemsDrawn++;
  }

  void drawItems(const View& v, const Frame& f, const QualityLevel& q, bool sky) {
    struct Pending {
      const DrawItem* item;
      const GlMesh* mesh;
      float distance;
      int program;
    };
    std::vector<Pending> opaque, transparent;
    for (const DrawItem& it : v.items) {
      auto mi = meshes_.find(it.mesh);
      if (mi == meshes_.end()) continue;
      float d = 0;
      if (!itemVisible(it, mi->second.bounds, f.camPos, f.forward, f.viewProj, q.drawDistance, d)) continue;
      ((it.flags & kTransparent) ? transparent : opaque).push_back({&it, &mi->second, d, programFor(it, mi->second)});
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);  // see camera_math.h
    glCullFace(GL_BACK);
    // By program, then near to far so hidden fragments fail the depth test before shading;
    // the cutout program goes last as its discard loses early rejection.
    std::stable_sort(opaque.begin(), opaque.end(), [](const Pending& a, const Pending& b) {
      return a.program != b.program ? a.program < b.program : a.distance < b.distance;
    });
    int bound = -1;
    bool ready = false;
    for (const Pending& p : opaque) {
      if (p.program != bound) ready = meshUniforms(meshPrograms_[bound = p.program], f, q);
      if (ready) drawOne(meshPrograms_[p.program], *p.item, *p.mesh);
    }
    if (sky) drawSky(f);  // after the opaque pass: only the uncovered pixels are shaded

    glDepthMask(GL_FALSE);
    enableAlphaBlend();
    if (q.shadows == ShadowDetail::Blob && !v.shadows.empty()) drawShadows(v, f);
    drawParticles(v, f, q);

    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const Pending& a, const Pending& b) { return a.distance > b.distance; });
    if (!transparent.empty()) {
      enableAlphaBlend();
      bound = -1;
      for (const Pending& p : transparent) {
        if (p.program == kSpriteQuad) {
          drawSprite(*p.item, *p.mesh, f);
          bound = -1;
          continue;
        }
        if (p.program != bound) ready = meshUniforms(meshPrograms_[bound = p.program], f, q);
        if (ready) drawOne(meshPrograms_[p.program], *p.item, *p.mesh);
      }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
  }

  bool quadUniforms(const Frame& f, bool additive, GLuint tex) {
    Program& p = particle_;
    if (!use(p)) return false;
    glUniformMatrix4fv(p["uViewProj"], 1, GL_FALSE, glm::value_ptr(f.viewProj));
    setVec3(p["uCamPos"], f.camPos);
    setVec3(p["uFogColor"], f.env->fogColor);
    glUniform1f(p["uFogStart"], f.env->fogStart);
    glUniform1f(p["uFogEnd"], f.env->fogEnd);
    glUniform1i(p["uFogOn"], f.fog ? 1 : 0);
    glUniform1i(p["uAdditive"], additive ? 1 : 0);
    glUniform1i(p["uHasTex"], tex ? 1 : 0);
    glUniform1i(p["uTex"], 0);
    if (tex) {
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, tex);
    }
    return true;
  }
  void pushQuad(const glm::vec3& c, const glm::vec3& ax, const glm::vec3& ay, const glm::vec4& col) {
    QuadVertex v[4] = {{c - ax - ay, {0, 0}, col}, {c + ax - ay, {1, 0}, col}, {c + ax + ay, {1, 1}, col},
                       {c - ax + ay, {0, 1}, col}};
    for (int i : {0, 1, 2, 0, 2, 3}) quadVerts_.push_back(v[i]);
  }
  void flushQuads() {
    if (quadVerts_.empty()) return;
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quadVerts_.size() * sizeof(QuadVertex)), quadVerts_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(quadVerts_.size()));
    quadVerts_.clear();
  }
  // A blended, unlit, textured world sprite as a camera-facing quad through the particle program:
  // the same pixels as the mesh shader's sprite variant, one program fewer to compile and keep.
  void drawSprite(const DrawItem& it, const GlMesh& m, const Frame& f) {
    glm::vec3 origin(it.model[3]);
    glm::vec2 scale(glm::length(glm::vec3(it.model[0])), glm::length(glm::vec3(it.model[1])));
    glm::vec2 mid = (m.quadMin + m.quadMax) * 0.5f * scale, half = (m.quadMax - m.quadMin) * 0.5f * scale;
    glDisable(GL_CULL_FACE);
    pushQuad(origin + f.right * mid.x + f.up * mid.y, f.right * half.x, f.up * half.y, it.color);
    if (quadUniforms(f, false, texture(it.texture))) flushQuads();
    quadVerts_.clear();
    current_.itemsDrawn++;
  }
  void drawShadows(const View& v, const Frame& f) {
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.f, -4.f);
    for (const BlobShadow& s : v.shadows) {
      if (s.radius <= 0 || s.strength <= 0) continue;
      pushQuad(s.position + glm::vec3(0, 0.05f, 0), {s.radius, 0, 0}, {0, 0, s.radius},
               {0, 0, 0, std::clamp(s.strength, 0.f, 1.f)});
      current_.shadows++;
    }
    if (quadUniforms(f, false, 0)) flushQuads();
    quadVerts_.clear();
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  void drawParticles(const View& v, const Frame& f, const QualityLevel& q) {
    glDisable(GL_CULL_FACE);
    for (const ParticleBatch& b : v.particles) {
      if (b.particles.empty() || !quadUniforms(f, b.additive, texture(b.texture))) continue;
      if (b.additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      else enableAlphaBlend();
      for (size_t i = 0; i < b.particles.size(); ++i) {
        if (!keepParticle(int(i), q.particleDensity)) continue;
        const Particle& p = b.particles[i];
        float h = p.size * 0.5f;
        pushQuad(p.position, f.right * h, f.up * h, p.color);
        current_.particles++;
      }
      flushQuads();
    }
    enableAlphaBlend();
  }

  // ---- UI ----
  void uiBatch(TextureId tex, bool clipped, const Rect& clip) {
    if (!texture(tex)) tex = whiteTex_;
    bool same = tex == batchTex_ && clipped == batchClipped_ &&
                (!clipped || (clip.x == batchClip_.x && clip.y == batchClip_.y && clip.w == batchClip_.w &&
                              clip.h == batchClip_.h));
    if (same) return;
    flushUi();
    batchTex_ = tex;
    batchClipped_ = clipped;
    batchClip_ = clip;
  }
  void pushUiQuad(const UiQuad& q) {
    const Rect& r = q.rect;
    glm::vec2 p[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    if (q.rotationDegrees != 0.f) {
      glm::vec2 pivot{r.x + q.pivot.x * r.w, r.y + q.pivot.y * r.h};
      float a = glm::radians(q.rotationDegrees), c = std::cos(a), s = std::sin(a);
      for (auto& v : p) {
        glm::vec2 d = v - pivot;
        v = pivot + glm::vec2(d.x * c - d.y * s, d.x * s + d.y * c);
      }
    }
    const Rect& u = q.uv;
    glm::vec2 uv[4] = {{u.x, u.y}, {u.x + u.w, u.y}, {u.x + u.w, u.y + u.h}, {u.x, u.y + u.h}};
    for (int i : {0, 1, 2, 0, 2, 3}) uiVerts_.push_back({p[i], uv[i], q.color});
  }
  void flushUi() {
    if (uiVerts_.empty()) return;
    if (batchClipped_) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(int(std::floor(batchClip_.x)), int(std::floor(batchClip_.y)), std::max(0, int(std::ceil(batchClip_.w))),
                std::max(0, int(std::ceil(batchClip_.h))));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    // Untextured quads read a white texel (uiBatch): one shader without a branch for every quad.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture(batchTex_));
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVerts_.size() * sizeof(UiVertex)), uiVerts_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(uiVerts_.size()));
    uiVerts_.clear();
  }

  bool gles_ = false;
  int msaaCap_ = -1;
  Program meshPrograms_[4];  // by programFor(): plain, textured, water, cutout
  Program sky_, particle_, ui_, blit_;
  GLuint emptyVao_ = 0, sceneTex_ = 0;  // single-sample scaled scenes render into sceneTex_
  std::shared_ptr<const Font> font_;
  TextureId fontTex_ = 0;
  TextureId whiteTex_ = 0;
  GLsync frameFence_ = nullptr;
  bool canReleaseCompiler_ = false;  // glReleaseShaderCompiler: GLES, GL 4.1 or ARB_ES2_compatibility
  bool windowDepth_ = true;          // the window has a depth buffer to draw the scene straight into
  std::map<MeshId, GlMesh> meshes_;
  std::map<TextureId, GLuint> textures_;
  MeshId nextMesh_ = 1;
  TextureId nextTex_ = 1;
  GlMesh skyDome_;
  GLuint quadVao_ = 0, quadVbo_ = 0, uiVao_ = 0, uiVbo_ = 0;
  GLint maxSamples_ = 0;
  GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0, resolveFbo_ = 0, resolveColor_ = 0;
  int targetW_ = -1, targetH_ = -1, targetSamples_ = -1;
  bool targetNearest_ = false;
  int sceneW_ = 1, sceneH_ = 1, samples_ = 0;
  bool useTarget_ = false, resolved_ = false;
  std::vector<QuadVertex> quadVerts_;
  std::vector<UiVertex> uiVerts_;
  TextureId batchTex_ = 0;
  bool batchClipped_ = false;
  Rect batchClip_;
};

}  // namespace

std::unique_ptr<Renderer> createGlRenderer(const RendererConfig& config, std::string& error) {
  if (!SDL_GL_GetCurrentContext()) {
    error = "no current OpenGL context: open a Window before creating the renderer";
    return nullptr;
  }
  auto r = std::make_unique<GlRenderer>();
  if (!r->init(config, error)) return nullptr;
  return r;
}

}  // namespace gp::render
