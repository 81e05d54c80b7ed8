// Font atlas and text layout (pixels, origin lower left) with DejaVu Sans.
#include <gtest/gtest.h>

#include "engine/render/font.h"

namespace gp::render {
namespace {

// Checks text measuring, text layout and UTF-8 decoding. The fixture loads the default font afresh
// before each of its tests and stops a test at once if loading fails, so the bodies can use the
// font unchecked. Expected sizes and positions come mostly from the font's own measurements, or
// from ratios between two of them, so few glyph metrics are written down. Layout results are
// judged by the box around their quads.
class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string err;
    font = Font::load(kDefaultFontPath, err);
    ASSERT_TRUE(font) << err;
  }
  // The start values are inside out, so the first quad replaces all four. With no quads they
  // survive and the width comes out near -2e9, so callers must lay out some visible text.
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
  glm::vec2 two = font->measure("Mission 1\nok", 20.f);
  // The width is that of the widest line, and "ok" is the shorter one, so adding it changes only
  // the height.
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
  // Top expects the rect's upper edge, 50 + 100 = 150, less one 30 px line; Middle expects its
  // centre, 100, less half a line.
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
    // The vertical tolerance is the wider one because the box surrounds glyph quads, which need
    // not fill the line's height.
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
  t.rect = {0, 0, font->measure("land in the", 20.f).x + 2, 200};
  t.wrap = true;
  Rect b = bounds(font->layout(t));
  EXPECT_LE(b.w, t.rect.w + 1);
  // One line at size 20 is about 20 px high, so passing 35 takes a second one.
  EXPECT_GT(b.h, 35.f) << "two lines";
  t.wrap = false;
  EXPECT_GT(bounds(font->layout(t)).w, t.rect.w) << "without wrap one line runs past the rect";
}

TEST(Utf8, DecodesAndReplacesInvalidBytes) {
  // C3 A9 carries the bits 00011 and 101001, which join to E9.
  EXPECT_EQ(decodeUtf8("A\xC3\xA9"), U"A\u00E9");
  EXPECT_EQ(decodeUtf8("\xE2\x82\xAC"), U"\u20AC");
  // FF can't occur in UTF-8. It costs one question mark and decoding resumes at the next byte.
  EXPECT_EQ(decodeUtf8("x\xFFy"), U"x?y");
  EXPECT_EQ(decodeUtf8("\xC3"), U"?") << "truncated sequence";
}

}  // namespace
}  // namespace gp::render
