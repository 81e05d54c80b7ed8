// What the aircraft cost before upload: for each of the seven in turn, the meshes a mission asks
// for (body, propeller, the three gear legs), read from the generated mesh files.
//   GP_ASSET_DIR=build/assets build/glidepath_bench --benchmark_filter=AircraftMeshes
#include <benchmark/benchmark.h>

#include <string>

#include "engine/render/meshgen.h"
#include "engine/render/scene_renderer.h"

namespace {

void AircraftMeshes(benchmark::State& state) {
  size_t vertices = 0;
  for (auto _ : state) {
    vertices = 0;
    for (int n = 0; n < gp::render::kAircraftCount; ++n) {
      const std::string k = "aircraft_" + std::to_string(n);
      for (const std::string& name : {k, k + "_propeller", k + "_gear_nose", k + "_gear_left", k + "_gear_right"}) {
        gp::render::MeshData m;
        gp::SceneRenderer::meshData(name, nullptr, m);
        vertices += m.positions.size();
      }
    }
    benchmark::DoNotOptimize(vertices);
  }
  if (vertices == 0) state.SkipWithError("no aircraft meshes (set GP_ASSET_DIR)");
  state.counters["vertices"] = double(vertices);
}
BENCHMARK(AircraftMeshes)->Unit(benchmark::kMillisecond);

}  // namespace
