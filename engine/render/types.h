#pragma once
// Plain per-frame description the renderer draws: meshes, textures, views, UI lists.
// Coordinates follow the game: x right, y up, z forward (left-handed), angles in degrees.
// Screen positions are pixels with the origin at the lower-left corner.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace gp::render {

using MeshId = std::uint32_t;     // 0 = none
using TextureId = std::uint32_t;  // 0 = none

struct MeshData {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;   // empty or one per position
  std::vector<glm::vec4> colors;    // rgba 0..1; empty means white
  std::vector<glm::vec2> uvs;       // empty or one per position; v = 0 is the image's bottom row
  std::vector<std::uint32_t> indices;  // triangles; (b-a)x(c-a) points out of the front face
};

// Returns "" when the mesh can be uploaded, otherwise what is wrong with it.
std::string validateMesh(const MeshData& mesh);

// 8-bit RGBA image, rows top to bottom (as image files store them).
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

struct TextureOptions {
  bool repeat = false;   // wrap instead of clamp
  bool mipmaps = true;
  bool nearest = false;  // pixel-art sampling
};

struct Rect {  // pixels (UI) or normalised 0..1 (viewports, uv)
  float x = 0, y = 0, w = 0, h = 0;
};

struct Camera {
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};  // local +z is where the camera looks
  float fovDegrees = 60.f;                  // vertical
  float nearPlane = 0.3f;
  float farPlane = 2000.f;
  Rect viewport{0.f, 0.f, 1.f, 1.f};        // normalised, origin lower left
  bool clearSky = true;                     // false: clear depth only (overlay camera)
};

struct Environment {
  glm::vec3 sunDirection{0.3f, -1.f, 0.4f};  // direction the light travels
  glm::vec3 sunColor{1.f, 0.96f, 0.88f};
  glm::vec3 ambient{0.38f, 0.42f, 0.5f};
  glm::vec3 fogColor{0.72f, 0.82f, 0.92f};
  float fogStart = 300.f;
  float fogEnd = 1500.f;
  glm::vec3 skyTop{0.22f, 0.45f, 0.85f};
  glm::vec3 skyHorizon{0.72f, 0.84f, 0.95f};
  glm::vec3 skyBottom{0.35f, 0.42f, 0.5f};
  float time = 0.f;  // seconds, drives the water waves
};

enum DrawFlags : std::uint32_t {
  kUnlit = 1u << 0,        // colour as given, no sun or ambient
  kWater = 1u << 1,        // animated waves (by quality) and water shading
  kTransparent = 1u << 2,  // blended, drawn after opaque items, back to front
  kBillboard = 1u << 3,    // world sprite: the mesh's x/y face the camera at the model's origin
  kDoubleSided = 1u << 4,  // no back-face culling
};

struct DrawItem {
  MeshId mesh = 0;
  glm::mat4 model{1.f};
  glm::vec4 color{1.f};  // the material's "_Color", multiplies vertex colour and texture
  TextureId texture = 0;
  std::uint32_t flags = 0;
};

struct BlobShadow {
  glm::vec3 position{0.f};  // on the ground
  float radius = 1.f;
  float strength = 0.5f;    // 0..1 darkness at the centre
};

struct Particle {
  glm::vec3 position{0.f};
  float size = 1.f;
  glm::vec4 color{1.f};
};

struct ParticleBatch {
  std::vector<Particle> particles;
  bool additive = false;  // additive (sparks, streaks) or alpha-blended (smoke, splash)
  TextureId texture = 0;  // 0: soft round dot
};

struct View {
  bool enabled = true;
  float depth = 0.f;  // lower depth draws first; equal depths keep the order given
  Camera camera;
  Environment environment;
  std::vector<DrawItem> items;
  std::vector<BlobShadow> shadows;
  std::vector<ParticleBatch> particles;
};

// Indices of the enabled views in drawing order: by depth, then the order given.
std::vector<std::size_t> viewOrder(const std::vector<View>& views);

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct UiQuad {
  Rect rect;                    // pixels, origin lower left
  glm::vec4 color{1.f};
  TextureId texture = 0;
  Rect uv{0.f, 0.f, 1.f, 1.f};
  float rotationDegrees = 0.f;  // counter-clockwise about the pivot
  glm::vec2 pivot{0.5f, 0.5f};  // normalised inside rect
  bool clipped = false;
  Rect clip;                    // pixels; only with clipped
};

struct UiText {
  std::string text;             // UTF-8; '\n' breaks lines
  Rect rect;                    // pixels, origin lower left
  float size = 24.f;            // pixel height of a line
  glm::vec4 color{1.f};
  glm::vec4 outline{0.f};       // drawn round each glyph first; alpha 0: none
  HAlign halign = HAlign::Left;
  VAlign valign = VAlign::Top;
  bool wrap = false;            // break lines at spaces to fit rect.w
  bool clipped = false;
  Rect clip;
};

using UiItem = std::variant<UiQuad, UiText>;

struct UiList {
  std::vector<UiItem> items;  // drawn in order, later on top
  void add(const UiQuad& q) { items.emplace_back(q); }
  void add(const UiText& t) { items.emplace_back(t); }
};

}  // namespace gp::render
