// Lit meshes, water and world sprites. The version line is added at load time; the waves are only
// in the WATER variant (a software rasteriser would run them for every vertex, branch or not).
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
#ifdef WATER
uniform float uWaveAmp;
uniform float uTime;
#endif

out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;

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
#endif
  vWorld = world;
  vNormal = n;
  vColor = aColor;
  vUv = aUv;
  gl_Position = uViewProj * vec4(world, 1.0);
}
