// Colour times texture (the font atlas keeps coverage in alpha); the UNTEXTURED build draws the
// plain quads with their colour alone, reading no texel.
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;

#ifdef UNTEXTURED
void main() { fragColor = vColor; }
#else
void main() { fragColor = vColor * texture(uTex, vUv); }
#endif
