// The scene buffer the 3D views draw into, and its resolve onto the window.
#include <string>

#include <epoxy/gl.h>

#include "engine/render/gl_internal.h"

namespace gp::render::gl {

// Keeps an offscreen framebuffer at scene size and copies its colour to the window's framebuffer.
// ensureTargets rebuilds it only when the size, sample count or filter changes, and resolve picks
// the route out. Without multisampling the colour is a texture drawn as a quad; with it, a blit
// goes straight to the window when the sizes match, or through a second, single-sample buffer when
// they differ. The resolved_ flag makes repeated resolve calls do nothing.
void GlRenderer::freeTargets() {
  // GL ignores zero names in these deletes, so a partly built set, or none at all, can be freed
  // the same way.
  GLuint fbos[] = {sceneFbo_, resolveFbo_}, rbs[] = {sceneColor_, sceneDepth_, resolveColor_};
  glDeleteFramebuffers(2, fbos);
  glDeleteRenderbuffers(3, rbs);
  glDeleteTextures(1, &sceneTex_);
  sceneFbo_ = resolveFbo_ = sceneColor_ = sceneDepth_ = resolveColor_ = sceneTex_ = 0;
  targetW_ = targetH_ = targetSamples_ = -1;
}

void GlRenderer::ensureTargets() {
  // The filter is stored in the texture, so crossing 0.5 forces a rebuild even at an unchanged
  // size: 0.5 gives nearest, 0.75 linear.
  bool nearest = quality(quality_).renderScale <= 0.5f;
  if (sceneFbo_ && targetW_ == sceneW_ && targetH_ == sceneH_ && targetSamples_ == samples_ &&
      targetNearest_ == nearest)
    return;
  freeTargets();
  glGenFramebuffers(1, &sceneFbo_);
  glGenRenderbuffers(1, &sceneDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  // Zero samples gives ordinary single-sample storage, so one call serves both branches. Depth and
  // colour must agree on the sample count or the framebuffer is incomplete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, sceneW_, sceneH_);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  if (samples_ == 0) {  // a texture, drawn onto the window by the blit shader
    glGenTextures(1, &sceneTex_);
    glBindTexture(GL_TEXTURE_2D, sceneTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sceneW_, sceneH_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLint filter = quality(quality_).renderScale > 0.5f ? GL_LINEAR : GL_NEAREST;
    // The default minifying filter expects mipmaps; with only level 0 present the texture would be
    // incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTex_, 0);
  } else {
    glGenRenderbuffers(1, &sceneColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, sceneW_, sceneH_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
  }
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // GL refuses to scale while resolving samples. A 960x540 scene with 4 samples on a 1920x1080
  // window therefore needs this extra buffer, while a scene of window size does not.
  if (ok && samples_ > 0 && (sceneW_ != frameW_ || sceneH_ != frameH_)) {
    glGenFramebuffers(1, &resolveFbo_);
    glGenRenderbuffers(1, &resolveColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, sceneW_, sceneH_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
    ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  if (!ok) {
    fail("scene buffer incomplete at " + std::to_string(sceneW_) + "x" + std::to_string(sceneH_) +
         "; drawing straight to the window");
    // Deleting the bound framebuffer puts the binding back to the window. With useTarget_ off and
    // the scene at frame size, resolve then has nothing to copy.
    freeTargets();
    useTarget_ = false;
    sceneW_ = frameW_;
    sceneH_ = frameH_;
    return;
  }
  targetW_ = sceneW_;
  targetH_ = sceneH_;
  targetSamples_ = samples_;
  targetNearest_ = nearest;
}

void GlRenderer::resolve() {
  if (resolved_) return;
  resolved_ = true;
  if (!useTarget_) return;
  // Scissoring also cuts clears and blits, so a rectangle left on would limit the copy to part of
  // the window.
  glDisable(GL_SCISSOR_TEST);
  if (current_.views == 0) {  // nothing was drawn into the scene buffer: no copy to make
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frameW_, frameH_);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    return;
  }
  GLuint src = sceneFbo_;
  if (resolveFbo_) {
    // First step at equal size: the samples are merged here, and the scaling is left to the later
    // blit from src.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, sceneW_, sceneH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    src = resolveFbo_;
  }
  bool scaled = sceneW_ != frameW_ || sceneH_ != frameH_;
  if (sceneTex_) {  // a textured quad: cheaper than a scaling blit on software GL
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frameW_, frameH_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    if (!use(blit_)) return;
    glUniform1i(blit_["uTex"], 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneTex_);
    // Core profile GL needs a vertex array object bound for any draw, even when no vertex buffer
    // is set up.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    return;
  }
  // Half resolution and below doubles pixels: crisp and cheap.
  bool linearUpscale = scaled && quality(quality_).renderScale > 0.5f;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, src);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // A multisampled source gets here only at window size, where nearest is a plain 1:1 resolve.
  // Otherwise src is already single-sample and may be stretched.
  glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, frameW_, frameH_, GL_COLOR_BUFFER_BIT,
                    linearUpscale ? GL_LINEAR : GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace gp::render::gl
