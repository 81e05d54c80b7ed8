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
  // Loads and bakes the font; nullptr and a message when the file is missing or unreadable.
  static std::unique_ptr<Font> load(const std::string& path, std::string& error);
  ~Font();

  // Width of the widest line and total height, for text of the given pixel size.
  glm::vec2 measure(std::string_view text, float size) const;

  // Glyph quads of a text laid out inside its rect with its alignment and wrapping.
  std::vector<GlyphQuad> layout(const UiText& text) const;

  // The atlas as one byte of coverage a pixel, rows top to bottom like any Image, handed over for
  // uploading once; the font keeps its glyph metrics for layout.
  std::vector<std::uint8_t> takeCoverage() { return std::move(coverage_); }
  static int atlasWidth();
  static int atlasHeight();

 private:
  Font() = default;
  struct Baked;
  std::unique_ptr<Baked> baked_;
  std::vector<std::uint8_t> coverage_;  // kAtlasW x kAtlasH
  std::vector<std::string> wrapLines(std::string_view text, float size, float width, bool wrap) const;
  float lineWidth(std::string_view line, float size) const;
};

// UTF-8 to code points; invalid bytes become '?'.
std::u32string decodeUtf8(std::string_view text);

}  // namespace gp::render
