// Sky gradient (bottom, horizon, top) with a sun disc.
in vec4 vRay;
uniform vec3 uCamPos;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyBottom;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;

void main() {
  vec3 dir = normalize(vRay.xyz / vRay.w - uCamPos);
  vec3 c;
  if (dir.y >= 0.0) {
    c = mix(uSkyHorizon, uSkyTop, pow(dir.y, 0.6));
  } else {
    c = mix(uSkyHorizon, uSkyBottom, pow(-dir.y, 0.5));
  }
  float s = dot(dir, -uSunDir);
  c += uSunColor * (smoothstep(0.9990, 0.9996, s) * 0.8 + pow(max(s, 0.0), 200.0) * 0.25);
  fragColor = vec4(c, 1.0);
}
