// Samples the scene buffer (nearest or linear, as the texture is set up). Blending is off, so the
// alpha it copies is never seen.
in vec2 vUv;
uniform sampler2D uTex;
out vec4 fragColor;

void main() { fragColor = texture(uTex, vUv); }
