/*
 * Checks a build index against the scene count before loading it asynchronously, with a static way
 * in that finds the component through the object named "SliderMgr".
 */
#include "game/frontend/slider_mgr.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace gp {

GP_REGISTER(sliderMgr) { c.op("enableSlider", &sliderMgr::enableSlider); }

void sliderMgr::enableSlider(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= SceneManager::kSceneCount) {
    logLine("sliderMgr: no scene with build index " + std::to_string(buildIndex));
    return;
  }
  world().scenes().loadSceneAsync(buildIndex);
}

void sliderMgr::load(World& world, int buildIndex) {
  GameObject* g = world.find("SliderMgr");
  // A missing object and an object without the component both leave m null and end in the same
  // message.
  sliderMgr* m = g ? g->get<sliderMgr>() : nullptr;
  if (!m) {
    logLine("No SliderMgr in the scene: cannot load build index " + std::to_string(buildIndex));
    return;
  }
  m->enableSlider(buildIndex);
}

}  // namespace gp
