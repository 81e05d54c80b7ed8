// The 3D pass: one view's sky, meshes, blob shadows, particles and sprites.
#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/camera_math.h"
#include "engine/render/gl_internal.h"

namespace gp::render::gl {

namespace {

// Draws one camera's view into the framebuffer that beginFrame bound. drawView works out the pixel
// rectangle and the Frame of per-view values, and drawItems then runs the passes in a fixed order:
// opaque meshes, sky, blob shadows, particles, and last the transparent meshes and sprites.
// programFor picks how each visible item is drawn; meshUniforms sends the per-view values when the
// program changes, and drawOne the per-item ones. Shadows, particles and sprites share quadVerts_
// and the particle program: pushQuad collects, quadUniforms prepares and flushQuads draws and
// empties. Passes build on GL state left by earlier ones, so their order matters.
void setVec3(GLint l, const glm::vec3& v) { glUniform3fv(l, 1, glm::value_ptr(v)); }

}  // namespace

void GlRenderer::drawView(const View& v) {
  if (!v.enabled) return;
  if (resolved_) {
    fail("drawView after drawUi in the same frame is not drawn; draw every view first");
    return;
  }
  const QualityLevel& q = quality(quality_);
  current_.views++;
  current_.items += int(v.items.size());
  const Rect& vp = v.camera.viewport;
  // Edges are rounded rather than widths, so neighbouring views meet without a gap: at a scene
  // width of 1001, a left half ends at 501 and the right half starts there.
  int x0 = int(std::lround(std::clamp(vp.x, 0.f, 1.f) * sceneW_));
  int y0 = int(std::lround(std::clamp(vp.y, 0.f, 1.f) * sceneH_));
  int x1 = int(std::lround(std::clamp(vp.x + vp.w, 0.f, 1.f) * sceneW_));
  int y1 = int(std::lround(std::clamp(vp.y + vp.h, 0.f, 1.f) * sceneH_));
  if (x1 <= x0 || y1 <= y0) return;
  glViewport(x0, y0, x1 - x0, y1 - y0);
  // The viewport does not limit glClear but the scissor does, so the depth of other views survives
  // the clear below.
  glScissor(x0, y0, x1 - x0, y1 - y0);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);

  Frame f;
  f.env = &v.environment;
  f.camPos = v.camera.position;
  glm::quat rot = glm::normalize(v.camera.rotation);
  f.right = rot * glm::vec3(1, 0, 0);
  f.up = rot * glm::vec3(0, 1, 0);
  f.forward = rot * glm::vec3(0, 0, 1);
  f.viewProj = projectionMatrix(v.camera, float(x1 - x0) / float(y1 - y0), q.drawDistance) * viewMatrix(v.camera);
  // The end must lie beyond the start, so code that runs with fog on can count on a positive
  // range.
  f.fog = q.fog && v.environment.fogEnd > v.environment.fogStart;
  // A zero direction cannot be normalised; the light then points straight down.
  f.sunDir = glm::length(v.environment.sunDirection) > 0 ? glm::normalize(v.environment.sunDirection)
                                                         : glm::vec3(0, -1, 0);
  drawItems(v, f, q, v.camera.clearSky);
  glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::drawSky(const Frame& f) {
  glEnable(GL_DEPTH_TEST);  // the sky sits on the far plane, behind everything drawn
  // Equality must pass: the cleared depth is the far plane's own value, and a strict comparison
  // would reject the sky there.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  // The camera is inside the dome and sees the back of its faces.
  glDisable(GL_CULL_FACE);
  if (!use(sky_)) return;
  glUniformMatrix4fv(sky_["uViewProj"], 1, GL_FALSE, glm::value_ptr(f.viewProj));
  setVec3(sky_["uCamPos"], f.camPos);
  setVec3(sky_["uSkyTop"], f.env->skyTop);
  setVec3(sky_["uSkyHorizon"], f.env->skyHorizon);
  setVec3(sky_["uSkyBottom"], f.env->skyBottom);
  setVec3(sky_["uSunDir"], f.sunDir);
  setVec3(sky_["uSunColor"], f.env->sunColor);
  glBindVertexArray(skyDome_.vao);
  glDrawElements(GL_TRIANGLES, skyDome_.count, skyDome_.indexType, nullptr);
}

// Uniforms belong to a program, so they are sent again after each switch. GL ignores a location of
// -1, so a variant may lack some of these names.
bool GlRenderer::meshUniforms(Program& p, const Frame& f, const QualityLevel& q) {
  if (!use(p)) return false;
  glUniformMatrix4fv(p["uViewProj"], 1, GL_FALSE, glm::value_ptr(f.viewProj));
  setVec3(p["uCamPos"], f.camPos);
  setVec3(p["uCamRight"], f.right);
  setVec3(p["uCamUp"], f.up);
  setVec3(p["uSunDir"], f.sunDir);
  setVec3(p["uSunColor"], f.env->sunColor);
  setVec3(p["uAmbient"], f.env->ambient);
  setVec3(p["uSkyHorizon"], f.env->skyHorizon);
  setVec3(p["uFogColor"], f.env->fogColor);
  glUniform1f(p["uFogStart"], f.env->fogStart);
  glUniform1f(p["uFogEnd"], f.env->fogEnd);
  glUniform1i(p["uFogOn"], f.fog ? 1 : 0);
  glUniform1f(p["uTime"], f.env->time);
  glUniform1f(p["uWaveAmp"], q.water == WaterDetail::Waves ? 0.35f : 0.f);
  glUniform1i(p["uTex"], 0);
  return true;
}

bool GlRenderer::needsPixelFog(const DrawItem& it, const GlMesh& m, const Frame& f) {
  if (!f.fog) return false;
  const glm::mat3 s(it.model);
  // The longest column of the matrix is the largest scale along an axis: scales of 2, 1 and 3 give
  // 3. Using it for edge and radius errs towards fog per pixel.
  const float scale = std::sqrt(std::max({glm::dot(s[0], s[0]), glm::dot(s[1], s[1]), glm::dot(s[2], s[2])}));
  const float edge = m.longestEdge * scale;
  if (edge <= kVertexFogEdge) return false;
  const float radius = m.bounds.radius * scale;
  const float centre = glm::length(glm::vec3(it.model * glm::vec4(m.bounds.center, 1.f)) - f.camPos);
  // Nearer than the fog's start all over: no pixel of it has fog, and neither has a corner.
  if (centre + radius <= f.env->fogStart) return false;
  // Distance along a face bends least far away: fog from the corners is off by at most about
  // edge^2 / (8 * nearest distance); a quarter of edge^2 / nearest keeps it under 1 % of the range.
  const float nearest = centre - radius;
  // With fog from 250 to 2250 m the limit is 20: an edge of 200 m gives 5 at a nearest distance of
  // 2000 m and keeps fog from the corners, but 25 at 400 m and takes it per pixel. A nearest
  // distance of 0 or less means the camera is inside the bounding sphere, where the estimate does
  // not hold.
  return nearest <= 0.f || edge * edge / (4.f * nearest) > 0.01f * (f.env->fogEnd - f.env->fogStart);
}

// The order of the tests decides: water wins over everything, and fog per pixel wins over the
// two-sided variants. A textured billboard that is transparent and unlit becomes kSpriteQuad on a
// flat quad and program 3 on any other mesh; without a texture it gets 6.
int GlRenderer::programFor(const DrawItem& it, const GlMesh& m, const Frame& f) const {
  if (it.flags & kWater) return 2;
  const bool textured = texture(it.texture) != 0;
  if (!(it.flags & kBillboard) && needsPixelFog(it, m, f)) return textured ? 5 : 4;
  const bool culled = (it.flags & (kDoubleSided | kBillboard)) == 0;  // as drawOne sets it
  if (!textured) return culled ? 0 : 6;
  if (!(it.flags & kBillboard)) return culled ? 1 : 7;
  const bool blendedUnlit = (it.flags & kTransparent) && (it.flags & kUnlit);
  return blendedUnlit && m.flatQuad ? kSpriteQuad : 3;
}

void GlRenderer::drawOne(Program& p, const DrawItem& it, const GlMesh& m) {
  glUniformMatrix4fv(p["uModel"], 1, GL_FALSE, glm::value_ptr(it.model));
  // The inverse transpose keeps normals perpendicular under uneven scale: a model scaled by (2, 1,
  // 1) scales its normals by (0.5, 1, 1). The model must therefore be invertible.
  glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(it.model)));
  glUniformMatrix3fv(p["uNormalMat"], 1, GL_FALSE, glm::value_ptr(nm));
  glUniform4fv(p["uColor"], 1, glm::value_ptr(it.color));
  GLuint tex = texture(it.texture);
  if (tex) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
  }
  glUniform1i(p["uUnlit"], (it.flags & kUnlit) ? 1 : 0);
  glUniform1i(p["uBillboard"], (it.flags & kBillboard) ? 1 : 0);
  if ((it.flags & (kDoubleSided | kBillboard)) != 0) glDisable(GL_CULL_FACE);
  else glEnable(GL_CULL_FACE);
  glBindVertexArray(m.vao);
  glDrawElements(GL_TRIANGLES, m.count, m.indexType, nullptr);
  current_.itemsDrawn++;
}

// Pending holds pointers into v.items and meshes_, which must not change until the last pass has
// drawn.
void GlRenderer::drawItems(const View& v, const Frame& f, const QualityLevel& q, bool sky) {
  struct Pending {
    const DrawItem* item;
    const GlMesh* mesh;
    float distance;
    int program;
  };
  std::vector<Pending> opaque, transparent;
  for (const DrawItem& it : v.items) {
    auto mi = meshes_.find(it.mesh);
    if (mi == meshes_.end()) continue;
    float d = 0;
    if (!itemVisible(it, mi->second.bounds, f.camPos, f.forward, f.viewProj, q.drawDistance, d)) continue;
    ((it.flags & kTransparent) ? transparent : opaque).push_back({&it, &mi->second, d, programFor(it, mi->second, f)});
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glFrontFace(GL_CW);  // see camera_math.h
  glCullFace(GL_BACK);
  // By program, then near to far so hidden fragments fail the depth test before shading;
  // the cutout program goes last as its discard loses early rejection.
  auto rank = [](int program) { return program == 3 ? kSpriteQuad : program; };
  // The resulting order is 0, 1, 2, 4, 5, 6, 7, then 3. kSpriteQuad is given only to transparent
  // items, so it does not turn up here, where it would index past the eight mesh programs.
  std::stable_sort(opaque.begin(), opaque.end(), [&](const Pending& a, const Pending& b) {
    return a.program != b.program ? rank(a.program) < rank(b.program) : a.distance < b.distance;
  });
  int bound = -1;
  bool ready = false;
  for (const Pending& p : opaque) {
    // ready stays false through the whole run of a program that did not build, so its items are
    // skipped.
    if (p.program != bound) ready = meshUniforms(meshPrograms_[bound = p.program], f, q);
    if (ready) drawOne(meshPrograms_[p.program], *p.item, *p.mesh);
    if (ready && (p.program == 4 || p.program == 5)) current_.pixelFog++;
  }
  if (sky) drawSky(f);  // after the opaque pass: only the uncovered pixels are shaded

  // From here on surfaces are tested against the opaque depth but write none, so one blended
  // surface does not hide another behind it.
  glDepthMask(GL_FALSE);
  enableAlphaBlend();
  if (q.shadows == ShadowDetail::Blob && !v.shadows.empty()) drawShadows(v, f);
  drawParticles(v, f, q);

  // Blending needs far to near across all programs, so this list is not grouped by program.
  std::stable_sort(transparent.begin(), transparent.end(),
                   [](const Pending& a, const Pending& b) { return a.distance > b.distance; });
  if (!transparent.empty()) {
    enableAlphaBlend();
    bound = -1;
    for (const Pending& p : transparent) {
      if (p.program == kSpriteQuad) {
        drawSprite(*p.item, *p.mesh, f);
        // The sprite bound the particle program, so the next mesh must bind its own again even if
        // it is the one used before.
        bound = -1;
        continue;
      }
      if (p.program != bound) ready = meshUniforms(meshPrograms_[bound = p.program], f, q);
      if (ready) drawOne(meshPrograms_[p.program], *p.item, *p.mesh);
    }
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
}

bool GlRenderer::quadUniforms(const Frame& f, bool additive, GLuint tex) {
  Program& p = particle_;
  if (!use(p)) return false;
  glUniformMatrix4fv(p["uViewProj"], 1, GL_FALSE, glm::value_ptr(f.viewProj));
  setVec3(p["uCamPos"], f.camPos);
  setVec3(p["uFogColor"], f.env->fogColor);
  glUniform1f(p["uFogStart"], f.env->fogStart);
  glUniform1f(p["uFogEnd"], f.env->fogEnd);
  glUniform1i(p["uFogOn"], f.fog ? 1 : 0);
  glUniform1i(p["uAdditive"], additive ? 1 : 0);
  glUniform1i(p["uHasTex"], tex ? 1 : 0);
  glUniform1i(p["uTex"], 0);
  if (tex) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
  }
  return true;
}

// ax and ay are half the sides: with ax = (1, 0, 0) and ay = (0, 1, 0) the quad is 2 by 2 around
// c. It is stored as two triangles, six vertices without an index buffer.
void GlRenderer::pushQuad(const glm::vec3& c, const glm::vec3& ax, const glm::vec3& ay, const glm::vec4& col) {
  QuadVertex v[4] = {{c - ax - ay, {0, 0}, col}, {c + ax - ay, {1, 0}, col}, {c + ax + ay, {1, 1}, col},
                     {c - ax + ay, {0, 1}, col}};
  for (int i : {0, 1, 2, 0, 2, 3}) quadVerts_.push_back(v[i]);
}

void GlRenderer::flushQuads() {
  if (quadVerts_.empty()) return;
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  // Giving the buffer fresh storage each time spares the driver from waiting for draws that still
  // read the old content.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quadVerts_.size() * sizeof(QuadVertex)), quadVerts_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(quadVerts_.size()));
  quadVerts_.clear();
}

void GlRenderer::drawSprite(const DrawItem& it, const GlMesh& m, const Frame& f) {
  glm::vec3 origin(it.model[3]);
  glm::vec2 scale(glm::length(glm::vec3(it.model[0])), glm::length(glm::vec3(it.model[1])));
  // A quad from (-1, 0) to (1, 2) at scale 3 gets mid (0, 3) and half (3, 3), so it still stands
  // on its origin. Only column lengths are used, so the model's rotation has no effect.
  glm::vec2 mid = (m.quadMin + m.quadMax) * 0.5f * scale, half = (m.quadMax - m.quadMin) * 0.5f * scale;
  glDisable(GL_CULL_FACE);
  pushQuad(origin + f.right * mid.x + f.up * mid.y, f.right * half.x, f.up * half.y, it.color);
  if (quadUniforms(f, false, texture(it.texture))) flushQuads();
  // When the program is unusable nothing was flushed, and the quad would otherwise be drawn with
  // the next batch.
  quadVerts_.clear();
  current_.itemsDrawn++;
}

void GlRenderer::drawShadows(const View& v, const Frame& f) {
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pulls the quads towards the camera in depth so that they do not flicker against the ground
  // they lie on; the small lift below helps as well.
  glPolygonOffset(-1.f, -4.f);
  for (const BlobShadow& s : v.shadows) {
    if (s.radius <= 0 || s.strength <= 0) continue;
    pushQuad(s.position + glm::vec3(0, 0.05f, 0), {s.radius, 0, 0}, {0, 0, s.radius},
             {0, 0, 0, std::clamp(s.strength, 0.f, 1.f)});
    current_.shadows++;
  }
  // The shadows share one texture-free state, so they go out in a single draw.
  if (quadUniforms(f, false, 0)) flushQuads();
  quadVerts_.clear();
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderer::drawParticles(const View& v, const Frame& f, const QualityLevel& q) {
  glDisable(GL_CULL_FACE);
  for (const ParticleBatch& b : v.particles) {
    // Runs before any quad is pushed, so skipping a batch leaves nothing behind in quadVerts_.
    if (b.particles.empty() || !quadUniforms(f, b.additive, texture(b.texture))) continue;
    // Adds the particle's light to what is there, a sum that does not depend on drawing order.
    if (b.additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else enableAlphaBlend();
    for (size_t i = 0; i < b.particles.size(); ++i) {
      if (!keepParticle(int(i), q.particleDensity)) continue;
      const Particle& p = b.particles[i];
      float h = p.size * 0.5f;
      pushQuad(p.position, f.right * h, f.up * h, p.color);
      current_.particles++;
    }
    flushQuads();
  }
  // The last batch may have been additive; the transparent items need ordinary blending.
  enableAlphaBlend();
}

}  // namespace gp::render::gl
