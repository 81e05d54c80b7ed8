// Material colour, texture, water shading and distance fog; the light comes lit from the vertex
// shader except on water, whose highlight needs every pixel, and so does the fog of a plain
// mesh's faces, so that such a pixel is one interpolated colour.
// Built in variants (TEXTURED, ALPHA_CUTOUT, WATER, PIXEL_FOG, TWO_SIDED) rather than branching on
// uniforms: software rasterisers run both sides of a branch for every pixel, and interpolate
// every input (a face drawn with culling on never shows its back, so it has no back colour).
in vec4 vColor;
in vec2 vUv;
#if defined(WATER) || defined(PIXEL_FOG)
in vec3 vWorld;
#elif defined(TEXTURED)
in float vFog;
#endif
#ifdef WATER
in vec3 vNormal;
#elif defined(TWO_SIDED)
in vec3 vBack;
#endif

uniform sampler2D uTex;
uniform vec3 uFogColor;
#if defined(WATER) || defined(PIXEL_FOG)
uniform vec3 uCamPos;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uFogOn;
#endif
#ifdef WATER
uniform int uUnlit;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uSkyHorizon;
#endif

out vec4 fragColor;

void main() {
#if defined(TWO_SIDED) && !defined(WATER)
  vec4 c = vec4(gl_FrontFacing ? vColor.rgb : vBack, vColor.a);
#else
  vec4 c = vColor;
#endif
#ifdef TEXTURED
  c *= texture(uTex, vUv);
#endif
#ifdef ALPHA_CUTOUT
  // Only the cutout variant may discard: a discard anywhere turns off early depth rejection.
  if (c.a < 0.04) discard;
#endif
#if defined(WATER) || defined(PIXEL_FOG)
  vec3 toCam = uCamPos - vWorld;
  float dist = length(toCam);
#endif
#ifdef WATER
  {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    if (uUnlit == 0) {
      float diffuse = max(dot(n, -uSunDir), 0.0);
      c.rgb *= uAmbient + uSunColor * diffuse;
    }
    vec3 v = toCam / max(dist, 0.001);
    float fresnel = pow(1.0 - max(dot(n, v), 0.0), 3.0);
    c.rgb = mix(c.rgb, uSkyHorizon, fresnel * 0.6);
    vec3 h = normalize(v - uSunDir);
    c.rgb += uSunColor * pow(max(dot(n, h), 0.0), 64.0) * 0.5;
  }
#endif
#if defined(WATER) || defined(PIXEL_FOG)
  if (uFogOn == 1) {
    float f = clamp((dist - uFogStart) / max(uFogEnd - uFogStart, 0.001), 0.0, 1.0);
    c.rgb = mix(c.rgb, uFogColor, f);
  }
#elif defined(TEXTURED)
  c.rgb = mix(c.rgb, uFogColor, vFog);
#endif
  fragColor = c;
}
