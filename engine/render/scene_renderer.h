#pragma once
// Draws a world through a Renderer: every enabled, visible Camera becomes a view holding the
// visible MeshRenderers, SpriteRenderers, blob shadows and particles; the UI canvases and screen
// images are drawn on top (the immediate-mode GUI goes over them through ImGuiGui).
//
// Mesh names (MeshRenderer::mesh): unit primitives scaled by the transform — "box", "plane",
// "sphere", "cylinder", "quad"; content — "aircraft_N" (N 0..6; "aircraft_N_propeller",
// "aircraft_N_gear", one leg "aircraft_N_gear_nose|left|right" at its hinge; from
// meshes/aircraft_N.mesh when the asset folder has it), "propeller", "gear", "tree",
// "building", "hangar", "tower", "ring", "bird", "arrow", "route_box"; with sizes — "runway:LENGTH:WIDTH", "water:SIZE",
// "gate:WIDTH:HEIGHT:BAR", "zone_paint:WIDTH:LENGTH", "runway_lights:LENGTH:WIDTH",
// "star:RADIUS:THICKNESS"; "terrain" or "terrain:PALETTE" (the heights of the TerrainCollider
// on the same object, coloured by the named palette).
// Textures by name: assets/textures/NAME.png, else a generated one ("handle", "ring", "dot",
// "needle", "dial", "white").
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/renderer.h"

namespace gp {

class SceneRenderer {
 public:
  explicit SceneRenderer(render::Renderer& r) : r_(r) {}

  // Builds the frame's views and UI from the world (after World::step) and draws them.
  void draw(World& world, int width, int height);
  // The views and UI of the last draw (tests).
  const std::vector<render::View>& views() const { return views_; }
  const render::UiList& ui() const { return ui_; }

  // "" when the sizes in a mesh name are numbers the generators take, else what is wrong ("runway
  // length 1e10 is not a number from 1 to 20000"): a runway of 1e10 m would never finish, a gate
  // of 1e9 m would fill the memory. Names without sizes, and unknown names, pass.
  static std::string meshNameProblem(const std::string& name);

  render::MeshId mesh(const std::string& name, GameObject* owner);
  // Every mesh drawn for a name: one, or a terrain's chunks (each at the detail its distance from
  // the last drawn main camera takes); empty if the name is unknown.
  const std::vector<render::MeshId>& meshes(const std::string& name, GameObject* owner);
  render::TextureId texture(const std::string& name);
  render::Renderer& renderer() { return r_; }

  // Mesh data by name (also serves physics mesh colliders).
  static bool meshData(const std::string& name, GameObject* owner, render::MeshData& out);

 private:
  void buildWorld(World& world, render::View& base);
  void buildUi(World& world, int width, int height);
  render::Renderer& r_;
  std::unordered_map<std::string, std::vector<render::MeshId>> meshes_;
  struct Terrain {
    int step = 0;  // the quality level's terrain step the chunks were built at; 0: none yet
    std::vector<render::MeshId> ids;
    // Per chunk: its stand-ins with 2x and 4x sparser insides (0 where that does not fit), and
    // its bounds in the object's space.
    std::vector<render::MeshId> coarse[2];
    std::vector<Vec3> centres;
    std::vector<float> radii;
    std::vector<render::MeshId> drawn;  // the frame's pick by distance
  };
  // Where the main camera is (draw() sets it): terrain chunks this far away and more take their
  // sparser stand-ins. None yet: every chunk at the level's detail.
  std::optional<Vec3> lodEye_;
  static constexpr float kTerrainFar[2] = {1200.f, 2400.f};  // metres to a chunk's nearest point
  void freeTerrain(Terrain& t);
  std::unordered_map<std::uint64_t, Terrain> terrains_;  // by owner id
  std::unordered_map<std::string, render::TextureId> textures_;
  std::vector<render::View> views_;
  render::UiList ui_;
};

}  // namespace gp
