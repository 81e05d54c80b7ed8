// Bakes code points 32..255 of a TrueType font into one atlas and lays out text from it. The
// atlas holds each glyph's coverage and, beside it, its distance outward, from which the renderer
// draws text outlines of any width up to outlineReach() in the glyph's own quad.
#include "engine/render/font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <stb_rect_pack.h>
#include <stb_truetype.h>

namespace gp::render {
namespace {
constexpr int kFirst = 32;
constexpr int kCount = 224;  // 32..255
constexpr float kBakeSize = 40.f;
constexpr int kOversample = 2;
constexpr int kAtlasW = 1024;
constexpr int kAtlasH = 1024;
// How far the distance channel reaches round each glyph, in texels: the glyphs lie twice that
// apart and that far from the atlas's edges, so no glyph's reach meets another's.
constexpr int kReach = 12;

// The atlas for drawing: each texel's coverage, then its chessboard distance outward from the
// glyphs' edge. A texel of coverage c lies 0.5 - c texels outside the edge; one without coverage
// takes the least of its neighbours' distances plus one step (two raster passes give the exact
// chessboard distance). The distance d is stored as the byte 255 (kReach - d) / (kReach + 0.5),
// clamped: 0 is kReach texels or more away.
std::vector<std::uint8_t> withOutlineDistances(const std::vector<std::uint8_t>& coverage) {
  constexpr float kFar = kReach + 1.f;
  std::vector<float> d(coverage.size());
  for (size_t i = 0; i < d.size(); ++i) d[i] = coverage[i] ? 0.5f - coverage[i] / 255.f : kFar;
  auto at = [&](int x, int y) -> float& { return d[size_t(y) * kAtlasW + x]; };
  auto step = [&](int x, int y, int dy) {
    float& v = at(x, y);
    const int from = y + dy;
    if (from < 0 || from >= kAtlasH) return;
    for (int dx = -1; dx <= 1; ++dx)
      if (x + dx >= 0 && x + dx < kAtlasW) v = std::min(v, at(x + dx, from) + 1);
  };
  for (int y = 0; y < kAtlasH; ++y)
    for (int x = 0; x < kAtlasW; ++x) {
      if (x > 0) at(x, y) = std::min(at(x, y), at(x - 1, y) + 1);
      step(x, y, -1);
    }
  for (int y = kAtlasH; y-- > 0;)
    for (int x = kAtlasW; x-- > 0;) {
      if (x + 1 < kAtlasW) at(x, y) = std::min(at(x, y), at(x + 1, y) + 1);
      step(x, y, 1);
    }
  std::vector<std::uint8_t> atlas(coverage.size() * 2);
  for (size_t i = 0; i < d.size(); ++i) {
    atlas[i * 2] = coverage[i];
    atlas[i * 2 + 1] = std::uint8_t(std::lround(255 * std::clamp((kReach - d[i]) / (kReach + 0.5f), 0.f, 1.f)));
  }
  return atlas;
}
}  // namespace

struct Font::Baked {
  stbtt_packedchar chars[kCount];
  float ascent = 0, descent = 0, lineGap = 0;  // at kBakeSize
};

// Defined here, where Baked is a complete type; the header only declares it, and unique_ptr needs
// the full type to delete it.
Font::~Font() = default;

std::u32string decodeUtf8(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    // The lead byte's high bits give the sequence length. Continuation bytes (10xxxxxx) and leads
    // of 0xF8 and above get 0 and are handled as invalid.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A sequence cut off by the end of the string also lands here, so the loop below never reads
    // past s. Its leftover bytes are then judged one by one: E2 82 at the end yields two '?'.
    if (len == 0 || i + len > s.size()) {
      out.push_back(U'?');
      ++i;
      continue;
    }
    // The mask strips the length bits from the lead. For C3 A9, len is 2, 0xC3 & 0x1F is 3, and (3
    // << 6) | 0x29 gives 0xE9.
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      unsigned char cc = s[i + k];
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    out.push_back(ok ? cp : U'?');
    // After a broken sequence only the lead is skipped, so the bytes behind it get their own
    // chance: E2 41 42 becomes '?', 'A', 'B'.
    i += ok ? len : 1;
  }
  return out;
}

std::unique_ptr<Font> Font::load(const std::string& path, std::string& error, bool forDrawing) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "font not found: " + path + " (install the fonts-dejavu-core package)";
    return nullptr;
  }
  auto baked = std::make_unique<Baked>();
  // The file is needed only while baking.
  std::vector<unsigned char> ttf(std::istreambuf_iterator<char>(in), {});
  // stb_truetype trusts its input: check the header before handing the bytes over.
  int offset = ttf.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(ttf.data(), 0);
  stbtt_fontinfo info;
  if (offset < 0 || size_t(offset) + 12 > ttf.size() || !stbtt_InitFont(&info, ttf.data(), offset)) {
    error = "font file is not a TrueType font: " + path;
    return nullptr;
  }
  // The glyphs from kReach texels in at the top left, 2 kReach + 1 apart (the packer leaves that
  // much after the last on the right and bottom too).
  std::vector<std::uint8_t> alpha(size_t(kAtlasW) * kAtlasH);
  stbtt_pack_context pc;
  if (!stbtt_PackBegin(&pc, alpha.data() + size_t(kReach) * kAtlasW + kReach, kAtlasW - kReach, kAtlasH - kReach,
                       kAtlasW, 2 * kReach + 1, nullptr)) {
    error = "font atlas could not be created";
    return nullptr;
  }
  stbtt_PackSetOversampling(&pc, kOversample, kOversample);
  int packed = stbtt_PackFontRange(&pc, ttf.data(), 0, kBakeSize, kFirst, kCount, baked->chars);
  stbtt_PackEnd(&pc);
  if (!packed) {
    error = "font atlas too small for " + path;
    return nullptr;
  }
  int asc, desc, gap;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
  baked->ascent = asc * scale;
  baked->descent = desc * scale;
  baked->lineGap = gap * scale;

  // The packer's rects start at the offset pointer: move them into whole-atlas texels.
  for (stbtt_packedchar& c : baked->chars) {
    c.x0 += kReach, c.x1 += kReach;
    c.y0 += kReach, c.y1 += kReach;
  }
  std::unique_ptr<Font> font(new Font());
  font->baked_ = std::move(baked);
  if (forDrawing) font->atlas_ = withOutlineDistances(alpha);
  return font;
}

int Font::atlasWidth() { return kAtlasW; }
int Font::atlasHeight() { return kAtlasH; }
float Font::texelsPerPixel(float size) { return size > 0 ? kOversample * kBakeSize / size : 0.f; }
float Font::outlineReach() { return float(kReach); }

// Slot in Baked::chars, always within range: 'A' (65) gives 33, and everything outside 32..255,
// tabs included, gives the slot of '?', 31.
static int glyphIndex(char32_t cp) {
  if (cp < char32_t(kFirst) || cp >= char32_t(kFirst + kCount)) return '?' - kFirst;
  return int(cp) - kFirst;
}

// Sums advances without kerning. layout() moves its pen by the same advances, so alignment and
// wrapping agree with what is drawn.
float Font::lineWidth(std::string_view line, float size) const {
  float k = size / kBakeSize, w = 0;
  for (char32_t cp : decodeUtf8(line)) w += baked_->chars[glyphIndex(cp)].xadvance * k;
  return w;
}

// Splits at newlines first, then greedily at spaces where a paragraph is too wide. Empty text
// still gives one empty line, and "a\n" gives two lines.
std::vector<std::string> Font::wrapLines(std::string_view text, float size, float width, bool wrap) const {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!wrap || lineWidth(para, size) <= width) {
      lines.emplace_back(para);
    } else {
      std::string cur;
      size_t p = 0;
      // p may equal the size after a trailing space; find then returns npos, the last word is
      // empty and the loop ends.
      while (p <= para.size()) {
        size_t sp = para.find(' ', p);
        std::string_view word = para.substr(p, sp == std::string_view::npos ? std::string_view::npos : sp - p);
        std::string trial = cur.empty() ? std::string(word) : cur + " " + std::string(word);
        // A line breaks only when it already holds something, so a single word wider than the
        // width stays whole on its own line.
        if (!cur.empty() && lineWidth(trial, size) > width) {
          lines.push_back(cur);
          cur = std::string(word);
        } else {
          cur = trial;
        }
        if (sp == std::string_view::npos) break;
        p = sp + 1;
      }
      lines.push_back(cur);
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

// Wrapping is off, so the width of 0 passed on is ignored. Empty text measures zero wide but one
// line high.
glm::vec2 Font::measure(std::string_view text, float size) const {
  auto lines = wrapLines(text, size, 0, false);
  float w = 0;
  for (auto& l : lines) w = std::max(w, lineWidth(l, size));
  float lineH = size * (baked_->ascent - baked_->descent + baked_->lineGap) / kBakeSize;
  return {w, lineH * float(lines.size())};
}

std::vector<GlyphQuad> Font::layout(const UiText& t) const {
  std::vector<GlyphQuad> out;
  if (t.size <= 0 || t.text.empty()) return out;
  float k = t.size / kBakeSize;
  float ascent = baked_->ascent * k;
  float lineH = (baked_->ascent - baked_->descent + baked_->lineGap) * k;
  auto lines = wrapLines(t.text, t.size, t.rect.w, t.wrap);
  float blockH = lineH * float(lines.size());
  float top = t.rect.y + t.rect.h;  // y grows upward
  // top is the upper edge of the text block. With y = 100, h = 60 and a 40 pixel block it is 160
  // for top, 150 for middle and 140 for bottom alignment.
  if (t.valign == VAlign::Middle) top = t.rect.y + (t.rect.h + blockH) * 0.5f;
  if (t.valign == VAlign::Bottom) top = t.rect.y + blockH;
  for (size_t li = 0; li < lines.size(); ++li) {
    float w = lineWidth(lines[li], t.size);
    float x = t.rect.x;
    if (t.halign == HAlign::Center) x = t.rect.x + (t.rect.w - w) * 0.5f;
    if (t.halign == HAlign::Right) x = t.rect.x + t.rect.w - w;
    float baseline = top - ascent - lineH * float(li);
    for (char32_t cp : decodeUtf8(lines[li])) {
      const stbtt_packedchar& c = baked_->chars[glyphIndex(cp)];
      // Blank glyphs produce no quad but still advance the pen below. A tab would otherwise show
      // as the '?' it maps to.
      if (c.x1 > c.x0 && cp != U' ' && cp != U'\t') {
        GlyphQuad g;
        // stb offsets are y-down from the baseline; flip into y-up pixels.
        g.rect = {x + c.xoff * k, baseline - c.yoff2 * k, (c.xoff2 - c.xoff) * k, (c.yoff2 - c.yoff) * k};
        // Atlas rows are top-first; the renderer flips images, so v counts from the bottom.
        g.uv = {c.x0 / float(kAtlasW), 1.f - c.y1 / float(kAtlasH), (c.x1 - c.x0) / float(kAtlasW),
                (c.y1 - c.y0) / float(kAtlasH)};
        out.push_back(g);
      }
      x += c.xadvance * k;
    }
  }
  return out;
}

}  // namespace gp::render
