// Screen-space quads in pixels, origin lower left.
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
layout(location = 4) in vec2 aRing;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
#ifdef TEXT
out vec4 vOutline;
out vec2 vRing;
#endif

void main() {
  vUv = aUv;
  vColor = aColor;
#ifdef TEXT
  vOutline = aOutline;
  vRing = aRing;
#endif
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
