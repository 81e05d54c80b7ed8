#pragma once
// Minimal scene loader: the one way a component changes scene, by build index.
#include "engine/core/component.h"

namespace gp {

class sliderMgr : public Component {
  GP_COMPONENT(sliderMgr, Component)
 public:
  void enableSlider(int buildIndex);
  // Finds the object "SliderMgr" and asks its loader for `buildIndex`; logs when absent.
  static void load(World& world, int buildIndex);
};

}  // namespace gp
