// The UI pass: quads and text in runs by texture and clip, at full resolution.
#include <algorithm>
#include <cmath>
#include <variant>

#include <epoxy/gl.h>

#include "engine/render/gl_internal.h"

namespace gp::render::gl {

namespace {

bool uiRectsOverlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// A quad's corners, counter-clockwise from its lower left, turned about its pivot.
void uiQuadCorners(const UiQuad& q, glm::vec2 (&p)[4]) {
  const Rect& r = q.rect;
  p[0] = {r.x, r.y}, p[1] = {r.x + r.w, r.y}, p[2] = {r.x + r.w, r.y + r.h}, p[3] = {r.x, r.y + r.h};
  if (q.rotationDegrees == 0.f) return;
  const glm::vec2 pivot{r.x + q.pivot.x * r.w, r.y + q.pivot.y * r.h};
  const float a = glm::radians(q.rotationDegrees), c = std::cos(a), s = std::sin(a);
  for (auto& v : p) {
    const glm::vec2 d = v - pivot;
    v = pivot + glm::vec2(d.x * c - d.y * s, d.x * s + d.y * c);
  }
}

bool sameUiClip(bool clippedA, const Rect& a, bool clippedB, const Rect& b) {
  return clippedA == clippedB && (!clippedA || (a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h));
}

// A text's outline as the text shader draws it from the atlas's distance channel: the glyphs'
// edge grown by about a twentieth of the size (at least a pixel, less on text so small that the
// atlas's reach runs out), its own edge smoothed over a pixel.
struct TextRing {
  glm::vec4 color{0.f};
  float margin = 0;  // pixels the glyph quads grow by; 0: no outline
  float texelsPerPixel = 0;
  glm::vec2 coverage{0.f};  // the ring's coverage is x + y * the distance byte
};

TextRing textRing(const UiText& t) {
  TextRing r;
  const float s = Font::texelsPerPixel(t.size), reach = Font::outlineReach();
  // The ring ends half a pixel past its width, and filtering reads a texel beyond that.
  const float width = std::min(std::max(1.0f, std::round(t.size / 20)), (reach - 1) / s - 0.5f);
  if (t.outline.a <= 0 || s <= 0 || width <= 0) return r;
  // As dark on the whole as the four glyph copies a pixel or so off on the diagonals that drew
  // it before (one to four of them blended over each pixel of the ring).
  const float a = t.outline.a * t.color.a;
  r.color = {t.outline.r, t.outline.g, t.outline.b, 1 - std::pow(1 - a, 1.5f)};
  r.margin = width + 0.5f + 1 / s;
  r.texelsPerPixel = s;
  // A distance byte b is reach - b (reach + 0.5) texels out; coverage 0.5 at width pixels out.
  r.coverage = {0.5f + width - reach / s, (reach + 0.5f) / s};
  return r;
}

}  // namespace

void GlRenderer::drawUi(const UiList& ui) {
  resolve();
  uiRunCount_ = 0;
  lastPlainRun_ = SIZE_MAX;
  for (const UiItem& item : ui.items) {
    uiItem_.clear();
    if (const UiQuad* qd = std::get_if<UiQuad>(&item)) {
      current_.uiQuads++;
      // A quad that leaves every pixel as it was (clear, or no area) is not drawn at all.
      if (qd->color.a <= 0.f || qd->rect.w <= 0.f || qd->rect.h <= 0.f) continue;
      const TextureId tex = texture(qd->texture) ? qd->texture : whiteTex_;
      const bool plain = tex == whiteTex_ && qd->rotationDegrees == 0.f;
      if (plain && mergeUiQuad(*qd)) continue;
      const auto shape = plain ? shapes_.end() : shapes_.find(tex);
      if (shape != shapes_.end())
        pushUiShaped(*qd, shape->second);
      else
        pushUiQuad(*qd);
      if (uiItem_.empty()) continue;  // nothing of it shows
      const size_t run = addUiItem(tex, qd->clipped, qd->clip);
      lastPlainRun_ = plain ? run : SIZE_MAX;
      lastPlainRect_ = qd->rect;
    } else {
      const UiText& t = std::get<UiText>(item);
      current_.texts++;
      current_.textStrings.push_back(t.text);
      const std::vector<GlyphQuad> glyphs = font_->layout(t);
      current_.glyphs += int(glyphs.size());
      if (t.color.a <= 0.f || glyphs.empty()) continue;
      const TextRing ring = textRing(t);
      const glm::u8vec4 outline = ring.margin > 0 ? glm::u8vec4(glm::round(glm::clamp(ring.color, 0.f, 1.f) * 255.f))
                                                  : glm::u8vec4(0);
      const glm::vec2 texel{1.f / float(Font::atlasWidth()), 1.f / float(Font::atlasHeight())};
      for (const GlyphQuad& g : glyphs) {
        UiQuad gq;
        // The quad grows by the outline's reach; the atlas has room round each glyph for it.
        const float m = ring.margin, mu = m * ring.texelsPerPixel;
        gq.rect = {g.rect.x - m, g.rect.y - m, g.rect.w + 2 * m, g.rect.h + 2 * m};
        gq.uv = {g.uv.x - mu * texel.x, g.uv.y - mu * texel.y, g.uv.w + 2 * mu * texel.x, g.uv.h + 2 * mu * texel.y};
        gq.color = t.color;
        pushUiQuad(gq, outline, ring.coverage);
      }
      addUiItem(fontTex_, t.clipped, t.clip);
      lastPlainRun_ = SIZE_MAX;
    }
  }
  drawUiRuns();
}

size_t GlRenderer::addUiItem(TextureId tex, bool clipped, const Rect& clip) {
  // What the item covers: its vertices' bounds, cut to its clip.
  glm::vec2 lo = uiItem_.front().pos, hi = lo;
  for (const UiVertex& v : uiItem_) {
    lo = glm::min(lo, v.pos);
    hi = glm::max(hi, v.pos);
  }
  if (clipped) {
    lo = glm::max(lo, glm::vec2(clip.x, clip.y));
    hi = glm::max(lo, glm::min(hi, glm::vec2(clip.x + clip.w, clip.y + clip.h)));
  }
  const Rect box{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  // The latest run of its kind that no later run overlaps it in; else a new run at the end.
  size_t at = uiRunCount_;
  for (size_t r = uiRunCount_; r-- > 0;) {
    const UiRun& run = uiRuns_[r];
    if (run.tex == tex && sameUiClip(run.clipped, run.clip, clipped, clip)) {
      at = r;
      break;
    }
    if (std::any_of(run.boxes.begin(), run.boxes.end(), [&](const Rect& b) { return uiRectsOverlap(b, box); }))
      break;
  }
  if (at == uiRunCount_) {
    if (uiRuns_.size() == uiRunCount_) uiRuns_.emplace_back();
    UiRun& run = uiRuns_[uiRunCount_++];
    run.tex = tex;
    run.clipped = clipped;
    run.clip = clip;
    run.verts.clear();
    run.boxes.clear();
  }
  UiRun& run = uiRuns_[at];
  run.verts.insert(run.verts.end(), uiItem_.begin(), uiItem_.end());
  run.boxes.push_back(box);
  return at;
}

bool GlRenderer::mergeUiQuad(const UiQuad& q) {
  if (lastPlainRun_ == SIZE_MAX) return false;
  UiRun& run = uiRuns_[lastPlainRun_];
  const Rect& r = lastPlainRect_;
  if (q.rect.x != r.x || q.rect.y != r.y || q.rect.w != r.w || q.rect.h != r.h ||
      !sameUiClip(run.clipped, run.clip, q.clipped, q.clip))
    return false;
  // The two blends in one: a1 c1 + (1 - a1) (a0 c0 + (1 - a0) d) = a c + (1 - a) d.
  const glm::vec4 below = run.verts.back().color, above = q.color;
  const float a = above.a + (1 - above.a) * below.a;
  const glm::vec3 c = a > 0 ? (above.a * glm::vec3(above) + (1 - above.a) * below.a * glm::vec3(below)) / a : glm::vec3(0);
  for (size_t i = run.verts.size() - 6; i < run.verts.size(); ++i) run.verts[i].color = glm::vec4(c, a);
  return true;
}

void GlRenderer::pushUiQuad(const UiQuad& q, glm::u8vec4 outline, glm::vec2 ring) {
  glm::vec2 p[4];
  uiQuadCorners(q, p);
  const Rect& u = q.uv;
  glm::vec2 uv[4] = {{u.x, u.y}, {u.x + u.w, u.y}, {u.x + u.w, u.y + u.h}, {u.x, u.y + u.h}};
  for (int i : {0, 1, 2, 0, 2, 3}) uiItem_.push_back({p[i], uv[i], q.color, outline, ring});
}

void GlRenderer::pushUiQuadPart(const UiQuad& q, const Rect& part) {
  glm::vec2 p[4];
  uiQuadCorners(q, p);
  const glm::vec2 across = p[1] - p[0], up = p[3] - p[0];
  const Rect& u = q.uv;
  auto vertex = [&](float s, float t) {
    uiItem_.push_back({p[0] + across * s + up * t, {u.x + u.w * s, u.y + u.h * t}, q.color});
  };
  const float s0 = part.x, s1 = part.x + part.w, t0 = part.y, t1 = part.y + part.h;
  vertex(s0, t0), vertex(s1, t0), vertex(s1, t1);
  vertex(s0, t0), vertex(s1, t1), vertex(s0, t1);
}

void GlRenderer::pushUiShaped(const UiQuad& q, const TextureShape& sh) {
  if (q.uv.w <= 0 || q.uv.h <= 0 || q.rect.w <= 0 || q.rect.h <= 0) {
    pushUiQuad(q);
    return;
  }
  // Filtering reads a texel or two round each sample, and a minified quad reads from mipmaps
  // whose texels span several of the image's: keep that much round what shows.
  const glm::vec2 size(sh.size);
  const float perPixel = std::max(size.x * q.uv.w / q.rect.w, size.y * q.uv.h / q.rect.h);
  const float margin = 2 * std::max(1.f, perPixel) + 1;
  // Texels to the quad's own 0..1.
  auto across = [&](float texel) { return std::clamp((texel / size.x - q.uv.x) / q.uv.w, 0.f, 1.f); };
  auto up = [&](float texel) { return std::clamp((texel / size.y - q.uv.y) / q.uv.h, 0.f, 1.f); };
  const float bx0 = across(sh.bounds.x - margin), bx1 = across(sh.bounds.x + sh.bounds.w + margin);
  const float by0 = up(sh.bounds.y - margin), by1 = up(sh.bounds.y + sh.bounds.h + margin);
  if (bx1 <= bx0 || by1 <= by0) return;  // nothing of it shows
  float hx0 = across(sh.hole.x + margin), hx1 = across(sh.hole.x + sh.hole.w - margin);
  float hy0 = up(sh.hole.y + margin), hy1 = up(sh.hole.y + sh.hole.h - margin);
  hx0 = std::max(hx0, bx0), hx1 = std::min(hx1, bx1), hy0 = std::max(hy0, by0), hy1 = std::min(hy1, by1);
  if (sh.hole.w <= 0 || hx1 <= hx0 || hy1 <= hy0) {
    pushUiQuadPart(q, {bx0, by0, bx1 - bx0, by1 - by0});
    return;
  }
  // Round the hole: below and above it across the bounds, then left and right of it.
  for (const Rect& part : {Rect{bx0, by0, bx1 - bx0, hy0 - by0}, Rect{bx0, hy1, bx1 - bx0, by1 - hy1},
                           Rect{bx0, hy0, hx0 - bx0, hy1 - hy0}, Rect{hx1, hy0, bx1 - hx1, hy1 - hy0}})
    if (part.w > 0 && part.h > 0) pushUiQuadPart(q, part);
}

void GlRenderer::drawUiRuns() {
  if (uiRunCount_ == 0) return;
  // One upload for the whole list; each run draws its range.
  uiVerts_.clear();
  for (size_t r = 0; r < uiRunCount_; ++r)
    uiVerts_.insert(uiVerts_.end(), uiRuns_[r].verts.begin(), uiRuns_[r].verts.end());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, frameW_, frameH_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  enableAlphaBlend();
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVerts_.size() * sizeof(UiVertex)), uiVerts_.data(), GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  Program* bound = nullptr;
  GLuint boundTex = 0;
  bool scissor = false;
  glDisable(GL_SCISSOR_TEST);
  GLint first = 0;
  for (size_t r = 0; r < uiRunCount_; ++r) {
    const UiRun& run = uiRuns_[r];
    const GLsizei count = GLsizei(run.verts.size());
    if (run.clipped) {
      if (!scissor) glEnable(GL_SCISSOR_TEST);
      scissor = true;
      glScissor(int(std::floor(run.clip.x)), int(std::floor(run.clip.y)), std::max(0, int(std::ceil(run.clip.w))),
                std::max(0, int(std::ceil(run.clip.h))));
    } else if (scissor) {
      glDisable(GL_SCISSOR_TEST);
      scissor = false;
    }
    // Untextured quads (run under the white texel) go through the program that reads no
    // texture: half the cost of a blended pixel on a software rasteriser.
    Program& p = run.tex == whiteTex_ ? uiPlain_ : run.tex == fontTex_ ? uiText_ : ui_;
    if (&p != bound) {
      if (!use(p)) {
        first += count;
        continue;
      }
      bound = &p;
      glUniform2f(p["uScreen"], float(frameW_), float(frameH_));
      glUniform1i(p["uTex"], 0);
    }
    if (&p != &uiPlain_ && texture(run.tex) != boundTex) glBindTexture(GL_TEXTURE_2D, boundTex = texture(run.tex));
    glDrawArrays(GL_TRIANGLES, first, count);
    current_.uiDraws++;
    first += count;
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace gp::render::gl
