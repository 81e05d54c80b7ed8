// Full-screen triangle; the fragment shader turns each pixel into a view ray.
uniform mat4 uInvViewProj;
out vec4 vRay;

void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vRay = uInvViewProj * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 0.0, 1.0);
}
