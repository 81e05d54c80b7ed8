// Low-poly content built from a few convex parts. Every face is oriented so its formula normal
// (b-a)x(c-a) points away from the centre of the part it belongs to.
#include "engine/render/meshgen.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>

namespace gp::render {
namespace {

// Builds the game's meshes from numbers alone: terrain, runway surfaces, aircraft, buildings and
// markers. The solid shapes go through box, tapered, cylinder and quad down to tri, which fixes
// the winding against an inside point and appends three vertices of its own, so these shapes are
// flat shaded. Planes, terrain and the sprite bypass tri: they share vertices and wind their
// indices by hand. Positions, normals, colours and uvs must grow together, because one index
// addresses all four. No state survives a call and the variation comes from hash, so equal
// arguments give equal meshes.
constexpr float kPi = 3.14159265358979f;

// Adds one flat triangle facing away from `inside`.
void tri(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec4& col, const glm::vec3& inside) {
  // The cross product serves twice: its direction tells which way the face looks, and its length,
  // twice the triangle's area, tells whether there is a face at all.
  glm::vec3 n = glm::cross(b - a, c - a);
  // The vector from `inside` to the triangle's centroid is the wanted outward direction. Callers
  // may therefore pass corners in either order, but `inside` must lie clearly off the triangle's
  // plane: at a dot product of exactly 0 the given order stays.
  if (glm::dot(n, (a + b + c) / 3.f - inside) < 0) {
    std::swap(b, c);
    n = -n;
  }
  float len = glm::length(n);
  // Collapsed triangles are dropped here, before the division that would turn their normal into
  // NaN. Callers rely on it, for example where a radius of 0 makes two corners coincide.
  if (len <= 1e-12f) return;
  n /= len;
  // The index of the first new vertex has to be read before the loop grows the array.
  auto base = std::uint32_t(m.positions.size());
  for (const glm::vec3& p : {a, b, c}) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.colors.push_back(col);
    m.uvs.push_back(glm::vec2(0.f));
  }
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}
// The corners must follow the outline, since the cut runs from a to c; a crossed order would give
// two overlapping triangles. The halves are oriented separately, so either direction round the
// outline will do.
void quad(MeshData& m, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
          const glm::vec4& col, const glm::vec3& inside) {
  tri(m, a, b, c, col, inside);
  tri(m, a, c, d, col, inside);
}

// Convex hexahedron between a back rectangle (z0) and a front rectangle (z1).
void tapered(MeshData& m, float z0, float z1, glm::vec2 half0, glm::vec2 half1, glm::vec2 off0, glm::vec2 off1,
             const glm::vec4& col) {
  // Corner i of the back and corner i of the front have the same signs in sx and sy, which go once
  // round the rectangle. That pairing lets the side faces below join edge i to i + 1 on both ends
  // without twisting.
  glm::vec3 b[4], f[4];
  const float sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
  for (int i = 0; i < 4; ++i) {
    b[i] = {off0.x + sx[i] * half0.x, off0.y + sy[i] * half0.y, z0};
    f[i] = {off1.x + sx[i] * half1.x, off1.y + sy[i] * half1.y, z1};
  }
  glm::vec3 c(0.f);
  // The mean of the eight corners lies inside the hexahedron, which makes it a valid inside point
  // for all six faces, also when the two ends are shifted against each other by off0 and off1.
  for (int i = 0; i < 4; ++i) c += (b[i] + f[i]) / 8.f;
  quad(m, b[0], b[1], b[2], b[3], col, c);
  quad(m, f[0], f[1], f[2], f[3], col, c);
  for (int i = 0; i < 4; ++i) quad(m, b[i], b[(i + 1) % 4], f[(i + 1) % 4], f[i], col, c);
}

// `size` is the full extent, halved here because tapered takes half sizes. A box of size 2 at z =
// 5 runs from z = 4 to z = 6.
void box(MeshData& m, const glm::vec3& center, const glm::vec3& size, const glm::vec4& col) {
  glm::vec3 h = size * 0.5f;
  tapered(m, center.z - h.z, center.z + h.z, {h.x, h.y}, {h.x, h.y}, {center.x, center.y}, {center.x, center.y},
          col);
}

// Closed cylinder (or cone when r1 = 0) from p0 to p1.
void cylinder(MeshData& m, const glm::vec3& p0, const glm::vec3& p1, float r0, float r1, int seg, const glm::vec4& col) {
  // p0 and p1 must differ: a zero axis cannot be normalised and would spread NaN through all the
  // vertices.
  glm::vec3 axis = glm::normalize(p1 - p0);
  // u needs a helper direction that is not parallel to the axis. For an upright axis (0, 1, 0) the
  // cross product with y would be zero, so from 0.9 upward x takes over.
  glm::vec3 u = std::abs(axis.y) < 0.9f ? glm::normalize(glm::cross(axis, glm::vec3(0, 1, 0)))
                                        : glm::normalize(glm::cross(axis, glm::vec3(1, 0, 0)));
  glm::vec3 v = glm::cross(axis, u);
  glm::vec3 mid = (p0 + p1) * 0.5f;
  for (int i = 0; i < seg; ++i) {
    float a0 = 2 * kPi * i / seg, a1 = 2 * kPi * (i + 1) / seg;
    glm::vec3 d0 = u * std::cos(a0) + v * std::sin(a0), d1 = u * std::cos(a1) + v * std::sin(a1);
    glm::vec3 q0 = p0 + d0 * r0, q1 = p0 + d1 * r0, q2 = p1 + d1 * r1, q3 = p1 + d0 * r1;
    glm::vec3 inside = mid;  // outward is away from the axis
    glm::vec3 sideMid = (q0 + q1 + q2 + q3) / 4.f;
    // The side's midpoint is projected onto the axis, so the outward test is purely radial. With
    // one fixed centre, a steeply tapering side could be judged by its position along the axis
    // instead.
    inside = p0 + axis * glm::dot(sideMid - p0, axis);
    if (r1 > 0) quad(m, q0, q1, q2, q3, col, inside);
    else tri(m, q0, q1, p1, col, inside);
    // The caps do use the cylinder's middle, which lies behind both of them. A cone has no cap at
    // p1, and with r0 = 0 the cap at p0 has no area and tri drops it.
    tri(m, p0, q0, q1, col, mid);
    if (r1 > 0) tri(m, p1, q3, q2, col, mid);
  }
}

// Opaque colour: alpha is fixed at 1.
glm::vec4 rgb(float r, float g, float b) { return {r, g, b, 1.f}; }

// Deterministic value noise.
float hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  // The arithmetic is unsigned on purpose: the products overflow, and wrapping is well defined
  // only for unsigned types.
  std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // Keeps 24 bits, which a float holds exactly, and scales them to 0..1 with both ends included.
  return float((h ^ (h >> 16)) & 0xFFFFFF) / float(0xFFFFFF);
}
// Blends the hashes of the four surrounding lattice points, so the result stays in 0..1 and is
// continuous across cells.
float noise(float x, float y, std::uint32_t seed) {
  float fx = std::floor(x), fy = std::floor(y);
  // The offset keeps lattice indices positive for coordinates above -100000. For x = -0.25, fx is
  // -1, ix is 99999 and tx is 0.75.
  auto ix = std::uint32_t(int(fx) + 100000), iy = std::uint32_t(int(fy) + 100000);
  float tx = x - fx, ty = y - fy;
  // Smoothstep has zero slope at 0 and 1, which hides the lattice lines that plain linear blending
  // would show as creases; 0.75 becomes 0.84375.
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  float a = hash(ix, iy, seed), b = hash(ix + 1, iy, seed), c = hash(ix, iy + 1, seed), d = hash(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

}  // namespace

// `part` must not be the same object as `into`, because the loop reads its size while `into`
// grows. Index order is copied as it is, so a mirroring `t` would leave the winding at odds with
// the normals.
void appendMesh(MeshData& into, const MeshData& part, const glm::mat4& t) {
  auto base = std::uint32_t(into.positions.size());
  // The inverse transpose keeps normals perpendicular to their faces under uneven scaling, where
  // `t` itself would tilt them. It requires `t` to be invertible.
  glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(t)));
  for (size_t i = 0; i < part.positions.size(); ++i) {
    into.positions.push_back(glm::vec3(t * glm::vec4(part.positions[i], 1.f)));
    // Missing attributes get a default (normal up, white, uv zero) so the arrays of `into` stay
    // equally long. An array that is present must cover all of the part's positions.
    into.normals.push_back(part.normals.empty() ? glm::vec3(0, 1, 0) : glm::normalize(nm * part.normals[i]));
    into.colors.push_back(part.colors.empty() ? glm::vec4(1.f) : part.colors[i]);
    into.uvs.push_back(part.uvs.empty() ? glm::vec2(0.f) : part.uvs[i]);
  }
  // The part's indices count from its own first vertex, hence the shift by `base`.
  for (std::uint32_t i : part.indices) into.indices.push_back(base + i);
}

int triangleCount(const MeshData& m) { return int(m.indices.size() / 3); }

MeshData makeBox(const glm::vec3& size, const glm::vec4& color) {
  MeshData m;
  box(m, glm::vec3(0.f), size, color);
  return m;
}

MeshData makePlane(float width, float depth, int div, const glm::vec4& color) {
  MeshData m;
  // Guards the divisions by div below; zero or a negative count gives a single cell.
  div = std::max(div, 1);
  for (int z = 0; z <= div; ++z)
    for (int x = 0; x <= div; ++x) {
      // u and v run from 0 to 1 inclusive, so div cells need div + 1 vertices a side, and
      // subtracting 0.5 centres the plane on the origin.
      float u = float(x) / div, v = float(z) / div;
      m.positions.push_back({(u - 0.5f) * width, 0.f, (v - 0.5f) * depth});
      m.normals.push_back({0, 1, 0});
      m.colors.push_back(color);
      m.uvs.push_back({u, v});
    }
  for (int z = 0; z < div; ++z)
    for (int x = 0; x < div; ++x) {
      // A row holds div + 1 vertices. With div = 2, the vertex at x = 1, z = 1 has index 4, its
      // right neighbour 5 and the one in the next row 7.
      std::uint32_t i = z * (div + 1) + x, r = i + 1, up = i + div + 1, ur = up + 1;
      // (b-a)x(c-a) must point +y: with x right and z forward that is a -> up -> r.
      m.indices.insert(m.indices.end(), {i, up, r, r, up, ur});
    }
  return m;
}

MeshData makeSphere(float radius, int seg, int rings, const glm::vec4& color) {
  MeshData m;
  // Fewer than 3 segments or 2 rings would enclose no volume.
  seg = std::max(seg, 3);
  rings = std::max(rings, 2);
  auto at = [&](int s, int r) {
    float th = kPi * r / rings, ph = 2 * kPi * s / seg;
    return glm::vec3(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)) * radius;
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < seg; ++s) {
      glm::vec3 a = at(s, r), b = at(s + 1, r), c = at(s + 1, r + 1), d = at(s, r + 1);
      // At the poles one edge of the cell shrinks to a point, so the first ring leaves out this
      // triangle and the last ring the other one. Skipping by ring number does not depend on
      // rounding: sin of the float pi is not exactly 0. With 8 segments and 4 rings that leaves 8
      // * 2 * 3 = 48 triangles.
      if (r > 0) tri(m, a, b, c, color, glm::vec3(0.f));
      if (r < rings - 1) tri(m, a, c, d, color, glm::vec3(0.f));
    }
  return m;
}

MeshData makeCylinder(float radius, float height, int seg, const glm::vec4& color) {
  MeshData m;
  // Stands on y = 0 and rises to `height`, unlike makeBox and makeSphere, which are centred on the
  // origin. The height must not be 0, as cylinder normalises the axis.
  cylinder(m, {0, 0, 0}, {0, height, 0}, radius, radius, std::max(seg, 3), color);
  return m;
}

MeshData makeQuadSprite(float w, float h, const glm::vec4& color) {
  MeshData m;
  m.positions = {{-w / 2, -h / 2, 0}, {w / 2, -h / 2, 0}, {w / 2, h / 2, 0}, {-w / 2, h / 2, 0}};
  m.normals.assign(4, {0, 0, -1});
  m.colors.assign(4, color);
  m.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  m.indices = {0, 2, 1, 0, 3, 2};  // faces -z, toward a camera behind it
  return m;
}

namespace {
// Samples x0..x1, z0..z1 (inclusive, every `step`, the last row and column always kept) of the
// grid; normals come from the whole grid so neighbouring patches meet without seams.
// One terrain sample as a vertex: position, normal from the neighbouring samples, palette colour.
void terrainVertex(MeshData& m, const std::vector<float>& h, int nx, int nz, float cell, int x, int z,
                   const TerrainColors& tc) {
  // Centres the whole grid on the origin, not the chunk, so chunks need no further placing. With
  // nx = 5 and cell = 10, x runs from -20 to 20.
  float ox = -(nx - 1) * cell * 0.5f, oz = -(nz - 1) * cell * 0.5f;
  // Heights are stored row by row, x fastest. The clamp lets the normal below ask for neighbours
  // outside the grid, which then repeat the border sample.
  auto H = [&](int sx, int sz) { return h[size_t(std::clamp(sz, 0, nz - 1)) * nx + std::clamp(sx, 0, nx - 1)]; };
  float y = H(x, z);
  m.positions.push_back({ox + x * cell, y, oz + z * cell});
  // The normal comes from the height differences across the vertex and leans toward lower ground.
  // The neighbours are one sample away whatever the patch's step, so a vertex has the same normal
  // at all levels of detail.
  m.normals.push_back(glm::normalize(glm::vec3(H(x - 1, z) - H(x + 1, z), 2 * cell, H(x, z - 1) - H(x, z + 1))));
  // The first band whose top lies above y wins, so the tops must ascend; a height equal to a top
  // belongs to the next band.
  glm::vec4 c = y < tc.sandTop ? tc.sand : y < tc.grassTop ? tc.grass : y < tc.rockTop ? tc.rock : tc.snow;
  if (tc.patchCells > 0 && y >= tc.sandTop && y < tc.grassTop) {
    // Integer division gives a whole block of samples the same hash and so the same field colour.
    // With patchCells = 3, samples 0 to 2 share one. Using grid coordinates keeps the pattern
    // unbroken across chunks.
    float pick = hash(std::uint32_t(x / tc.patchCells), std::uint32_t(z / tc.patchCells), 3u);
    c = pick < 0.34f ? tc.grass : pick < 0.67f ? tc.field1 : tc.field2;
  }
  float shade = 0.92f + 0.08f * hash(std::uint32_t(x), std::uint32_t(z), 7u);  // breaks up flat areas
  m.colors.push_back(glm::vec4(glm::vec3(c) * shade, 1.f));
  // The uvs span the whole grid, not the chunk. The divisors are why gridOk demands at least two
  // samples each way.
  m.uvs.push_back({float(x) / (nx - 1), float(z) / (nz - 1)});
}

// A chunk whose inside keeps every `coarse`-th sample and whose border keeps every `step`-th, the
// samples a neighbour at full detail has there: the chunks meet without a crack at any mix of
// details. A cell on the border is a fan around its centre sample through the border's samples.
// The chunk's sides must be multiples of `coarse`, an even multiple of `step`.
MeshData coarseTerrainPatch(const std::vector<float>& h, int nx, int nz, float cell, int x0, int z0, int x1, int z1,
                            int step, int coarse, const TerrainColors& tc) {
  MeshData m;
  // Finds the vertex already made for a grid sample, so triangles of neighbouring cells share it.
  std::unordered_map<std::uint64_t, std::uint32_t> index;
  auto vertex = [&](int x, int z) {
    // x fills the upper 32 bits of the key and z the lower, so no two samples collide. The
    // position count is the index the new vertex will get, so it has to be passed before
    // terrainVertex appends.
    auto [it, added] = index.try_emplace(std::uint64_t(std::uint32_t(x)) << 32 | std::uint32_t(z),
                                         std::uint32_t(m.positions.size()));
    if (added) terrainVertex(m, h, nx, nz, cell, x, z, tc);
    return it->second;
  };
  // Wound as the full-detail triangles (x, z) (x, z+1) (x+1, z) are.
  auto triangle = [&](glm::ivec2 a, glm::ivec2 b, glm::ivec2 c) {
    // The turn direction in the x-z plane is positive for triangles that would face down. For
    // (0,0) (0,1) (1,0) it is 0 * 0 - 1 * 1 = -1, which is kept.
    if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) > 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {vertex(a.x, a.y), vertex(b.x, b.y), vertex(c.x, c.y)});
  };
  for (int z = z0; z < z1; z += coarse)
    for (int x = x0; x < x1; x += coarse) {
      const int xb = x + coarse, zb = z + coarse;
      const bool south = z == z0, east = xb == x1, north = zb == z1, west = x == x0;
      // Inner cells touch only coarse neighbours, so two triangles without extra vertices are
      // enough.
      if (!(south || east || north || west)) {
        triangle({x, z}, {x, zb}, {xb, z});
        triangle({xb, z}, {x, zb}, {xb, zb});
        continue;
      }
      // The cell's outline, one side after the other, split at every step-th sample on the border.
      std::vector<glm::ivec2> ring;
      auto side = [&](glm::ivec2 from, glm::ivec2 dir, bool border) {
        // A side leaves out its end point, because the next side begins there. With step 1 and
        // coarse 4, a corner cell gets 4 + 1 + 1 + 4 = 10 outline points and therefore 10
        // triangles.
        for (int i = 0; i < coarse; i += border ? step : coarse) ring.push_back(from + dir * i);
      };
      side({x, z}, {1, 0}, south);
      side({xb, z}, {0, 1}, east);
      side({xb, zb}, {-1, 0}, north);
      side({x, zb}, {0, -1}, west);
      // The centre has to be a real sample on the step grid, which is why `coarse` must be an even
      // multiple of `step`.
      const glm::ivec2 centre(x + coarse / 2, z + coarse / 2);
      // The modulo joins the last outline point to the first and closes the fan.
      for (size_t i = 0; i < ring.size(); ++i) triangle(centre, ring[i], ring[(i + 1) % ring.size()]);
    }
  return m;
}

MeshData terrainPatch(const std::vector<float>& h, int nx, int nz, float cell, int x0, int z0, int x1, int z1,
                      int step, const TerrainColors& tc) {
  MeshData m;
  std::vector<int> xs, zs;
  // The far edge is appended separately so that it is present even when `step` does not divide the
  // range: 0 to 10 at step 4 gives 0, 4, 8, 10. Without it, neighbouring chunks would leave a gap.
  for (int x = x0; x < x1; x += step) xs.push_back(x);
  xs.push_back(x1);
  for (int z = z0; z < z1; z += step) zs.push_back(z);
  zs.push_back(z1);
  for (int z : zs)
    for (int x : xs) terrainVertex(m, h, nx, nz, cell, x, z, tc);
  auto cols = std::uint32_t(xs.size());
  for (std::uint32_t r = 0; r + 1 < zs.size(); ++r)
    for (std::uint32_t c = 0; c + 1 < cols; ++c) {
      std::uint32_t i = r * cols + c, right = i + 1, up = i + cols, ur = up + 1;
      // Same winding as makePlane, facing +y. coarseTerrainPatch orients its triangles to match.
      m.indices.insert(m.indices.end(), {i, up, right, right, up, ur});
    }
  return m;
}
bool gridOk(const std::vector<float>& h, int nx, int nz) {
  // Two samples each way are the least that form a cell. The product is taken in size_t so that
  // large grids do not overflow int.
  return nx >= 2 && nz >= 2 && h.size() == size_t(nx) * size_t(nz);
}
}  // namespace

MeshData makeTerrain(const std::vector<float>& h, int nx, int nz, float cell, const TerrainColors& tc, int step) {
  if (!gridOk(h, nx, nz)) return {};  // validateMesh refuses empty meshes
  // The far corner is the last sample's index, nx - 1, since patch bounds are inclusive.
  return terrainPatch(h, nx, nz, cell, 0, 0, nx - 1, nz - 1, std::max(step, 1), tc);
}

// Chunks come out row by row, x fastest, and neighbours share their border samples. A grid the
// heights do not match gives an empty list.
std::vector<MeshData> makeTerrainChunks(const std::vector<float>& h, int nx, int nz, float cell, int chunkCells,
                                        const TerrainColors& tc, int step, int coarsen) {
  std::vector<MeshData> out;
  if (!gridOk(h, nx, nz)) return out;
  chunkCells = std::max(chunkCells, 1);
  step = std::max(step, 1);
  for (int z0 = 0; z0 < nz - 1; z0 += chunkCells)
    for (int x0 = 0; x0 < nx - 1; x0 += chunkCells) {
      // The last chunk of a row or column takes what is left: with nx = 70 and chunkCells = 32 the
      // widths are 32, 32 and 5 cells.
      const int x1 = std::min(x0 + chunkCells, nx - 1), z1 = std::min(z0 + chunkCells, nz - 1);
      // With step 1 and coarsen 4, a 32 by 32 chunk passes the tests below, but one 5 cells wide
      // does not. Its empty mesh still takes a place in the list, so a chunk has the same position
      // in the lists of all details.
      const int coarse = step * std::max(coarsen, 1);
      if (coarse == step)
        out.push_back(terrainPatch(h, nx, nz, cell, x0, z0, x1, z1, step, tc));
      else if ((x1 - x0) % coarse == 0 && (z1 - z0) % coarse == 0 && coarse % (2 * step) == 0)
        out.push_back(coarseTerrainPatch(h, nx, nz, cell, x0, z0, x1, z1, step, coarse, tc));
      else
        out.push_back(MeshData{});  // that detail does not fit the chunk: a finer one stands in
    }
  return out;
}

std::vector<float> makeIslandHeights(int n, float size, float peak, std::uint32_t seed, float flatRadius) {
  // A negative n gives an empty result instead of wrapping round to a huge size.
  std::vector<float> h(size_t(std::max(n, 0)) * std::max(n, 0));
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      // u and v run from -1 to 1 across the grid, so r is 0 in the middle, 1 at the middle of each
      // edge and more in the corners.
      float u = (float(x) / std::max(n - 1, 1)) * 2 - 1, v = (float(z) / std::max(n - 1, 1)) * 2 - 1;
      float r = std::sqrt(u * u + v * v);
      float fall = std::clamp(1.f - r, 0.f, 1.f);
      // For a size of 1 or more k comes to about 1, so the noise follows the island's outline
      // rather than metres: a larger island shows the same hills stretched.
      float k = 4.f / std::max(size, 1.f) * size / 4.f;
      // Three octaves of rising frequency, each with its own seed. The weights add up to 1, so the
      // sum stays in 0..1.
      float nz = 0.55f * noise(u * 3 * k, v * 3 * k, seed) + 0.3f * noise(u * 7 * k, v * 7 * k, seed + 1) +
                 0.15f * noise(u * 15 * k, v * 15 * k, seed + 2);
      // The squared falloff flattens the shore, and the last term sinks everything by 8% of the
      // peak, so ground at r of 1 or more lies under zero. With a peak of 100 the edge is at -8
      // and the middle between 32 and 132.
      float y = peak * fall * fall * (0.4f + nz) - peak * 0.08f;
      float dist = r * size * 0.5f;
      if (flatRadius > 0 && dist < flatRadius * 1.5f) {
        // t is 0 on the plateau and reaches 1 at one and a half times flatRadius, so the terrain
        // returns without a step. For a radius of 100, a point at distance 125 has t = 0.5 and
        // lies halfway between plateau and hill.
        float t = std::clamp((dist - flatRadius) / (flatRadius * 0.5f), 0.f, 1.f);
        y = 3.f + (y - 3.f) * t;  // a level plateau three metres above the sea
      }
      h[size_t(z) * n + x] = y;
    }
  return h;
}

// The runway lies along z, centred on the origin, and `heading` counts in tens of degrees as
// painted numbers do.
MeshData makeRunway(float length, float width, int heading) {
  MeshData m;
  const glm::vec4 asphalt = rgb(0.22f, 0.22f, 0.24f), paint = rgb(0.95f, 0.95f, 0.92f);
  // A reference point far below makes tri turn the flat surfaces upward.
  const glm::vec3 below(0, -10, 0);
  // Paint sits 8 cm above the asphalt; at the same height the two would flicker through each
  // other.
  float hl = length / 2, hw = width / 2, py = 0.08f;
  quad(m, {-hw, 0, -hl}, {hw, 0, -hl}, {hw, 0, hl}, {-hw, 0, hl}, asphalt, below);
  auto patch = [&](float x0, float z0, float x1, float z1) {
    quad(m, {x0, py, z0}, {x1, py, z0}, {x1, py, z1}, {x0, py, z1}, paint, below);
  };
  // Centre line dashes between the number blocks.
  float dash = 30.f, gap = 20.f, start = -hl + 90.f, end = hl - 90.f;
  // Dashes that would pass `end` are left out rather than cut. A length of 1000 gives 16 dashes,
  // the first from -410 and the last ending at 370.
  for (float z = start; z + dash <= end; z += dash + gap) patch(-0.45f, z, 0.45f, z + dash);
  // Threshold bars at both ends.
  int bars = 8;
  // For a width of 40 the bars are 2 wide and stand in slots of 5, centred at 2.5, 7.5, 12.5 and
  // 17.5 on either side.
  float barW = width / (bars * 2.5f);
  for (int end = -1; end <= 1; end += 2)
    for (int i = 0; i < bars; ++i) {
      float x = -hw + width * (i + 0.5f) / bars;
      if (std::abs(x) < barW) continue;
      // The bars are 30 long and stop 6 short of the runway's end on both sides.
      float z0 = end < 0 ? -hl + 6.f : hl - 36.f;
      patch(x - barW / 2, z0, x + barW / 2, z0 + 30.f);
    }
  // Two blocky digits at each end; the far end reads the reciprocal heading.
  static const char* digits[10] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                                   "101101111001001", "111100111001111", "111100111101111", "111001001001001",
                                   "111101111101111", "111101111001111"};
  auto number = [&](int value, float zBase, bool flip) {
    // Tens first, with a leading zero: 9 is painted as 09.
    int d[2] = {(value / 10) % 10, value % 10};
    // The digits shrink with narrow runways: width 24 gives cells of 1.5, and from 40 upward they
    // stay at 2.5.
    float cell = std::min(width / 16.f, 2.5f);
    for (int k = 0; k < 2; ++k)
      for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col) {
          if (digits[d[k]][row * 3 + col] != '1') continue;
          // The tens begin at -3.75 cells and the units end at 3.75, which centres the pair on x =
          // 0 with a gap of 1.5 cells between them.
          float x = (k == 0 ? -4.f : 0.5f) * cell + col * cell + cell * 0.25f;
          // Row 0 of a pattern is the digit's top, so it gets the largest z, farthest from the
          // threshold.
          float z = zBase + (4 - row) * cell * 1.6f;
          if (flip) {
            // Reversing both x and z turns the digits by half a circle; reversing one alone would
            // give mirror writing. The extra cell is taken off because patch expects the lower
            // corner, and the rectangle's lower corner becomes its upper one.
            x = -x - cell;
            z = 2 * zBase + 8 * cell * 1.6f - z - cell * 1.6f + cell * 1.6f;
          }
          patch(x, z, x + cell, z + cell * 1.6f);
        }
  };
  // The double modulo brings negative headings into range as well: -1 becomes 35. North is written
  // as 36, not 00.
  int a = ((heading % 36) + 36) % 36;
  if (a == 0) a = 36;
  // The opposite direction differs by 18 and stays within 1 to 36: 9 gives 27, 36 gives 18 and 18
  // gives 36.
  int b = a > 18 ? a - 18 : a + 18;
  number(a, -hl + 44.f, false);
  number(b, hl - 44.f - 8 * std::min(width / 16.f, 2.5f) * 1.6f, true);
  return m;
}

MeshData makeTaxiway(float length, float width) {
  MeshData m;
  const glm::vec4 asphalt = rgb(0.25f, 0.25f, 0.26f), yellow = rgb(0.98f, 0.78f, 0.1f);
  const glm::vec3 below(0, -10, 0);
  const float hl = length / 2, hw = width / 2, py = 0.08f;
  quad(m, {-hw, 0, -hl}, {hw, 0, -hl}, {hw, 0, hl}, {-hw, 0, hl}, asphalt, below);
  auto line = [&](float x, float w) {
    quad(m, {x - w / 2, py, -hl}, {x + w / 2, py, -hl}, {x + w / 2, py, hl}, {x - w / 2, py, hl}, yellow, below);
  };
  // The paint is capped for wide taxiways and shrinks with narrow ones: 0.6 at width 20, 0.5 at
  // width 10.
  line(0, std::min(0.6f, width * 0.05f));
  const float edge = std::min(0.4f, width * 0.03f);
  // With its middle 1.5 line widths from the side, the edge line leaves one line width of asphalt
  // outside it.
  line(-hw + edge * 1.5f, edge);
  line(hw - edge * 1.5f, edge);
  return m;
}

MeshData makeWaterPlane(float size, int grid, const glm::vec4& color) {
  // The limit caps the mesh at 257 * 257 = 66049 vertices whatever the caller asks for.
  return makePlane(size, size, std::clamp(grid, 1, 256), color);
}

// Aircraft point their nose along +z with y up. Body, gear and propeller go into separate meshes
// of the model, and length and wingspan are typed in by hand, so they must be changed along with
// the shapes.
AircraftModel makeAircraft(int number) {
  AircraftModel a;
  MeshData& m = a.body;
  const glm::vec4 white = rgb(0.94f, 0.94f, 0.92f), dark = rgb(0.15f, 0.15f, 0.17f), glass = rgb(0.25f, 0.45f, 0.6f);
  const glm::vec4 grey = rgb(0.45f, 0.47f, 0.5f);
  // `at` is the leg's upper end. The lowest point is at.y - len - wheel, which for the trainer's
  // main wheels is -0.5 - 0.6 - 0.22 = -1.32.
  auto gearLeg = [&](glm::vec3 at, float len, float wheel) {
    box(a.gear, at + glm::vec3(0, -len / 2, 0), {0.08f, len, 0.08f}, grey);
    cylinder(a.gear, at + glm::vec3(-0.09f, -len, 0), at + glm::vec3(0.09f, -len, 0), wheel, wheel, 8, dark);
  };
  auto props = [&](int blades, float radius, const glm::vec4& col) {
    for (int i = 0; i < blades; ++i) {
      glm::mat4 r = glm::rotate(glm::mat4(1.f), 2 * kPi * i / blades, glm::vec3(0, 0, 1));
      MeshData blade = makeBox({0.12f, radius, 0.03f}, col);
      // The blade is first lifted by half its length so that its root sits on the axis, then
      // turned about z. In the reverse order all the blades would be shifted upward instead of
      // spreading from the hub.
      appendMesh(a.propeller, blade, r * glm::translate(glm::mat4(1.f), {0, radius / 2, 0}));
    }
    cylinder(a.propeller, {0, 0, -0.05f}, {0, 0, 0.18f}, 0.1f, 0.f, 8, white);  // spinner
  };
  switch (number) {
    // Shares the trainer's body, so a number without a case of its own still yields a complete
    // aircraft.
    default:
    case 0: {  // trainer: high wing, yellow
      a.name = "trainer";
      a.mainColor = rgb(0.98f, 0.78f, 0.12f);
      tapered(m, -3.2f, 0.6f, {0.18f, 0.22f}, {0.5f, 0.6f}, {0, 0.15f}, {0, 0.1f}, a.mainColor);
      tapered(m, 0.6f, 2.2f, {0.5f, 0.6f}, {0.35f, 0.38f}, {0, 0.1f}, {0, 0}, white);
      box(m, {0, 0.55f, 0.9f}, {0.9f, 0.5f, 1.0f}, glass);
      box(m, {0, 0.78f, 0.6f}, {9.6f, 0.1f, 1.4f}, a.mainColor);
      box(m, {0, 0.2f, -2.9f}, {3.0f, 0.08f, 0.7f}, a.mainColor);
      box(m, {0, 0.7f, -2.9f}, {0.08f, 1.1f, 0.8f}, white);
      // The propeller is modelled once around its own origin and the mounts say where it goes.
      // They lie slightly ahead of the nose, here 2.25 against 2.2, so the blades clear the body.
      a.propellerMounts = {{0, 0, 2.25f}};
      props(2, 0.85f, dark);
      gearLeg({-0.8f, -0.5f, 0.4f}, 0.6f, 0.22f);
      gearLeg({0.8f, -0.5f, 0.4f}, 0.6f, 0.22f);
      gearLeg({0, -0.4f, 1.8f}, 0.55f, 0.18f);
      a.length = 5.4f;
      a.wingspan = 9.6f;
      break;
    }
    case 1: {  // two-seat prop: low wing, red and white
      a.name = "two-seat";
      a.mainColor = rgb(0.82f, 0.12f, 0.12f);
      tapered(m, -3.6f, 0.8f, {0.2f, 0.25f}, {0.55f, 0.6f}, {0, 0.2f}, {0, 0.05f}, white);
      tapered(m, 0.8f, 2.4f, {0.55f, 0.6f}, {0.35f, 0.35f}, {0, 0.05f}, {0, 0}, a.mainColor);
      tapered(m, -0.6f, 1.0f, {0.45f, 0.2f}, {0.4f, 0.1f}, {0, 0.75f}, {0, 0.7f}, glass);
      box(m, {0, -0.45f, 0.5f}, {10.2f, 0.12f, 1.5f}, a.mainColor);
      box(m, {0, 0.25f, -3.3f}, {3.4f, 0.08f, 0.8f}, a.mainColor);
      box(m, {0, 0.8f, -3.3f}, {0.08f, 1.2f, 0.9f}, a.mainColor);
      a.propellerMounts = {{0, 0, 2.45f}};
      props(2, 0.9f, dark);
      gearLeg({-1.2f, -0.5f, 0.5f}, 0.5f, 0.24f);
      gearLeg({1.2f, -0.5f, 0.5f}, 0.5f, 0.24f);
      gearLeg({0, -0.45f, 1.9f}, 0.5f, 0.2f);
      a.length = 6.0f;
      a.wingspan = 10.2f;
      break;
    }
    case 2: {  // twin-engine: blue, engines on the wing
      a.name = "twin-engine";
      a.mainColor = rgb(0.15f, 0.32f, 0.75f);
      tapered(m, -5.0f, 1.5f, {0.25f, 0.3f}, {0.75f, 0.8f}, {0, 0.3f}, {0, 0.05f}, white);
      tapered(m, 1.5f, 3.4f, {0.75f, 0.8f}, {0.3f, 0.3f}, {0, 0.05f}, {0, -0.05f}, a.mainColor);
      box(m, {0, 0.55f, 2.2f}, {1.1f, 0.4f, 0.9f}, glass);
      box(m, {0, -0.1f, 0.6f}, {14.0f, 0.16f, 1.8f}, white);
      // The engine bodies, the propeller mounts and the main gear all use x = 2.6 on either side;
      // moving the engines means changing all three.
      for (float x : {-2.6f, 2.6f}) tapered(m, -0.6f, 2.3f, {0.35f, 0.35f}, {0.3f, 0.3f}, {x, 0}, {x, 0}, a.mainColor);
      box(m, {0, 0.4f, -4.6f}, {4.6f, 0.1f, 1.0f}, a.mainColor);
      box(m, {0, 1.2f, -4.6f}, {0.1f, 1.8f, 1.2f}, a.mainColor);
      a.propellerMounts = {{-2.6f, 0, 2.35f}, {2.6f, 0, 2.35f}};
      props(3, 1.0f, dark);
      gearLeg({-2.6f, -0.35f, 0.8f}, 0.8f, 0.3f);
      gearLeg({2.6f, -0.35f, 0.8f}, 0.8f, 0.3f);
      gearLeg({0, -0.6f, 2.8f}, 0.6f, 0.22f);
      a.length = 8.4f;
      a.wingspan = 14.f;
      break;
    }
    case 3: {  // aerobatic biplane: orange and black, short
      a.name = "aerobatic";
      a.mainColor = rgb(0.98f, 0.42f, 0.05f);
      tapered(m, -2.8f, 1.2f, {0.15f, 0.2f}, {0.5f, 0.55f}, {0, 0.15f}, {0, 0}, a.mainColor);
      cylinder(m, {0, 0, 1.2f}, {0, 0, 1.9f}, 0.55f, 0.45f, 10, dark);
      box(m, {0, 0.6f, -0.2f}, {0.5f, 0.3f, 0.6f}, glass);
      box(m, {0, -0.35f, 0.7f}, {7.0f, 0.1f, 1.1f}, a.mainColor);
      box(m, {0, 1.15f, 0.9f}, {7.0f, 0.1f, 1.1f}, a.mainColor);
      // The struts are 1.5 high around y = 0.4, which spans from -0.35 to 1.15, the middle heights
      // of the two wings.
      for (float x : {-2.6f, 2.6f}) box(m, {x, 0.4f, 0.8f}, {0.07f, 1.5f, 0.07f}, dark);
      box(m, {0, 0.2f, -2.5f}, {2.6f, 0.08f, 0.7f}, dark);
      box(m, {0, 0.75f, -2.55f}, {0.08f, 1.1f, 0.8f}, dark);
      a.propellerMounts = {{0, 0, 1.95f}};
      props(3, 0.8f, dark);
      gearLeg({-0.7f, -0.4f, 0.9f}, 0.6f, 0.22f);
      gearLeg({0.7f, -0.4f, 0.9f}, 0.6f, 0.22f);
      // Stands in for the third wheel and belongs to the gear mesh, so it goes wherever the wheels
      // go.
      box(a.gear, {0, -0.25f, -2.6f}, {0.08f, 0.3f, 0.3f}, grey);  // tail skid
      a.length = 4.8f;
      a.wingspan = 7.f;
      break;
    }
    case 4: {  // business jet: swept wings, engines by the tail
      a.name = "jet";
      a.mainColor = rgb(0.9f, 0.9f, 0.95f);
      tapered(m, -6.5f, 2.0f, {0.3f, 0.4f}, {0.9f, 0.95f}, {0, 0.35f}, {0, 0}, a.mainColor);
      tapered(m, 2.0f, 4.8f, {0.9f, 0.95f}, {0.05f, 0.05f}, {0, 0}, {0, -0.15f}, a.mainColor);
      tapered(m, 2.4f, 3.6f, {0.7f, 0.35f}, {0.3f, 0.1f}, {0, 0.5f}, {0, 0.55f}, glass);
      // Jets, here and in the next case, neither call props nor set mounts, so no propeller
      // geometry is added.
      for (int s = -1; s <= 1; s += 2) {
        float sx = float(s);
        // A wing is two thin sheets 0.1 apart, since a single triangle has just one front. The
        // inside point high above turns this sheet downward, and the one far below turns the next
        // sheet upward.
        tri(m, {0, -0.4f, 1.6f}, {sx * 7.5f, -0.2f, -1.8f}, {0, -0.4f, -1.4f}, grey, {0, 10, 0});
        tri(m, {0, -0.3f, 1.6f}, {sx * 7.5f, -0.1f, -1.8f}, {0, -0.3f, -1.4f}, grey, {0, -10, 0});
        tapered(m, -5.6f, -3.4f, {0.45f, 0.45f}, {0.5f, 0.5f}, {sx * 1.35f, 0.55f}, {sx * 1.35f, 0.55f}, grey);
        tri(m, {0, 2.6f, -6.3f}, {sx * 2.4f, 2.7f, -7.4f}, {0, 2.6f, -5.6f}, a.mainColor, {0, 0, -6.5f});
      }
      tapered(m, -7.2f, -4.8f, {0.08f, 0.05f}, {0.08f, 1.2f}, {0, 2.5f}, {0, 1.4f}, rgb(0.2f, 0.3f, 0.55f));
      gearLeg({-1.6f, -0.5f, -0.6f}, 0.9f, 0.3f);
      gearLeg({1.6f, -0.5f, -0.6f}, 0.9f, 0.3f);
      gearLeg({0, -0.7f, 3.6f}, 0.7f, 0.22f);
      a.length = 11.3f;
      a.wingspan = 15.f;
      break;
    }
    case 5: {  // fighter: grey delta, twin fins
      a.name = "fighter";
      a.mainColor = rgb(0.42f, 0.46f, 0.52f);
      tapered(m, -6.0f, 2.5f, {0.7f, 0.45f}, {0.6f, 0.5f}, {0, 0}, {0, 0.05f}, a.mainColor);
      tapered(m, 2.5f, 6.0f, {0.6f, 0.5f}, {0.04f, 0.04f}, {0, 0.05f}, {0, -0.1f}, a.mainColor);
      tapered(m, 1.4f, 3.6f, {0.35f, 0.25f}, {0.2f, 0.05f}, {0, 0.6f}, {0, 0.55f}, rgb(0.75f, 0.6f, 0.2f));
      for (int s = -1; s <= 1; s += 2) {
        float sx = float(s);
        // Here the upper sheet comes first, so the two inside points are swapped compared with the
        // jet's wings.
        tri(m, {0, -0.05f, 2.8f}, {sx * 5.0f, -0.1f, -4.2f}, {0, -0.05f, -4.8f}, a.mainColor, {0, -10, 0});
        tri(m, {0, -0.15f, 2.8f}, {sx * 5.0f, -0.2f, -4.2f}, {0, -0.15f, -4.8f}, a.mainColor, {0, 10, 0});
        tapered(m, -6.0f, -3.2f, {0.06f, 0.05f}, {0.06f, 1.0f}, {sx * 0.9f, 1.9f}, {sx * 0.8f, 0.9f},
                rgb(0.32f, 0.35f, 0.4f));
      }
      // The cylinder runs backward from the body to z = -6.6, which together with the nose at 6.0
      // makes up the length of 12.6.
      cylinder(m, {0, 0, -6.0f}, {0, 0, -6.6f}, 0.5f, 0.45f, 10, dark);  // nozzle
      gearLeg({-1.3f, -0.45f, -1.2f}, 0.9f, 0.28f);
      gearLeg({1.3f, -0.45f, -1.2f}, 0.9f, 0.28f);
      gearLeg({0, -0.45f, 3.4f}, 0.9f, 0.22f);
      a.length = 12.6f;
      a.wingspan = 10.f;
      break;
    }
    case 6: {  // cargo: fat body, high wing, four engines
      a.name = "cargo";
      a.mainColor = rgb(0.36f, 0.42f, 0.26f);
      tapered(m, -9.0f, -3.0f, {0.4f, 0.4f}, {1.6f, 1.6f}, {0, 1.0f}, {0, 0.2f}, a.mainColor);
      box(m, {0, 0.2f, 1.0f}, {3.2f, 3.2f, 8.0f}, a.mainColor);
      tapered(m, 5.0f, 7.2f, {1.6f, 1.6f}, {0.8f, 0.7f}, {0, 0.2f}, {0, -0.2f}, a.mainColor);
      box(m, {0, 1.0f, 6.0f}, {1.8f, 0.5f, 1.0f}, glass);
      box(m, {0, 1.95f, 1.2f}, {30.0f, 0.3f, 3.0f}, a.mainColor);
      // These four positions are repeated in the mounts below, which sit 0.05 ahead of the
      // engines' front faces.
      for (float x : {-8.5f, -4.2f, 4.2f, 8.5f}) tapered(m, -0.2f, 3.8f, {0.5f, 0.5f}, {0.45f, 0.45f}, {x, 1.3f}, {x, 1.3f}, grey);
      box(m, {0, 2.8f, -8.4f}, {9.0f, 0.16f, 1.8f}, a.mainColor);
      box(m, {0, 3.6f, -8.2f}, {0.16f, 4.2f, 2.4f}, a.mainColor);
      a.propellerMounts = {{-8.5f, 1.3f, 3.85f}, {-4.2f, 1.3f, 3.85f}, {4.2f, 1.3f, 3.85f}, {8.5f, 1.3f, 3.85f}};
      props(4, 1.6f, dark);
      gearLeg({-1.4f, -1.4f, 0.0f}, 0.8f, 0.45f);
      gearLeg({1.4f, -1.4f, 0.0f}, 0.8f, 0.45f);
      gearLeg({0, -1.4f, 5.4f}, 0.8f, 0.35f);
      a.length = 16.2f;
      a.wingspan = 30.f;
      break;
    }
  }
  return a;
}

MeshData makeTree(float height, std::uint32_t seed) {
  MeshData m;
  // The seed changes nothing but the green, between 0.35 and 0.6; the shape depends on the height
  // alone.
  float trunk = height * 0.25f, g = 0.35f + 0.25f * hash(seed, 1, 3);
  cylinder(m, {0, 0, 0}, {0, trunk, 0}, height * 0.05f, height * 0.04f, 6, rgb(0.4f, 0.27f, 0.15f));
  glm::vec4 leaf = rgb(0.15f, g, 0.14f);
  cylinder(m, {0, trunk * 0.8f, 0}, {0, height * 0.75f, 0}, height * 0.28f, 0.f, 7, leaf);
  // The crown's cones overlap so that no gap opens between them: at height 8 the lower one spans
  // 1.6 to 6 and this one 4 to 8.
  cylinder(m, {0, height * 0.5f, 0}, {0, height, 0}, height * 0.2f, 0.f, 7, leaf * glm::vec4(1.1f, 1.1f, 1.1f, 1));
  return m;
}

MeshData makeBuilding(const glm::vec3& s, const glm::vec4& color, bool flatRoof) {
  MeshData m;
  box(m, {0, s.y / 2, 0}, s, color);
  glm::vec4 win = rgb(0.2f, 0.3f, 0.4f);
  // Storeys are 3.5 high, and a lower building still counts as one.
  int floors = std::max(1, int(s.y / 3.5f));
  for (int f = 0; f < floors; ++f) {
    float y = 1.6f + f * 3.5f;
    // Leaves out windows that would come too close to the roof line. A building 2.5 high gets
    // none, since 1.6 + 1.2 is 2.8.
    if (y + 1.2f > s.y) break;
    // The strip reaches 0.01 into the wall and stands 0.07 out of it, so its face never coincides
    // with the wall's.
    box(m, {0, y, -s.z / 2 - 0.03f}, {s.x * 0.8f, 1.1f, 0.08f}, win);
    box(m, {0, y, s.z / 2 + 0.03f}, {s.x * 0.8f, 1.1f, 0.08f}, win);
  }
  if (!flatRoof) {
    glm::vec4 roof = rgb(0.6f, 0.22f, 0.16f);
    // This point lies halfway up the gable, between the eaves at s.y and the ridge at 1.3 * s.y,
    // so all four roof faces turn outward. The roof comes on top of s.y: a building of 10 ends at
    // 13.
    glm::vec3 c(0, s.y + s.y * 0.15f, 0);
    glm::vec3 a(-s.x / 2, s.y, -s.z / 2), b(s.x / 2, s.y, -s.z / 2), d(s.x / 2, s.y, s.z / 2), e(-s.x / 2, s.y, s.z / 2);
    glm::vec3 r0(-s.x / 2, s.y + s.y * 0.3f, 0), r1(s.x / 2, s.y + s.y * 0.3f, 0);
    quad(m, a, b, r1, r0, roof, c);
    quad(m, e, d, r1, r0, roof, c);
    tri(m, a, e, r0, roof, c);
    tri(m, b, d, r1, roof, c);
  }
  return m;
}

MeshData makeHangar(float w, float d, float h) {
  MeshData m;
  glm::vec4 wall = rgb(0.62f, 0.64f, 0.66f), roof = rgb(0.48f, 0.52f, 0.56f), door = rgb(0.3f, 0.32f, 0.34f);
  box(m, {0, h * 0.3f, 0}, {w, h * 0.6f, d}, wall);
  int seg = 8;
  for (int i = 0; i < seg; ++i) {  // arched roof
    float a0 = kPi * i / seg, a1 = kPi * (i + 1) / seg;
    // The arch is half an ellipse over walls 0.6 * h high. It rises by another 0.4 * h, so the
    // crown is at h.
    glm::vec3 p0(std::cos(a0) * w / 2, h * 0.6f + std::sin(a0) * h * 0.4f, 0);
    glm::vec3 p1(std::cos(a1) * w / 2, h * 0.6f + std::sin(a1) * h * 0.4f, 0);
    // Placed a little below the arch's foot, so that even the lowest, nearly upright roof strips
    // are seen from inside and turn outward.
    glm::vec3 c(0, h * 0.55f, 0);
    quad(m, p0 + glm::vec3(0, 0, -d / 2), p1 + glm::vec3(0, 0, -d / 2), p1 + glm::vec3(0, 0, d / 2),
         p0 + glm::vec3(0, 0, d / 2), roof, c);
    // The end walls are fans from the middle of the wall's top edge. The hangar's centre as inside
    // point turns one fan toward -z and the other toward +z.
    for (float z : {-d / 2, d / 2}) tri(m, glm::vec3(0, h * 0.6f, z), p0 + glm::vec3(0, 0, z), p1 + glm::vec3(0, 0, z), wall, {0, h * 0.6f, 0});
  }
  // The door stands in front of the +z wall, which makes that side the hangar's front.
  box(m, {0, h * 0.28f, d / 2 + 0.05f}, {w * 0.7f, h * 0.56f, 0.1f}, door);
  return m;
}

MeshData makeControlTower(float h) {
  MeshData m;
  glm::vec4 concrete = rgb(0.78f, 0.76f, 0.72f), glass = rgb(0.22f, 0.42f, 0.52f), roof = rgb(0.3f, 0.3f, 0.32f);
  box(m, {0, h * 0.04f, 0}, {6.f, h * 0.08f, 6.f}, concrete);
  cylinder(m, {0, 0, 0}, {0, h * 0.8f, 0}, 1.6f, 1.3f, 8, concrete);
  // The cabin spans 0.77 * h to 0.89 * h, so it swallows the shaft's top at 0.8 * h. Widths are
  // fixed while these heights scale, so a taller tower is merely more slender.
  tapered(m, -2.4f, 2.4f, {2.4f, h * 0.06f}, {2.4f, h * 0.06f}, {0, h * 0.83f}, {0, h * 0.83f}, glass);
  tapered(m, -2.8f, 2.8f, {2.8f, 0.25f}, {2.8f, 0.25f}, {0, h * 0.9f + 0.25f}, {0, h * 0.9f + 0.25f}, roof);
  box(m, {0, h * 0.97f, 0}, {0.15f, h * 0.1f, 0.15f}, roof);
  return m;
}

MeshData makeRing(float radius, float thick, const glm::vec4& color) {
  MeshData m;
  int seg = 16, sides = 6;
  auto at = [&](int i, int j) {
    // i = seg and j = sides come back to the angles of 0, which closes the ring without a modulo.
    float a = 2 * kPi * i / seg, b = 2 * kPi * j / sides;
    float r = radius + thick * std::cos(b);
    return glm::vec3(r * std::cos(a), r * std::sin(a), thick * std::sin(b));
  };
  for (int i = 0; i < seg; ++i)
    for (int j = 0; j < sides; ++j) {
      float a = 2 * kPi * (i + 0.5f) / seg;
      // Taken at the middle of the segment, because a single centre for the whole ring would turn
      // the tube's inner faces the wrong way.
      glm::vec3 core(radius * std::cos(a), radius * std::sin(a), 0);  // tube centre: outward is away from it
      quad(m, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), color, core);
    }
  return m;
}

MeshData makeSeagull() {
  MeshData m;
  glm::vec4 white = rgb(0.96f, 0.96f, 0.96f), grey = rgb(0.55f, 0.58f, 0.62f), beak = rgb(0.95f, 0.7f, 0.1f);
  tapered(m, -0.25f, 0.2f, {0.03f, 0.03f}, {0.08f, 0.08f}, {0, 0}, {0, 0}, white);
  tapered(m, 0.2f, 0.3f, {0.08f, 0.08f}, {0.06f, 0.06f}, {0, 0}, {0, 0.02f}, white);
  cylinder(m, {0, 0.02f, 0.3f}, {0, 0.01f, 0.38f}, 0.025f, 0.f, 5, beak);
  for (int s = -1; s <= 1; s += 2) {
    float sx = float(s);
    tapered(m, -0.05f, 0.1f, {0.25f, 0.01f}, {0.25f, 0.01f}, {sx * 0.3f, 0.04f}, {sx * 0.3f, 0.04f}, white);
    // The outer wing begins at 0.54, just inside the inner wing's end at 0.55, and lies 0.06
    // higher, which gives the wing its bend.
    tapered(m, -0.08f, 0.06f, {0.2f, 0.008f}, {0.2f, 0.008f}, {sx * 0.74f, 0.1f}, {sx * 0.74f, 0.1f}, grey);
  }
  return m;
}

MeshData makeArrow(float length, const glm::vec4& color) {
  MeshData m;
  float head = length * 0.4f;
  cylinder(m, {0, head, 0}, {0, length, 0}, length * 0.08f, length * 0.08f, 8, color);
  // The cone narrows to the origin, so the arrow points down and its tip touches whatever spot it
  // is placed on. A length of 10 gives a head from 4 to 0 and a shaft from 4 to 10.
  cylinder(m, {0, head, 0}, {0, 0, 0}, length * 0.22f, 0.f, 8, color);
  return m;
}

MeshData makeRouteBox(const glm::vec3& s, float bar, const glm::vec4& color) {
  MeshData m;
  glm::vec3 h = s * 0.5f;
  for (int a = -1; a <= 1; a += 2)
    for (int b = -1; b <= 1; b += 2) {
      // The two signs pick one of four parallel edges, which makes twelve bars over the three
      // directions. The added `bar` lets them meet in full corners, so the frame reaches half a
      // bar beyond `s`.
      box(m, {0, a * h.y, b * h.z}, {s.x + bar, bar, bar}, color);
      box(m, {a * h.x, 0, b * h.z}, {bar, s.y + bar, bar}, color);
      box(m, {a * h.x, b * h.y, 0}, {bar, bar, s.z + bar}, color);
    }
  return m;
}

TerrainColors terrainPalette(const std::string& name) {
  // Sand only on the beaches below the airfield's level (0): level ground is grass.
  TerrainColors t;
  // Set before the names are compared, so the named palettes share it. Fields a branch does not
  // touch keep the defaults of TerrainColors.
  t.sandTop = -0.3f;
  if (name == "farm") {
    t.grassTop = 70.f;
    t.grass = rgb(0.36f, 0.56f, 0.24f);
    // Turns the grass band into fields of 3 by 3 samples, see terrainVertex.
    t.patchCells = 3;
  } else if (name == "valley") {
    t.grassTop = 45.f;
    t.rockTop = 150.f;
    t.grass = rgb(0.40f, 0.55f, 0.26f);
    t.rock = rgb(0.56f, 0.50f, 0.42f);
  } else if (name == "mountain") {
    t.grassTop = 30.f;
    t.rockTop = 165.f;
    t.grass = rgb(0.30f, 0.44f, 0.26f);
    t.rock = rgb(0.42f, 0.41f, 0.43f);
  } else if (name == "coast") {
    t.grassTop = 50.f;
    t.sand = rgb(0.90f, 0.84f, 0.64f);
    t.grass = rgb(0.42f, 0.58f, 0.30f);
    t.rock = rgb(0.62f, 0.56f, 0.48f);
  } else if (name == "dusk") {
    t.grass = rgb(0.28f, 0.42f, 0.24f);
    t.rock = rgb(0.44f, 0.38f, 0.36f);
    t.grassTop = 55.f;
    t.rockTop = 110.f;
  } else if (name != "island") {
    // Reached by names not listed above, the empty one included; "island" skips it and keeps the
    // lower beach.
    t.sandTop = 2.f;  // the default colours
  }
  return t;
}

MeshData makeGate(float w, float h, float bar, const glm::vec4& a, const glm::vec4& b) {
  MeshData m;
  // Posts and beams cut into stripes of about 4 m, alternating colours, corners in `a`.
  auto bars = [&](glm::vec3 from, glm::vec3 to, float thick) {
    glm::vec3 d = to - from;
    float len = glm::length(d);
    // At least one stripe, so a bar shorter than 2 m does not divide by zero.
    int n = std::max(1, int(std::round(len / 4.f)));
    glm::vec3 step = d / float(n);
    for (int i = 0; i < n; ++i) {
      glm::vec3 c = from + step * (float(i) + 0.5f);
      // The boxes are not rotated, so a bar has to run along x or y.
      glm::vec3 size = std::abs(d.x) > std::abs(d.y) ? glm::vec3(len / n, thick, thick) : glm::vec3(thick, len / n, thick);
      box(m, c, size, i % 2 ? b : a);
    }
  };
  // The posts stand outside the opening, with their inner faces exactly w apart. With w = 20, h =
  // 10 and bar = 1 they are centred at 10.5 and reach up to 12, flush with the top beam.
  float x = w / 2 + bar / 2, top = h + bar * 1.5f, low = bar / 2;
  bars({-x, 0, 0}, {-x, top + bar / 2, 0}, bar);
  bars({x, 0, 0}, {x, top + bar / 2, 0}, bar);
  bars({-x + bar / 2, low, 0}, {x - bar / 2, low, 0}, bar * 0.8f);
  bars({-x + bar / 2, top, 0}, {x - bar / 2, top, 0}, bar);
  return m;
}

MeshData makeZonePaint(float w, float len, const glm::vec4& a, const glm::vec4& b) {
  MeshData m;
  const glm::vec3 below(0, -10, 0);
  // Slightly higher than the runway's own paint at 0.08, so the zone covers the markings beneath
  // it.
  const float y = 0.1f, line = 1.5f;
  auto rectAt = [&](float x0, float z0, float x1, float z1, const glm::vec4& c) {
    quad(m, {x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}, c, below);
  };
  float hw = w / 2, hl = len / 2;
  rectAt(-hw, -hl, -hw + line, hl, a);
  rectAt(hw - line, -hl, hw, hl, a);
  // Bands across the whole zone, about 10 m deep, alternating colours, `a` at both ends: seen
  // from a shallow approach, where single bands and lines along the runway shrink below a pixel,
  // the zone still reads as one painted patch.
  int n = std::max(1, int(std::round(len / 10.f)));
  // An odd count is what puts `a` at both ends. A length of 60 rounds to 6 bands, becomes 7, and
  // each is then about 8.6 deep.
  if (n % 2 == 0) ++n;
  const float band = len / float(n);
  for (int i = 0; i < n; ++i) rectAt(-hw + line, -hl + float(i) * band, hw - line, -hl + float(i + 1) * band, i % 2 ? b : a);
  return m;
}

MeshData makeRunwayLights(float len, float w, float spacing, const glm::vec4& color) {
  MeshData m;
  // `spacing` must be positive or the loop would not end. The 0.01 keeps the last pair when the
  // sums of z round slightly past the end: length 100 at spacing 50 gives pairs at -50, 0 and 50.
  for (float z = -len / 2; z <= len / 2 + 0.01f; z += spacing)
    for (int s = -1; s <= 1; s += 2) box(m, {s * (w / 2 + 1.f), 0.25f, z}, {0.6f, 0.5f, 0.6f}, color);
  return m;
}

MeshData makeStar(float radius, float thick, const glm::vec4& color) {
  MeshData m;
  const float inner = radius * 0.42f, hz = thick / 2;
  glm::vec3 rim[10];
  for (int i = 0; i < 10; ++i) {
    // Starts straight up and goes round in steps of 36 degrees, so even corners are the points and
    // odd ones the notches.
    float a = kPi / 2 + kPi * i / 5;
    float r = i % 2 ? inner : radius;
    rim[i] = {r * std::cos(a), r * std::sin(a), 0};
  }
  // Each point is a closed solid: the two faces meet at a ridge through the centre, so the
  // star reads as cut and faceted from any side.
  const glm::vec3 front(0, 0, hz), back(0, 0, -hz);
  for (int i = 0; i < 10; ++i) {
    const glm::vec3& a = rim[i];
    const glm::vec3& b = rim[(i + 1) % 10];
    // The rim lies at z = 0 and the full thickness exists only at the centre, so `thick` must be
    // above 0 for the origin to lie inside the faces.
    tri(m, front, a, b, color, glm::vec3(0));
    tri(m, back, b, a, color, glm::vec3(0));
  }
  return m;
}

}  // namespace gp::render
