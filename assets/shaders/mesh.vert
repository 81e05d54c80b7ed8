// Lit meshes, water and world sprites. The version line is added at load time; the waves are only
// in the WATER variant (a software rasteriser would run them for every vertex, branch or not).
// Outside WATER the sun, the ambient light and (unless PIXEL_FOG) the fog are worked out here, once
// a vertex: the meshes are flat-shaded faces and small next to the fog's range, so the pixels
// come out the same for a fraction of the work. Without a texture the fog goes into the vertex's
// colours (a face's colour is one, so mixing at the corners is mixing at every pixel).
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;

uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
uniform int uBillboard;
uniform vec4 uColor;
#ifdef WATER
uniform float uWaveAmp;
uniform float uTime;
#else
uniform int uUnlit;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
#endif
#if !defined(WATER) && !defined(PIXEL_FOG)
uniform float uFogStart;
uniform float uFogEnd;
uniform int uFogOn;
uniform vec3 uFogColor;
#endif

out vec4 vColor;
out vec2 vUv;
#if defined(WATER) || defined(PIXEL_FOG)
out vec3 vWorld;
#elif defined(TEXTURED)
out float vFog;
#endif
#ifdef WATER
out vec3 vNormal;
#elif defined(TWO_SIDED)
out vec3 vBack;  // the colour's light on the back of a double-sided face (vColor has the front's)
#endif

void main() {
  vec3 world;
  vec3 n = normalize(uNormalMat * aNormal);
  if (uBillboard == 1) {
    vec3 origin = uModel[3].xyz;
    float sx = length(uModel[0].xyz);
    float sy = length(uModel[1].xyz);
    world = origin + uCamRight * (aPos.x * sx) + uCamUp * (aPos.y * sy);
    n = normalize(uCamPos - origin);
  } else {
    world = (uModel * vec4(aPos, 1.0)).xyz;
  }
  vec4 c = aColor * uColor;
#ifdef WATER
  if (uWaveAmp > 0.0) {
    float p1 = world.x * 0.08 + uTime * 1.3;
    float p2 = world.z * 0.11 + uTime * 1.7;
    float p3 = (world.x + world.z) * 0.05 + uTime * 0.9;
    world.y += uWaveAmp * (sin(p1) + 0.7 * sin(p2) + 0.5 * sin(p3));
    float dx = uWaveAmp * (0.08 * cos(p1) + 0.025 * cos(p3));
    float dz = uWaveAmp * (0.077 * cos(p2) + 0.025 * cos(p3));
    n = normalize(vec3(-dx, 1.0, -dz));
  }
  vNormal = n;
  vColor = c;
#else
  vec3 front = vec3(1.0), back = vec3(1.0);
  if (uUnlit == 0) {
    float d = dot(n, -uSunDir);
    front = uAmbient + uSunColor * max(d, 0.0);
    back = uAmbient + uSunColor * max(-d, 0.0);
  }
  vColor = vec4(c.rgb * front, c.a);
  vec3 backColor = c.rgb * back;
#endif
#if defined(WATER) || defined(PIXEL_FOG)
  vWorld = world;
#else
  float fog = uFogOn == 1 ? clamp((length(uCamPos - world) - uFogStart) / max(uFogEnd - uFogStart, 0.001), 0.0, 1.0) : 0.0;
#ifdef TEXTURED
  vFog = fog;
#else
  vColor.rgb = mix(vColor.rgb, uFogColor, fog);
  backColor = mix(backColor, uFogColor, fog);
#endif
#endif
#if defined(TWO_SIDED) && !defined(WATER)
  vBack = backColor;
#endif
  vUv = aUv;
  gl_Position = uViewProj * vec4(world, 1.0);
}
