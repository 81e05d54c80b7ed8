// Soft round dot (or a texture) with fog; additive batches fade out in fog.
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTex;
uniform int uHasTex;
uniform int uAdditive;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uFogOn;
out vec4 fragColor;

void main() {
  vec4 c = vColor;
  if (uHasTex == 1) {
    c *= texture(uTex, vUv);
  } else {
    vec2 d = vUv * 2.0 - 1.0;
    c.a *= clamp(1.0 - dot(d, d), 0.0, 1.0);
  }
  if (uFogOn == 1) {
    float f = clamp((length(vWorld - uCamPos) - uFogStart) / max(uFogEnd - uFogStart, 0.001), 0.0, 1.0);
    if (uAdditive == 1) c.a *= 1.0 - f;
    else c.rgb = mix(c.rgb, uFogColor, f);
  }
  fragColor = c;
}
