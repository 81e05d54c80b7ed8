// Colour times texture; the UNTEXTURED build draws the plain quads with their colour alone,
// reading no texel. The TEXT build reads the font atlas: the glyph's coverage (red) over its
// outline, a ring whose coverage follows the distance outward from the glyph (green), both in
// one pass over the glyph's quad.
in vec2 vUv;
in vec4 vColor;
#ifdef TEXT
in vec4 vOutline;
in vec2 vRing;
#endif
uniform sampler2D uTex;
out vec4 fragColor;

#if defined(UNTEXTURED)
void main() { fragColor = vColor; }
#elif defined(TEXT)
void main() {
  vec2 atlas = texture(uTex, vUv).rg;
  float glyph = vColor.a * atlas.r;
  float ring = vOutline.a * clamp(vRing.x + vRing.y * atlas.g, 0.0, 1.0) * (1.0 - glyph);
  float a = glyph + ring;
  fragColor = vec4((vColor.rgb * glyph + vOutline.rgb * ring) / max(a, 1.0 / 1024.0), a);
}
#else
void main() { fragColor = vColor * texture(uTex, vUv); }
#endif
