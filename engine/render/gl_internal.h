// The OpenGL renderer's state, shared by the files that implement it: resources (gl_resources.cpp),
// the scene buffer (gl_targets.cpp), the 3D pass (gl_scene_pass.cpp), the UI pass (gl_ui_pass.cpp) and
// the frame (gl_renderer.cpp). Private to the engine.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "engine/render/camera_math.h"
#include "engine/render/font.h"
#include "engine/render/quality.h"
#include "engine/render/renderer.h"

namespace gp::render::gl {

struct MeshVertex {  // 28 bytes: the normal and colour packed, read back normalised
  glm::vec3 pos;
  std::uint32_t normal;  // signed 10:10:10 (GL_INT_2_10_10_10_REV)
  glm::u8vec4 color;
  glm::vec2 uv;
};
struct QuadVertex {  // particles and blob shadows
  glm::vec3 pos;
  glm::vec2 uv;
  glm::vec4 color;
};
struct UiVertex {
  glm::vec2 pos, uv;
  glm::vec4 color;
  glm::u8vec4 outline{0};  // text: the outline's colour, alpha 0 for none
  glm::vec2 ring{0.f};     // text: the outline's coverage is ring.x + ring.y * the atlas's distance byte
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
  float longestEdge = 0;  // of its triangles, in mesh units
};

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

class GlRenderer final : public Renderer {
 public:
  bool init(const RendererConfig& cfg, std::string& error);
  ~GlRenderer() override;

  // ---- resources ----
  MeshId uploadMesh(const MeshData& m) override;
  void destroyMesh(MeshId id) override;
  TextureId uploadTexture(const Image& img, const TextureOptions& o) override;
  void destroyTexture(TextureId id) override;

  // ---- frame ----
  void beginFrame(int w, int h) override;
  void drawView(const View& v) override;
  void drawUi(const UiList& ui) override;
  void endFrame() override;
  glm::vec2 measureText(std::string_view text, float size) const override { return font_->measure(text, size); }
  bool readPixels(Image& out) override;
  bool headless() const override { return false; }
  std::uintptr_t nativeTexture(TextureId id) const override { return texture(id); }

 private:
  // Compiling and uploading leave freed blocks all over the heap (a software rasteriser's shader
  // compiler most of all, including the variants it builds at the first draws in a new state):
  // the frames after such work hand those pages back to the system, before and after rasterising.
  static constexpr int kTrimFrames = 8;
  int trimFrames_ = 0;
  void noteHeapWork() { trimFrames_ = kTrimFrames; }
  // The font atlas: coverage in red, the distance outward in green (Font::takeAtlas).
  TextureId uploadFontAtlas(const std::vector<std::uint8_t>& atlas);
  // Pixels come top row first, RGBA8 (4 bytes), RG8 (2) or R8 (1); the texture stays bound.
  TextureId addTexture(int w, int h, int bytes, const std::uint8_t* pixels, const TextureOptions& o);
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
  void makeStream(GLuint& vao, GLuint& vbo, bool world);
  static std::vector<glm::vec3> computeNormals(const MeshData& m);
  static void freeMesh(GlMesh& m);
  GLuint texture(TextureId id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? 0 : it->second;
  }
  // Builds a program on first use; a failure is reported once and the program stays unusable.
  bool compile(Program& p);
  // The compiler's built-in function library stays in memory otherwise (megabytes in Mesa); the
  // next compile, if any, builds it again.
  void releaseCompiler() const {
    if (canReleaseCompiler_) glReleaseShaderCompiler();
  }
  bool use(Program& p);
  static void enableAlphaBlend() {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }

  // ---- scene buffer ----
  void freeTargets();
  void ensureTargets();
  void resolve();

  // ---- 3D ----
  void drawSky(const Frame& f);
  bool meshUniforms(Program& p, const Frame& f, const QualityLevel& q);
  // 0 plain, 1 textured, 2 water, 3 textured world sprite (alpha cutout), 4 plain and 5 textured
  // with fog per pixel (faces too large for fog from their corners), 6 plain and 7 textured with a
  // back colour (drawn without culling; 0 and 1 have none); kSpriteQuad: a blended, unlit sprite on
  // a flat quad, drawn through the particle program (drawSprite).
  static constexpr int kSpriteQuad = 8;
  // Fog from the corners is off by under 1 % of its range up to this edge length in metres; the
  // fog's start is 250 m or more, and the error of a straight line through a distance shrinks
  // with the distance.
  static constexpr float kVertexFogEdge = 150.f;
  // A longer face still takes fog from its corners where that is exact or close: all of it
  // nearer than the fog's start, or far enough away for its size.
  static bool needsPixelFog(const DrawItem& it, const GlMesh& m, const Frame& f);
  int programFor(const DrawItem& it, const GlMesh& m, const Frame& f) const;
  void drawOne(Program& p, const DrawItem& it, const GlMesh& m);
  void drawItems(const View& v, const Frame& f, const QualityLevel& q, bool sky);
  bool quadUniforms(const Frame& f, bool additive, GLuint tex);
  void pushQuad(const glm::vec3& c, const glm::vec3& ax, const glm::vec3& ay, const glm::vec4& col);
  void flushQuads();
  // A blended, unlit, textured world sprite as a camera-facing quad through the particle program:
  // the same pixels as the mesh shader's sprite variant, one program fewer to compile and keep.
  void drawSprite(const DrawItem& it, const GlMesh& m, const Frame& f);
  void drawShadows(const View& v, const Frame& f);
  void drawParticles(const View& v, const Frame& f, const QualityLevel& q);

  // ---- UI ----
  // The list goes out in runs, each one draw call of items that share a texture and clip. An item
  // joins the latest run of its kind unless it overlaps an item of a run after that one (which
  // the list draws under it), so whatever overlaps keeps its order and the pixels are the same
  // as drawing the items one by one.
  struct UiRun {
    TextureId tex = 0;  // whiteTex_ for untextured quads
    bool clipped = false;
    Rect clip;
    std::vector<UiVertex> verts;
    std::vector<Rect> boxes;  // what each of its items covers
  };
  // Onto uiItem_; text's glyphs with their outline (UiVertex).
  void pushUiQuad(const UiQuad& q, glm::u8vec4 outline = glm::u8vec4(0), glm::vec2 ring = glm::vec2(0.f));
  // Where a texture shows at all, in texels from its lower left: the bounds of what has any alpha
  // and, inside them, a clear square round its middle (a ring's hole; empty when none). A UI quad
  // of it is drawn only there, in up to four parts, with a margin for filtering: the pixels are the
  // same, fewer are blended.
  struct TextureShape {
    glm::ivec2 size{0};
    Rect bounds, hole;
    static TextureShape of(const Image& img);
    bool trims() const {
      return bounds.w * bounds.h < 0.9f * float(size.x * size.y) || hole.w * hole.h > 0.1f * float(size.x * size.y);
    }
  };
  std::map<TextureId, TextureShape> shapes_;
  // The parts of q (rect and uv) that its texture's shape leaves, pushed onto uiItem_.
  void pushUiShaped(const UiQuad& q, const TextureShape& s);
  // The part of q at normalised coordinates (0..1 across its rect and uv), rotated with it.
  void pushUiQuadPart(const UiQuad& q, const Rect& part);
  // An untextured quad on the very rect of the untextured quad just before it in the list (a
  // panel on a full-screen tint) is blended into that one: one blended pass over those pixels.
  bool mergeUiQuad(const UiQuad& q);
  size_t addUiItem(TextureId tex, bool clipped, const Rect& clip);  // uiItem_ into its run, whose index it returns
  void drawUiRuns();

  bool gles_ = false;
  int msaaCap_ = -1;
  Program meshPrograms_[8];  // by programFor()
  Program sky_, particle_, ui_, uiPlain_, uiText_, blit_;  // uiPlain_: untextured UI quads; uiText_: the font's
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
  std::vector<UiVertex> uiVerts_, uiItem_;  // the frame's UI vertices in run order; one item's
  std::vector<UiRun> uiRuns_;               // reused from list to list; the first uiRunCount_ hold this one
  size_t uiRunCount_ = 0;
  size_t lastPlainRun_ = SIZE_MAX;  // the run of the item just before, if an untextured unrotated quad
  Rect lastPlainRect_;
};

}  // namespace gp::render::gl
