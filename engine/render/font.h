#pragma once
// Font atlas baked with stb_truetype and text layout in pixels (origin lower left). No GL:
// the renderer uploads atlas() as a texture; the headless renderer uses it for measuring.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/types.h"

namespace gp::render {

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The UI font of this machine: $GP_FONT when it names a file, else what fontconfig gives for
// DejaVu Sans (another TrueType sans when it is not installed), else kDefaultFontPath. Desktop
// module only (fontconfig).
std::string findUiFont();

struct GlyphQuad {
  Rect rect;  // pixels
  Rect uv;    // in the atlas, v = 0 at the atlas image's bottom row
};

class Font {
 public:
  // Loads and bakes the font; nullptr and a message when the file is missing or unreadable. A
  // font only for measuring (forDrawing false) keeps no atlas.
  static std::unique_ptr<Font> load(const std::string& path, std::string& error, bool forDrawing = true);
  ~Font();

  // Width of the widest line and total height, for text of the given pixel size.
  glm::vec2 measure(std::string_view text, float size) const;

  // Glyph quads of a text laid out inside its rect with its alignment and wrapping.
  std::vector<GlyphQuad> layout(const UiText& text) const;

  // The atlas as two bytes a texel, rows top to bottom like any Image, handed over for uploading
  // once (the font keeps its glyph metrics for layout): the glyphs' coverage, then their distance
  // outward from the edge, a byte b being outlineReach() - b / 255 (outlineReach() + 0.5) texels.
  // Each glyph has at least outlineReach() texels of its own round its quad.
  std::vector<std::uint8_t> takeAtlas() { return std::move(atlas_); }
  static int atlasWidth();
  static int atlasHeight();
  // Atlas texels per pixel of text of that size.
  static float texelsPerPixel(float size);
  static float outlineReach();

 private:
  Font() = default;
  struct Baked;
  std::unique_ptr<Baked> baked_;
  std::vector<std::uint8_t> atlas_;  // kAtlasW x kAtlasH x 2
  std::vector<std::string> wrapLines(std::string_view text, float size, float width, bool wrap) const;
  float lineWidth(std::string_view line, float size) const;
};

// UTF-8 to code points; invalid bytes become '?'.
std::u32string decodeUtf8(std::string_view text);

}  // namespace gp::render
