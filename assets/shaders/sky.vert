// Sky dome around the camera, pinned to the far plane. The gradient (bottom, horizon, top) and
// the sun's glow are worked out per vertex, so the pixels cost no more than a flat fill.
layout(location = 0) in vec3 aPos;  // unit direction

uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyBottom;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec3 vColor;

void main() {
  vec3 dir = normalize(aPos);
  vec3 c;
  if (dir.y >= 0.0) {
    c = mix(uSkyHorizon, uSkyTop, pow(dir.y, 0.6));
  } else {
    c = mix(uSkyHorizon, uSkyBottom, pow(-dir.y, 0.5));
  }
  float s = max(dot(dir, -uSunDir), 0.0);
  c += uSunColor * (pow(s, 24.0) * 0.45);
  vColor = c;
  gl_Position = (uViewProj * vec4(uCamPos + dir, 1.0)).xyww;
}
