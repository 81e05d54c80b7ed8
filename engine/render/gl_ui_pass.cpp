// The UI pass: quads and text batched by texture and clip, at full resolution.
#include <algorithm>
#include <cmath>
#include <variant>

#include <epoxy/gl.h>

#include "engine/render/gl_internal.h"

namespace gp::render::gl {

void GlRenderer::drawUi(const UiList& ui) {
  resolve();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, frameW_, frameH_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  enableAlphaBlend();
  uiBound_ = nullptr;
  glBindVertexArray(uiVao_);
  uiVerts_.clear();
  batchTex_ = 0;
  batchClip_ = {};
  batchClipped_ = false;
  for (const UiItem& item : ui.items) {
    if (const UiQuad* qd = std::get_if<UiQuad>(&item)) {
      current_.uiQuads++;
      uiBatch(qd->texture, qd->clipped, qd->clip);
      if (!mergeUiQuad(*qd)) pushUiQuad(*qd);
    } else {
      const UiText& t = std::get<UiText>(item);
      current_.texts++;
      current_.textStrings.push_back(t.text);
      uiBatch(fontTex_, t.clipped, t.clip);
      const std::vector<GlyphQuad> glyphs = font_->layout(t);
      if (t.outline.a > 0) {
        // The outline: each glyph four times, a pixel or so off on the diagonals, in the same
        // batch as the text (one font texture), under it.
        const float d = std::max(1.0f, std::round(t.size / 20));
        for (const GlyphQuad& g : glyphs)
          for (const glm::vec2 off : {glm::vec2(-d, -d), glm::vec2(d, -d), glm::vec2(-d, d), glm::vec2(d, d)}) {
            UiQuad oq;
            oq.rect = {g.rect.x + off.x, g.rect.y + off.y, g.rect.w, g.rect.h};
            oq.uv = g.uv;
            oq.color = {t.outline.r, t.outline.g, t.outline.b, t.outline.a * t.color.a};
            pushUiQuad(oq);
          }
      }
      for (const GlyphQuad& g : glyphs) {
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

void GlRenderer::uiBatch(TextureId tex, bool clipped, const Rect& clip) {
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

bool GlRenderer::mergeUiQuad(const UiQuad& q) {
  const bool plain = batchTex_ == whiteTex_ && q.rotationDegrees == 0.f;
  const bool onLast = plain && lastPlainEnd_ == uiVerts_.size() && q.rect.x == lastPlainRect_.x &&
                      q.rect.y == lastPlainRect_.y && q.rect.w == lastPlainRect_.w && q.rect.h == lastPlainRect_.h;
  if (!onLast) {
    if (plain) {
      lastPlainEnd_ = uiVerts_.size() + 6;
      lastPlainRect_ = q.rect;
    }
    return false;
  }
  // The two blends in one: a1 c1 + (1 - a1) (a0 c0 + (1 - a0) d) = a c + (1 - a) d.
  const glm::vec4 below = uiVerts_.back().color, above = q.color;
  const float a = above.a + (1 - above.a) * below.a;
  const glm::vec3 c = a > 0 ? (above.a * glm::vec3(above) + (1 - above.a) * below.a * glm::vec3(below)) / a : glm::vec3(0);
  for (size_t i = uiVerts_.size() - 6; i < uiVerts_.size(); ++i) uiVerts_[i].color = glm::vec4(c, a);
  return true;
}

void GlRenderer::pushUiQuad(const UiQuad& q) {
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

void GlRenderer::flushUi() {
  if (uiVerts_.empty()) return;
  if (batchClipped_) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(int(std::floor(batchClip_.x)), int(std::floor(batchClip_.y)), std::max(0, int(std::ceil(batchClip_.w))),
              std::max(0, int(std::ceil(batchClip_.h))));
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  // Untextured quads (batched under the white texel, uiBatch) go through the program that reads
  // no texture: half the cost of a blended pixel on a software rasteriser.
  Program& p = batchTex_ == whiteTex_ ? uiPlain_ : ui_;
  if (&p != uiBound_) {
    if (!use(p)) {
      uiVerts_.clear();
      return;
    }
    uiBound_ = &p;
    glUniform2f(p["uScreen"], float(frameW_), float(frameH_));
    glUniform1i(p["uTex"], 0);
  }
  if (&p == &ui_) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture(batchTex_));
  }
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVerts_.size() * sizeof(UiVertex)), uiVerts_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(uiVerts_.size()));
  uiVerts_.clear();
  lastPlainEnd_ = SIZE_MAX;
}

}  // namespace gp::render::gl
