// Meshes, textures and shader programs on the GPU.
#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>

#include "engine/render/gl_internal.h"
#include "engine/render/shader.h"

namespace gp::render::gl {

namespace {

// Turns meshes, images and shader sources into GL objects and hands out ids that count up from 1,
// so that 0 can mean failure. uploadMesh fills in missing normals, colours and uvs, packs the
// vertices and records the facts by which the scene pass picks a program. uploadTexture and
// uploadFontAtlas check sizes and leave the GL work to addTexture. Programs are built through
// compile, which use calls before each bind. Uploads, destructions and builds all call
// noteHeapWork, so the following frames trim the heap.
std::uint32_t packNormal(glm::vec3 n) {
  // Ten-bit two's complement: 1 becomes 511, and -1 becomes -511, whose low ten bits are 0x201.
  // The mask keeps a negative component's sign bits out of its neighbours.
  auto s10 = [](float v) { return std::uint32_t(int(std::lround(std::clamp(v, -1.f, 1.f) * 511.f)) & 0x3ff); };
  return s10(n.x) | s10(n.y) << 10 | s10(n.z) << 20;
}
// The clamp comes first because a value above 1 would not fit the byte; 0.2 becomes 51.
glm::u8vec4 packColor(const glm::vec4& c) { return glm::u8vec4(glm::round(glm::clamp(c, 0.f, 1.f) * 255.f)); }

// Writes lo and hi even when it answers false, so quadMin and quadMax mean something only while
// flatQuad is set.
bool isFlatQuad(const MeshData& m, glm::vec2& lo, glm::vec2& hi) {
  if (m.positions.size() != 4 || m.indices.size() != 6 || m.uvs.size() != 4) return false;
  lo = hi = glm::vec2(m.positions[0]);
  for (const glm::vec3& p : m.positions) {
    if (p.z != 0.f) return false;
    lo = glm::min(lo, glm::vec2(p));
    hi = glm::max(hi, glm::vec2(p));
  }
  for (const glm::vec4& c : m.colors)
    if (c != glm::vec4(1.f)) return false;
  for (size_t i = 0; i < 4; ++i) {
    // Each vertex must sit exactly on a corner of the bounds and carry that corner's uv: in a quad
    // from (-1, 0) to (1, 2), the vertex (1, 2) maps to (1, 1) and needs uv (1, 1). The small
    // minimum avoids dividing by zero on a quad without width or height, which the last line
    // rejects.
    glm::vec2 corner = (glm::vec2(m.positions[i]) - lo) / glm::max(hi - lo, glm::vec2(1e-6f));
    if (corner != glm::round(corner) || glm::distance(corner, m.uvs[i]) > 1e-4f) return false;
  }
  return hi.x > lo.x && hi.y > lo.y;
}

// In mesh units, before any model scale; needsPixelFog applies that.
float longestEdge(const MeshData& m) {
  float longest = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const glm::vec3 &a = m.positions[m.indices[i]], &b = m.positions[m.indices[i + 1]], &c = m.positions[m.indices[i + 2]];
    longest = std::max({longest, glm::distance(a, b), glm::distance(b, c), glm::distance(c, a)});
  }
  return longest;
}

}  // namespace

// A mesh that fails validation returns 0 before any GL object is made.
MeshId GlRenderer::uploadMesh(const MeshData& m) {
  if (std::string why = validateMesh(m); !why.empty()) {
    fail(why);
    return 0;
  }
  std::vector<glm::vec3> normals = m.normals;
  if (normals.empty()) normals = computeNormals(m);
  std::vector<MeshVertex> verts(m.positions.size());
  for (size_t i = 0; i < verts.size(); ++i)
    verts[i] = {m.positions[i], packNormal(normals[i]), packColor(m.colors.empty() ? glm::vec4(1.f) : m.colors[i]),
                m.uvs.empty() ? glm::vec2(0.f) : m.uvs[i]};
  GlMesh g;
  g.bounds = meshBounds(m);
  g.flatQuad = isFlatQuad(m, g.quadMin, g.quadMax);
  g.longestEdge = longestEdge(m);
  g.count = GLsizei(m.indices.size());
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(MeshVertex)), verts.data(), GL_STATIC_DRAW);
  // The vertex array records the index buffer binding, so this must happen while g.vao is bound,
  // and g.vao is unbound below before anything else can change it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  // With 65536 vertices the highest index is 65535, the last that fits 16 bits.
  if (verts.size() <= 65536) {
    std::vector<std::uint16_t> shorts(m.indices.begin(), m.indices.end());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(shorts.size() * 2), shorts.data(), GL_STATIC_DRAW);
    g.indexType = GL_UNSIGNED_SHORT;
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * 4), m.indices.data(), GL_STATIC_DRAW);
  }
  attrib(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, pos));
  // The packed type must be declared with four components; the normal fills three and the top two
  // bits stay 0.
  attrib(1, 4, sizeof(MeshVertex), offsetof(MeshVertex, normal), GL_INT_2_10_10_10_REV);
  attrib(2, 4, sizeof(MeshVertex), offsetof(MeshVertex, color), GL_UNSIGNED_BYTE);
  attrib(3, 2, sizeof(MeshVertex), offsetof(MeshVertex, uv));
  glBindVertexArray(0);
  MeshId id = nextMesh_++;
  meshes_[id] = g;
  noteHeapWork();
  return id;
}

void GlRenderer::destroyMesh(MeshId id) {
  auto it = meshes_.find(id);
  if (it == meshes_.end()) return;
  freeMesh(it->second);
  meshes_.erase(it);
  noteHeapWork();
}

TextureId GlRenderer::uploadTexture(const Image& img, const TextureOptions& o) {
  if (img.width <= 0 || img.height <= 0 || img.rgba.size() != size_t(img.width) * img.height * 4) {
    fail("texture image is empty or its size does not match its pixels");
    return 0;
  }
  const TextureId id = addTexture(img.width, img.height, 4, img.rgba.data(), o);
  // A repeating texture shows copies beyond 0..1, so the bounds of a single copy would not tell
  // where it shows.
  if (id && !o.repeat) {
    const TextureShape shape = TextureShape::of(img);
    if (shape.trims()) shapes_[id] = shape;
  }
  return id;
}

GlRenderer::TextureShape GlRenderer::TextureShape::of(const Image& img) {
  const int w = img.width, h = img.height;
  auto clear = [&](int x, int y) { return img.rgba[(size_t(y) * w + x) * 4 + 3] == 0; };
  int x0 = w, y0 = h, x1 = 0, y1 = 0;  // rows from the top, ends exclusive
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (!clear(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x + 1), y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
  TextureShape s;
  s.size = {w, h};
  if (x1 <= x0) return s;  // clear all over: empty bounds, nothing to draw
  // Flips to rows counted from the bottom: in an 8x8 image with alpha in columns 2 to 5 and rows 1
  // to 3 from the top, y1 is 4 and the bounds are x 2, y 4, width 4, height 3.
  s.bounds = {float(x0), float(h - y1), float(x1 - x0), float(y1 - y0)};
  // The clear square round the middle, grown a texel a side while its new border is clear.
  const int cx = w / 2, cy = h / 2;
  int k = 0;
  // Tests only the outline of the square reaching r texels from the middle, since the smaller
  // squares inside it have passed already. The range check comes first and keeps every lookup
  // within the image.
  auto borderClear = [&](int r) {
    if (cx - r < 0 || cy - r < 0 || cx + r > w || cy + r > h) return false;
    for (int i = cx - r; i < cx + r; ++i)
      if (!clear(i, cy - r) || !clear(i, cy + r - 1)) return false;
    for (int j = cy - r; j < cy + r; ++j)
      if (!clear(cx - r, j) || !clear(cx + r - 1, j)) return false;
    return true;
  };
  while (borderClear(k + 1)) ++k;
  // In an 8x8 image with k = 2 the hole starts at (2, 2) and measures 4x4.
  if (k > 0) s.hole = {float(cx - k), float(h - (cy + k)), float(2 * k), float(2 * k)};
  return s;
}

void GlRenderer::destroyTexture(TextureId id) {
  auto it = textures_.find(id);
  // The font and white textures stay for the renderer's lifetime, as the UI draws with them.
  if (it == textures_.end() || id == fontTex_ || id == whiteTex_) return;
  glDeleteTextures(1, &it->second);
  textures_.erase(it);
  shapes_.erase(id);
  noteHeapWork();
}

TextureId GlRenderer::uploadFontAtlas(const std::vector<std::uint8_t>& atlas) {
  if (atlas.size() != size_t(Font::atlasWidth()) * Font::atlasHeight() * 2) {
    fail("the font's atlas pixels are gone (uploaded already by another renderer, or a font for measuring only?)");
    return 0;
  }
  return addTexture(Font::atlasWidth(), Font::atlasHeight(), 2, atlas.data(), TextureOptions{false, false, false});
}

TextureId GlRenderer::addTexture(int w, int h, int bytes, const std::uint8_t* pixels, const TextureOptions& o) {
  // Image rows run top to bottom; GL's first row is v = 0, the bottom.
  Image level{w, h, {}};
  size_t row = size_t(w) * bytes;
  level.rgba.resize(row * h);
  for (int y = 0; y < h; ++y) std::copy_n(pixels + size_t(h - 1 - y) * row, row, &level.rgba[size_t(y) * row]);
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  // Rows are tightly packed, while GL assumes by default that each starts on a multiple of four
  // bytes: a two-byte row of 5 pixels takes 10 bytes and would be read as 12.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  GLint wrap = o.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  GLint mag = o.nearest ? GL_NEAREST : GL_LINEAR;
  // Mipmaps are filtered here rather than by glGenerateMipmap, which a software rasteriser runs
  // as draws through shaders it must first compile.
  bool mips = o.mipmaps && bytes == 4;
  // The filter may ask for mipmaps only when the chain is uploaded; otherwise the texture is
  // incomplete and does not sample.
  GLint min = mips ? (o.nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR) : mag;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  for (int lod = 0;; ++lod) {
    if (bytes == 1)
      glTexImage2D(GL_TEXTURE_2D, lod, GL_R8, level.width, level.height, 0, GL_RED, GL_UNSIGNED_BYTE, level.rgba.data());
    else if (bytes == 2)
      glTexImage2D(GL_TEXTURE_2D, lod, GL_RG8, level.width, level.height, 0, GL_RG, GL_UNSIGNED_BYTE, level.rgba.data());
    else
      glTexImage2D(GL_TEXTURE_2D, lod, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   level.rgba.data());
    // A complete chain runs down to 1x1, so an 8x8 image gets levels 0 to 3.
    if (!mips || (level.width == 1 && level.height == 1)) break;
    level = halfSize(level);
  }
  TextureId id = nextTex_++;
  textures_[id] = t;
  noteHeapWork();
  return id;
}

// The attribute pointers remember vbo, so later uploads into the same buffer need no new setup.
void GlRenderer::makeStream(GLuint& vao, GLuint& vbo, bool world) {
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  if (world) {
    attrib(0, 3, sizeof(QuadVertex), offsetof(QuadVertex, pos));
    attrib(1, 2, sizeof(QuadVertex), offsetof(QuadVertex, uv));
    attrib(2, 4, sizeof(QuadVertex), offsetof(QuadVertex, color));
  } else {
    attrib(0, 2, sizeof(UiVertex), offsetof(UiVertex, pos));
    attrib(1, 2, sizeof(UiVertex), offsetof(UiVertex, uv));
    attrib(2, 4, sizeof(UiVertex), offsetof(UiVertex, color));
    attrib(3, 4, sizeof(UiVertex), offsetof(UiVertex, outline), GL_UNSIGNED_BYTE);
    attrib(4, 2, sizeof(UiVertex), offsetof(UiVertex, ring));
  }
  glBindVertexArray(0);
}

std::vector<glm::vec3> GlRenderer::computeNormals(const MeshData& m) {
  std::vector<glm::vec3> n(m.positions.size(), glm::vec3(0.f));
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const glm::vec3 &a = m.positions[m.indices[i]], &b = m.positions[m.indices[i + 1]],
                    &c = m.positions[m.indices[i + 2]];
    // The cross product's length is twice the triangle's area, so larger faces weigh more in the
    // normal of a shared vertex.
    glm::vec3 fn = glm::cross(b - a, c - a);
    for (int k = 0; k < 3; ++k) n[m.indices[i + k]] += fn;
  }
  // A vertex without triangles, or whose faces cancel out, gets an upward normal instead of a
  // division by zero.
  for (auto& v : n) v = glm::length(v) > 0 ? glm::normalize(v) : glm::vec3(0, 1, 0);
  return n;
}

// The names in m are not reset, so the caller must drop the mesh afterwards.
void GlRenderer::freeMesh(GlMesh& m) {
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ibo);
}

bool GlRenderer::compile(Program& p) {
  if (p.id || p.failed) return p.id != 0;
  std::string err;
  noteHeapWork();
  p.id = buildProgram(p.vs, p.fs, p.name, err);
  if (!p.id) {
    p.failed = true;
    // Keeps the first failure; later ones are only reported.
    if (broken_.empty()) broken_ = err;
    fail(err);
    return false;
  }
  // The sources are not read again, because a set id returns at the top.
  p.vs.clear();
  p.fs.clear();
  releaseCompiler();
  return true;
}

// On false no program was bound, and the caller must skip its draw.
bool GlRenderer::use(Program& p) {
  if (!compile(p)) return false;
  glUseProgram(p.id);
  return true;
}

}  // namespace gp::render::gl
