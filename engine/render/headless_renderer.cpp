// Headless renderer: no GL. Validates uploads like the GL backend and counts every draw.
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/render/camera_math.h"
#include "engine/render/font.h"
#include "engine/render/quality.h"
#include "engine/render/renderer.h"

namespace gp::render {
namespace {

// Stands in for a drawing backend by keeping tallies instead of pixels. Uploads are checked and
// reduced to mesh bounds or a texture width under a fresh id. Between beginFrame and endFrame,
// drawView and drawUi add to current_, and endFrame copies it to last_. Views must come before the
// UI within a frame, which uiDrawn_ enforces.
class HeadlessRenderer final : public Renderer {
 public:
  explicit HeadlessRenderer(const RendererConfig& cfg) {
    quality_ = cfg.quality;
    setQuality(cfg.quality);
    std::string err;
    font_ = Font::load(cfg.fontPath, err, false);
    // A missing font is not fatal: font_ stays null, glyphs go uncounted and measureText
    // estimates.
    if (!font_) logLine("render: headless text measuring is approximate: " + err);
  }

  MeshId uploadMesh(const MeshData& mesh) override {
    if (std::string why = validateMesh(mesh); !why.empty()) {
      fail(why);
      return 0;
    }
    // Only the bounds are kept, as drawView needs them for its visibility test.
    meshes_[nextMesh_] = meshBounds(mesh);
    return nextMesh_++;
  }
  void destroyMesh(MeshId id) override { meshes_.erase(id); }
  TextureId uploadTexture(const Image& img, const TextureOptions&) override {
    // The cast comes first so the product is worked out in size_t rather than int; a 2 by 2 image
    // needs 16 entries.
    if (img.width <= 0 || img.height <= 0 || img.rgba.size() != size_t(img.width) * img.height * 4) {
      fail("texture image is empty or its size does not match its pixels");
      return 0;
    }
    textures_[nextTex_] = img.width;
    return nextTex_++;
  }
  void destroyTexture(TextureId id) override { textures_.erase(id); }

  void beginFrame(int w, int h) override {
    frameW_ = w;
    frameH_ = h;
    current_ = {};
    uiDrawn_ = false;
  }
  void drawView(const View& v) override {
    if (!v.enabled) return;
    if (uiDrawn_) {  // as the GL backend: the UI goes over every view
      fail("drawView after drawUi in the same frame is not drawn; draw every view first");
      return;
    }
    const QualityLevel& q = quality(quality_);
    current_.views++;
    current_.items += int(v.items.size());
    const Rect& vp = v.camera.viewport;
    // The viewport is in fractions of the frame: half the width of 1920x1080 gives 960 / 1080,
    // about 0.89. The lower limits avoid dividing by zero.
    float aspect = (vp.w * float(std::max(frameW_, 1))) / std::max(vp.h * float(std::max(frameH_, 1)), 1e-3f);
    glm::mat4 viewProj = projectionMatrix(v.camera, aspect, q.drawDistance) * viewMatrix(v.camera);
    glm::vec3 forward = glm::normalize(v.camera.rotation) * glm::vec3(0, 0, 1);
    for (const DrawItem& it : v.items) {
      auto m = meshes_.find(it.mesh);
      float depth = 0;
      // An item whose mesh is unknown or destroyed still counts in items, but not in itemsDrawn.
      if (m != meshes_.end() && itemVisible(it, m->second, v.camera.position, forward, viewProj, q.drawDistance, depth))
        current_.itemsDrawn++;
    }
    if (q.shadows == ShadowDetail::Blob) current_.shadows += int(v.shadows.size());
    // Particles are thinned by index and density, so the tally follows the quality level.
    for (const ParticleBatch& b : v.particles)
      for (size_t i = 0; i < b.particles.size(); ++i) current_.particles += keepParticle(int(i), q.particleDensity);
  }
  void drawUi(const UiList& ui) override {
    // Set even for an empty list, so any later drawView fails until beginFrame.
    uiDrawn_ = true;
    for (const UiItem& item : ui.items) {
      if (std::holds_alternative<UiQuad>(item)) {
        current_.uiQuads++;
      } else {
        const UiText& t = std::get<UiText>(item);
        current_.texts++;
        current_.textStrings.push_back(t.text);
        if (font_) current_.glyphs += int(font_->layout(t).size());
      }
    }
  }
  void endFrame() override { last_ = current_; }

  glm::vec2 measureText(std::string_view text, float size) const override {
    if (font_) return font_->measure(text, size);
    // Without a font, five characters at size 20 measure 60 by 24; decoding first counts
    // characters, not bytes.
    return {0.6f * size * float(decodeUtf8(text).size()), size * 1.2f};
  }
  bool readPixels(Image&) override {
    fail("no pixels to read: the renderer is headless");
    return false;
  }
  bool headless() const override { return true; }

 private:
  std::unique_ptr<Font> font_;
  std::unordered_map<MeshId, MeshBounds> meshes_;
  std::unordered_map<TextureId, int> textures_;
  bool uiDrawn_ = false;
  // Ids start at 1 because 0 reports a failed upload, and they only count up, so a destroyed id is
  // not handed out again.
  MeshId nextMesh_ = 1;
  TextureId nextTex_ = 1;
};

}  // namespace

std::unique_ptr<Renderer> createHeadlessRenderer(const RendererConfig& config) {
  return std::make_unique<HeadlessRenderer>(config);
}

}  // namespace gp::render
