// Font atlas and text layout (pixels, origin lower left) with DejaVu Sans.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/font.h"

namespace gp::render {
namespace {

// Checks font loading, text measuring, alignment, wrapping, atlas packing and UTF-8 decoding. The
// fixture loads a fresh font before each of its tests, so a test that takes the atlas cannot
// affect another. The layout tests turn text into glyph quads, reduce those to one bounding box
// and compare it with the rect. The atlas test works backwards from each quad's uv to the texels
// behind it. Decoding needs no font and stands outside the fixture.
class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string err;
    font = Font::load(kDefaultFontPath, err);
    // A fatal failure here keeps the test body from running, so the tests use font without a null
    // check.
    ASSERT_TRUE(font) << err;
  }
  // Union of the quads' rects. With no quads the start values remain and the size comes out
  // negative, -2e9, so callers need text that draws something.
  Rect bounds(const std::vector<GlyphQuad>& g) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (auto& q : g) {
      x0 = std::min(x0, q.rect.x), y0 = std::min(y0, q.rect.y);
      x1 = std::max(x1, q.rect.x + q.rect.w), y1 = std::max(y1, q.rect.y + q.rect.h);
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }
  std::unique_ptr<Font> font;
};

TEST_F(FontTest, MissingFontIsAClearError) {
  std::string err;
  EXPECT_EQ(Font::load("/nonexistent/font.ttf", err), nullptr);
  EXPECT_NE(err.find("/nonexistent/font.ttf"), std::string::npos);
  EXPECT_NE(err.find("fonts-dejavu-core"), std::string::npos);
  EXPECT_EQ(Font::load("/etc/hostname", err), nullptr) << "not a font";
}

TEST_F(FontTest, MeasureScalesWithSizeAndLines) {
  glm::vec2 a = font->measure("Mission 1", 20.f), b = font->measure("Mission 1", 40.f);
  EXPECT_GT(a.x, 50.f);
  EXPECT_NEAR(b.x, 2 * a.x, 0.5f);
  EXPECT_NEAR(b.y, 2 * a.y, 0.5f);
  // The width is that of the widest line, here still "Mission 1", while each line adds its height.
  glm::vec2 two = font->measure("Mission 1\nok", 20.f);
  EXPECT_FLOAT_EQ(two.x, a.x);
  EXPECT_NEAR(two.y, 2 * a.y, 0.01f);
  EXPECT_GT(font->measure("WWW", 20.f).x, font->measure("iii", 20.f).x);
  EXPECT_EQ(font->measure("", 20.f).x, 0.f);
}

TEST_F(FontTest, AlignmentPlacesTextInsideItsRect) {
  struct Case {
    HAlign h;
    VAlign v;
    float wantX;  // where the text's left edge should be, roughly
    float wantY;  // where its bottom should be, roughly
  };
  const Rect r{100, 50, 300, 100};
  float w = font->measure("Play", 30.f).x;
  // The rect spans x 100 to 400 and y 50 to 150. A 30 px line at the top therefore has its bottom
  // at 120, and one in the middle at 100 - 15 = 85.
  const Case cases[] = {{HAlign::Left, VAlign::Top, 100, 150 - 30}, {HAlign::Right, VAlign::Bottom, 400 - w, 50},
                        {HAlign::Center, VAlign::Middle, 250 - w / 2, 100 - 15}};
  for (const Case& c : cases) {
    UiText t;
    t.text = "Play";
    t.rect = r;
    t.size = 30.f;
    t.halign = c.h;
    t.valign = c.v;
    auto g = font->layout(t);
    ASSERT_EQ(g.size(), 4u);
    Rect b = bounds(g);
    EXPECT_NEAR(b.x, c.wantX, 4.f);
    EXPECT_NEAR(b.y, c.wantY, 10.f);
    EXPECT_GE(b.x, r.x - 1);
    EXPECT_LE(b.x + b.w, r.x + r.w + 1);
    EXPECT_GE(b.y, r.y - 1);
    EXPECT_LE(b.y + b.h, r.y + r.h + 1);
    for (auto& q : g) {
      EXPECT_GE(q.uv.x, 0.f);
      EXPECT_LE(q.uv.x + q.uv.w, 1.f);
      EXPECT_GE(q.uv.y, 0.f);
      EXPECT_LE(q.uv.y + q.uv.h, 1.f);
    }
  }
}

TEST_F(FontTest, WrapBreaksAtSpacesToFitTheWidth) {
  UiText t;
  t.text = "land in the marked zone";
  t.size = 20.f;
  // Only 2 px wider than "land in the", so "marked" cannot join that line.
  t.rect = {0, 0, font->measure("land in the", 20.f).x + 2, 200};
  t.wrap = true;
  Rect b = bounds(font->layout(t));
  EXPECT_LE(b.w, t.rect.w + 1);
  EXPECT_GT(b.h, 35.f) << "two lines";
  t.wrap = false;
  EXPECT_GT(bounds(font->layout(t)).w, t.rect.w) << "without wrap one line runs past the rect";
}

// The renderer grows each glyph's quad by up to the outline's reach: every glyph has that much of
// the atlas round it to itself, where the distance channel falls from the ink's edge to nothing.
TEST_F(FontTest, EachGlyphHasTheOutlinesReachOfAtlasToItself) {
  // Takes the pixels out of the font; the layout calls below still work without them.
  const std::vector<std::uint8_t> atlas = font->takeAtlas();
  const int w = Font::atlasWidth(), h = Font::atlasHeight(), reach = int(Font::outlineReach());
  ASSERT_EQ(atlas.size(), size_t(w) * h * 2);
  struct Box {
    int x0, y0, x1, y1;  // texels, rows from the top; exclusive ends
    char32_t cp;
  };
  std::vector<Box> boxes;
  for (char32_t cp = 33; cp < 256; ++cp) {
    UiText t;
    // Code points from 0x80 need two bytes: U+00E9 becomes C3 A9.
    t.text = cp < 0x80 ? std::string(1, char(cp)) : std::string{char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
    t.rect = {0, 0, 200, 200};
    const std::vector<GlyphQuad> q = font->layout(t);
    if (q.size() != 1) continue;  // nothing to draw
    const Rect& uv = q[0].uv;
    // uv counts from the bottom and atlas rows from the top, hence the flip. In an atlas 400 high,
    // uv.y 0.5 with uv.h 0.1 gives rows 160 to 200. Rounding undoes the float error of the
    // division.
    const Box b{int(std::lround(uv.x * w)), int(std::lround((1 - uv.y - uv.h) * h)),
                int(std::lround((uv.x + uv.w) * w)), int(std::lround((1 - uv.y) * h)), cp};
    // The code points the font lacks all show its one missing-glyph box.
    if (std::none_of(boxes.begin(), boxes.end(),
                     [&](const Box& o) { return o.x0 == b.x0 && o.y0 == b.y0 && o.x1 == b.x1 && o.y1 == b.y1; }))
      boxes.push_back(b);
  }
  // Keeps the checks below from passing on a nearly empty list.
  ASSERT_GT(boxes.size(), 150u);
  int inked = 0;
  // Two bytes per texel: coverage first, distance second.
  auto distanceByte = [&](int x, int y) { return atlas[(size_t(y) * w + x) * 2 + 1]; };
  for (const Box& b : boxes) {
    // Must be fatal: the loops below index the atlas this far out without a bounds check.
    ASSERT_TRUE(b.x0 - reach >= 0 && b.y0 - reach >= 0 && b.x1 + reach <= w && b.y1 + reach <= h)
        << "U+" << std::hex << int(b.cp) << ": its reach runs off the atlas";
    for (int y = b.y0; y < b.y1; ++y)
      for (int x = b.x0; x < b.x1; ++x)
        if (atlas[(size_t(y) * w + x) * 2] >= 128) {
          ++inked;
          EXPECT_GE(distanceByte(x, y), 245) << "U+" << std::hex << int(b.cp) << ": ink is at distance 0 or less";
        }
    // The ring may grow to the full reach: nothing left of it there.
    for (int x = b.x0 - reach; x < b.x1 + reach; ++x) {
      // The outermost row of the reach. For rows 10 to 20 and a reach of 4 these are rows 6 and
      // 23, as the ends are exclusive.
      EXPECT_EQ(distanceByte(x, b.y0 - reach), 0) << "U+" << std::hex << int(b.cp) << " above, x " << std::dec << x;
      EXPECT_EQ(distanceByte(x, b.y1 + reach - 1), 0) << "U+" << std::hex << int(b.cp) << " below, x " << std::dec << x;
    }
    for (int y = b.y0 - reach; y < b.y1 + reach; ++y) {
      EXPECT_EQ(distanceByte(b.x0 - reach, y), 0) << "U+" << std::hex << int(b.cp) << " left, y " << std::dec << y;
      EXPECT_EQ(distanceByte(b.x1 + reach - 1, y), 0) << "U+" << std::hex << int(b.cp) << " right, y " << std::dec << y;
    }
  }
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const Box &a = boxes[i], &b = boxes[j];
      // Both boxes grow by the reach, so the gap on one axis must be at least twice that. Two
      // equal boxes would fail here, which is why repeats were dropped above.
      const bool apart = a.x1 + reach <= b.x0 - reach || b.x1 + reach <= a.x0 - reach || a.y1 + reach <= b.y0 - reach ||
                         b.y1 + reach <= a.y0 - reach;
      EXPECT_TRUE(apart) << "U+" << std::hex << int(a.cp) << " and U+" << int(b.cp) << " share their reach";
    }
  // Without ink the distance check above would never have run.
  EXPECT_GT(inked, 20000);
  EXPECT_TRUE(font->takeAtlas().empty()) << "handed over once";
}

TEST(Utf8, DecodesAndReplacesInvalidBytes) {
  EXPECT_EQ(decodeUtf8("A\xC3\xA9"), U"A\u00E9");
  EXPECT_EQ(decodeUtf8("\xE2\x82\xAC"), U"\u20AC");
  // A byte that cannot start a sequence costs one "?", and decoding resumes at the next byte. The
  // letter after \xFF must not be a hex digit, or it would become part of the escape.
  EXPECT_EQ(decodeUtf8("x\xFFy"), U"x?y");
  EXPECT_EQ(decodeUtf8("\xC3"), U"?") << "truncated sequence";
}

}  // namespace
}  // namespace gp::render
