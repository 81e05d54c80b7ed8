// The scene loader: any bytes as a scene file, loaded into a world with the headless services
// and stepped a few frames. A refused file must be refused with SceneError and leave nothing.
// The game's JSON reader must read the bytes as nlohmann's parser does (value or refusal).
#include <nlohmann/json.hpp>

#include "app/run_world.h"
#include "engine/core/json_text.h"
#include "engine/core/local_files.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics_system.h"
#include "engine/services/ad_layer.h"
#include "engine/services/app_services.h"
#include "engine/settings/settings.h"
#include "engine/ui/ui.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gp::fuzz::init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gp;
  // Scene files nested deeper than the loader takes are refused before they are parsed (the
  // comparison below prints values recursively).
  if (!jsonNestingProblem(std::string_view(reinterpret_cast<const char*>(data), size), kSceneFileLimits.maxDepth).empty())
    return 0;
  nlohmann::json scene = nlohmann::json::parse(data, data + size, nullptr, false);
  std::string ours;
  try {
    ours = parseJson(std::string_view(reinterpret_cast<const char*>(data), size)).dump();
  } catch (const nlohmann::json::exception&) {
    ours = "refused";
  }
  if (ours != (scene.is_discarded() ? "refused" : scene.dump())) __builtin_trap();
  if (scene.is_discarded()) return 0;
  {
    RunWorld run(RunSetup{.audio = audio::Backend::Headless, .physics = true, .ads = AdOptions{}});
    World& world = *run.world;
    try {
      world.scenes().loadSceneFromJson(scene, 2, "fuzz.json");
    } catch (const SceneError&) {
      if (world.objectCount() != 0) __builtin_trap();  // a refused scene leaves nothing behind
      return 0;
    }
    for (int i = 0; i < 3; ++i) run.step(1.0f / 60);
  }
  return 0;
}
