// Colour times texture (the font atlas keeps coverage in alpha).
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uHasTex;
out vec4 fragColor;

void main() {
  vec4 c = vColor;
  if (uHasTex == 1) c *= texture(uTex, vUv);
  fragColor = c;
}
