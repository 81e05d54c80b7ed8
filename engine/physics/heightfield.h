#pragma once
// Builds heightfield descriptions for the physics world from a height function or a flat value.
#include <algorithm>
#include <functional>

#include "engine/physics/physics_world.h"

namespace gp::phys {

// columns x rows grid points, cellSize apart; height(x, z) is sampled at each grid point's local
// position (column * cellSize, row * cellSize).
inline HeightfieldDesc makeHeightfield(int columns, int rows, float cellSize,
                                       const std::function<float(float x, float z)>& height) {
  HeightfieldDesc d;
  d.columns = columns;
  d.rows = rows;
  d.cellSize = cellSize;
  if (columns < 1 || rows < 1 || !height) return d;  // addCollider refuses it with a message
  d.heights.resize(static_cast<size_t>(columns) * static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      d.heights[static_cast<size_t>(r) * columns + c] = height(c * cellSize, r * cellSize);
  return d;
}

// Height of the surface at local (x, z), interpolated over the cell's two triangles the way the
// collision surface is built (diagonal from (c, r) to (c + 1, r + 1)); clamped to the grid.
inline float heightAt(const HeightfieldDesc& d, float x, float z) {
  if (d.columns < 2 || d.rows < 2 || d.heights.size() != static_cast<size_t>(d.columns) * d.rows) return 0.0f;
  float fx = std::clamp(x / d.cellSize, 0.0f, static_cast<float>(d.columns - 1));
  float fz = std::clamp(z / d.cellSize, 0.0f, static_cast<float>(d.rows - 1));
  int c = std::min(static_cast<int>(fx), d.columns - 2);
  int r = std::min(static_cast<int>(fz), d.rows - 2);
  float u = fx - c, v = fz - r;
  auto h = [&](int cc, int rr) { return d.heights[static_cast<size_t>(rr) * d.columns + cc]; };
  if (u >= v) return h(c, r) + u * (h(c + 1, r) - h(c, r)) + v * (h(c + 1, r + 1) - h(c + 1, r));
  return h(c, r) + v * (h(c, r + 1) - h(c, r)) + u * (h(c + 1, r + 1) - h(c, r + 1));
}

}  // namespace gp::phys
