#pragma once
// A mission-like scene built from the mesh generators: island terrain, runway, water, props,
// the seven aircraft, blob shadows, a smoke trail and a few HUD quads and texts. Used by the
// render tests, the render benchmark, and as a worked example of driving the Renderer.
#include <vector>

#include "engine/render/meshgen.h"
#include "engine/render/renderer.h"

namespace gp::render {

struct SampleSceneOptions {
  int terrainSamples = 129;
  int props = 200;
  int aircraft = kAircraftCount;
  int particles = 400;
  int waterGrid = 0;  // 0: the quality level's
};

struct SampleScene {
  View view;
  UiList ui;
  std::vector<MeshId> meshes;
  UiQuad marker;  // a solid HUD quad anchored 20 px from the lower-left corner
};

// Uploads the meshes into `renderer` at detail for its quality level; the UI is laid out for a frame of width x height pixels.
SampleScene buildSampleScene(Renderer& renderer, const SampleSceneOptions& options, int width, int height);
// Re-lays out the HUD for a new frame size (anchored to the corners, in pixels).
void layoutSampleUi(SampleScene& scene, int width, int height);
// Advances time: water waves and smoke drift.
void animateSampleScene(SampleScene& scene, float time);

}  // namespace gp::render
