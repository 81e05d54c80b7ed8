#pragma once
// The renderer interface the game loop drives each frame, with two backends: OpenGL
// (gl_renderer.cpp, needs a current GL 3.3 core or GLES 3.0 context) and headless (records).
//
// Per frame:  beginFrame(w, h); drawViews(views) (or drawView for each, in viewOrder);
//             drawUi(list); [ImGuiLayer::render()]; endFrame(); [saveScreenshot()]; window.swap().
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/types.h"

namespace gp::render {

class Font;

struct FrameStats {
  int views = 0;
  int items = 0;        // draw items submitted
  int itemsDrawn = 0;   // after draw-distance and frustum culling
  int pixelFog = 0;     // of those, drawn with fog worked out per pixel (large faces in the fog)
  int shadows = 0;      // blob shadows drawn (0 when the quality level has none)
  int particles = 0;    // particles drawn after the density cut
  int uiQuads = 0;
  int texts = 0;
  int glyphs = 0;
  int uiDraws = 0;      // draw calls of the UI pass (the GL backend's runs)
  std::vector<std::string> textStrings;  // every text drawn this frame, in order
};

struct RendererConfig {
  std::string shaderDir;  // holds the files of assets/shaders; empty: findAssetDir() + "/shaders"
  std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  bool gles = false;      // the context is GLES 3.0: shaders get "#version 300 es"
  int quality = 5;
  int maxMsaaSamples = -1;  // -1: as the quality table says; 0 turns multisampling off
  // A font loaded already (baked while the window opened, say); null: loaded from fontPath.
  std::shared_ptr<Font> font;
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  // Returns 0 and sets lastError() when the data is refused.
  virtual MeshId uploadMesh(const MeshData& mesh) = 0;
  virtual void destroyMesh(MeshId id) = 0;
  virtual TextureId uploadTexture(const Image& image, const TextureOptions& options = {}) = 0;
  TextureId loadTexture(const std::string& pngPath, const TextureOptions& options = {});
  virtual void destroyTexture(TextureId id) = 0;
  // The backend's own name for a texture (the GL texture name), for drawing it through another
  // library such as Dear ImGui; 0 when unknown or headless.
  virtual std::uintptr_t nativeTexture(TextureId) const { return 0; }

  void setQuality(int level);  // clamped to 0..5, applies from the next beginFrame
  int qualityLevel() const { return quality_; }

  virtual void beginFrame(int width, int height) = 0;  // drawable size in pixels
  virtual void drawView(const View& view) = 0;         // skipped when !view.enabled
  // Enabled views in viewOrder, from the last one that clears the sky over the whole frame.
  void drawViews(const std::vector<View>& views);
  virtual void drawUi(const UiList& ui) = 0;
  virtual void endFrame() = 0;

  virtual glm::vec2 measureText(std::string_view text, float size) const = 0;

  // The finished frame (after endFrame, before the swap), rows top to bottom.
  virtual bool readPixels(Image& out) = 0;
  bool saveScreenshot(const std::string& path);

  const FrameStats& lastFrame() const { return last_; }
  const std::string& lastError() const { return error_; }
  // Why a program a frame needed could not be built ("" while all could): the frame is drawn
  // without what it draws, so the world may be missing from the picture.
  const std::string& brokenProgram() const { return broken_; }
  virtual bool headless() const = 0;

 protected:
  void fail(std::string message);  // sets lastError() and logs it
  FrameStats current_, last_;
  int quality_ = 5;
  int frameW_ = 0, frameH_ = 0;
  std::string error_;
  std::string broken_;
};

// The GL backend; nullptr and a one-line reason when shaders, font or GL calls fail.
std::unique_ptr<Renderer> createGlRenderer(const RendererConfig& config, std::string& error);
// No GL at all: counts what it is asked to draw. Measures text with the real font when present.
std::unique_ptr<Renderer> createHeadlessRenderer(const RendererConfig& config = {});

// Loads a PNG (or any stb_image format) as RGBA8; false and a message on failure.
bool loadImageFile(const std::string& path, Image& out, std::string& error);
bool writePng(const std::string& path, const Image& image, std::string& error);
// The next mipmap level, each side halved and rounded down, each texel the mean of a 2x2 block (a
// side of 1 stays 1 and repeats its texels).
Image halfSize(const Image& image);

// Asset folder: $GP_ASSET_DIR, else the build tree's, else the installed one (first that exists).
std::string findAssetDir();

}  // namespace gp::render
