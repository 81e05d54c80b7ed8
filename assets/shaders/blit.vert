// Window-filling quad (two triangles) that copies the scaled scene buffer onto the window. A quad
// rather than one oversized triangle, and a bare texture read below: software rasterisers copy
// axis-aligned textured rectangles on a fast path.
out vec2 vUv;

void main() {
  const vec2 corners[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1), vec2(0, 1));
  vec2 p = corners[gl_VertexID];
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
