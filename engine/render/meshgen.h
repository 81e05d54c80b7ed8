#pragma once
// Procedural, deterministic game content as MeshData (no GL). Flat-shaded low-poly models;
// every model's forward is +z, up +y, right +x, in metres.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/types.h"

namespace gp::render {

// Primitives, centred on the origin unless said otherwise.
MeshData makeBox(const glm::vec3& size, const glm::vec4& color = glm::vec4(1.f));
MeshData makePlane(float width, float depth, int divisions = 1, const glm::vec4& color = glm::vec4(1.f));  // y = 0, faces +y, uvs 0..1
MeshData makeSphere(float radius, int segments = 12, int rings = 8, const glm::vec4& color = glm::vec4(1.f));
MeshData makeCylinder(float radius, float height, int segments = 12, const glm::vec4& color = glm::vec4(1.f));  // along y, base at 0
MeshData makeQuadSprite(float width, float height, const glm::vec4& color = glm::vec4(1.f));  // x/y quad for kBillboard

// Heightfield: heights[z * countX + x], one vertex per sample, cells `cellSize` apart, centred on
// the origin. Colours by height: sand below sandTop, grass to grassTop, rock to rockTop, snow above.
struct TerrainColors {
  float sandTop = 2.f, grassTop = 60.f, rockTop = 120.f;
  glm::vec4 sand{0.86f, 0.80f, 0.58f, 1.f}, grass{0.33f, 0.58f, 0.25f, 1.f};
  glm::vec4 rock{0.50f, 0.46f, 0.42f, 1.f}, snow{0.95f, 0.96f, 0.98f, 1.f};
  // Fields: with patchCells > 0 the grass band is a patchwork of squares of that many cells,
  // each grass, field1 or field2.
  int patchCells = 0;
  glm::vec4 field1{0.78f, 0.70f, 0.32f, 1.f}, field2{0.48f, 0.62f, 0.22f, 1.f};
};
// The named palettes a scene picks with the mesh name "terrain:NAME" ("island" is the default).
// Unknown names give the default. The scene generator reads this list to refuse an unknown one.
inline constexpr const char* kTerrainPalettes[] = {"island", "coast", "valley", "farm", "mountain", "dusk"};
TerrainColors terrainPalette(const std::string& name);
// `step` > 1 keeps every step-th sample (the quality table's terrainStep).
MeshData makeTerrain(const std::vector<float>& heights, int countX, int countZ, float cellSize,
                     const TerrainColors& colors = {}, int step = 1);
// The same surface cut into square chunks of `chunkCells` cells, so the renderer can cull the
// chunks out of view; chunks share their border samples and normals, so there are no seams.
// `coarsen` > 1 gives distant stand-ins: inside, every (step * coarsen)-th sample; on the border,
// every step-th, so they meet chunks of either detail without a crack. A chunk whose sides that
// coarser step does not divide comes out empty (draw the finer one there).
std::vector<MeshData> makeTerrainChunks(const std::vector<float>& heights, int countX, int countZ, float cellSize,
                                        int chunkCells = 16, const TerrainColors& colors = {}, int step = 1,
                                        int coarsen = 1);
// An island: a smooth deterministic height grid (n x n samples over `size` metres) rising from
// below sea level (y = 0) at the edges to hills in the middle, flattened around the origin for a
// runway (a plateau at y = 3). Same seed, same heights.
std::vector<float> makeIslandHeights(int n, float size, float peak, std::uint32_t seed, float flatRadius = 0.f);

// Runway along +z on y = 0: asphalt with centre-line dashes, threshold bars and blocky numbers
// at both ends, painted 0.08 m above the surface.
MeshData makeRunway(float length, float width, int headingNumber = 9);
// A taxiway along +z on y = 0: asphalt with a yellow centre line and yellow edge lines and no
// runway paint (no threshold bars, no numbers), so it never reads as a place to land.
MeshData makeTaxiway(float length, float width);
MeshData makeWaterPlane(float size, int grid, const glm::vec4& color = {0.10f, 0.36f, 0.55f, 1.f});

struct AircraftModel {
  std::string name;
  MeshData body;
  MeshData propeller;                       // centred on its hub, turns about z; empty for jets
  std::vector<glm::vec3> propellerMounts;   // hub positions in the body's frame
  MeshData gear;                            // in the body's frame, hide or move as one
  glm::vec4 mainColor{1.f};
  float length = 0, wingspan = 0;
};
inline constexpr int kAircraftCount = 7;
// 0 trainer, 1 two-seat prop, 2 twin-engine, 3 aerobatic, 4 jet, 5 fighter, 6 cargo.
AircraftModel makeAircraft(int number);

MeshData makeTree(float height, std::uint32_t seed = 0);
MeshData makeBuilding(const glm::vec3& size, const glm::vec4& color, bool flatRoof = true);
MeshData makeHangar(float width, float depth, float height);
MeshData makeControlTower(float height);
MeshData makeRing(float radius, float thickness, const glm::vec4& color = {1.f, 0.8f, 0.1f, 1.f});  // in the x/y plane
MeshData makeSeagull();
MeshData makeArrow(float length, const glm::vec4& color = {1.f, 0.45f, 0.05f, 1.f});  // points down (-y), tip at origin
MeshData makeRouteBox(const glm::vec3& size, float bar, const glm::vec4& color = {0.2f, 0.9f, 1.f, 1.f});  // edges only
// A route gate: a square frame `width` x `height` (inside) in the x/y plane, bars `bar` thick,
// striped in two colours, its base at y = 0; the aircraft flies through it along z.
MeshData makeGate(float width, float height, float bar, const glm::vec4& a = {1.f, 0.45f, 0.05f, 1.f},
                  const glm::vec4& b = {0.97f, 0.97f, 0.95f, 1.f});
// Paint of a landing zone on a runway (y = 0 plane, drawn above it): side lines in `a` and
// bands across the whole zone alternating `a` and `b`, over `width` x `length`.
MeshData makeZonePaint(float width, float length, const glm::vec4& a = {1.f, 0.78f, 0.1f, 1.f},
                       const glm::vec4& b = {0.93f, 0.36f, 0.08f, 1.f});
// Edge lights of a runway, every `spacing` metres along both sides (small raised blocks).
MeshData makeRunwayLights(float length, float width, float spacing = 25.f,
                          const glm::vec4& color = {1.f, 0.85f, 0.45f, 1.f});
// A five-pointed star `radius` across its points in the x/y plane, `thickness` deep (a pick-up).
MeshData makeStar(float radius, float thickness, const glm::vec4& color = {1.f, 0.82f, 0.15f, 1.f});

// Appends `part` transformed by `transform` (normals follow).
void appendMesh(MeshData& into, const MeshData& part, const glm::mat4& transform = glm::mat4(1.f));
int triangleCount(const MeshData& mesh);

}  // namespace gp::render
