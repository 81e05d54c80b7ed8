// Colour times texture (the font atlas keeps coverage in alpha; untextured quads read white).
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;

void main() { fragColor = vColor * texture(uTex, vUv); }
