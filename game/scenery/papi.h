#pragma once
// A precision approach path indicator: a row of lights beside the touchdown point that each show
// white to a viewer above its own angle and red below it, so on the right glide path half of
// them are white and half red, more white when high, more red when low. The colour is chosen
// every frame from the elevation of the camera the frame is drawn from, as the real lights'
// optics do, so it reads from whichever camera the player looks through.
#include <vector>

#include "engine/core/component.h"

namespace gp {

class PAPI_lights : public Component {
  GP_COMPONENT(PAPI_lights, Component)
 public:
  // The units, nearest the runway first (it needs the steepest view to show white); each
  // carries a MeshRenderer whose colour is set. The object's forward axis points down the
  // approach: from behind, the lights are dark.
  std::vector<GameObject*> lights;
  float glidePath = 3;   // degrees: the path on which half the units show white
  float spread = 0.5f;   // degrees between the angles of neighbouring units
  Color white{1, 1, 0.94f, 1};
  Color red{1, 0.1f, 0.06f, 1};
  Color dark{0.12f, 0.12f, 0.12f, 1};

  // The angle above which unit `index` of `count` shows white.
  static float threshold(int index, int count, float glidePath, float spread);
  // How many units show white to a viewer at `elevation` degrees (the outer ones first).
  static int whiteUnits(float elevation, int count, float glidePath, float spread);
  // The viewer's elevation above the lights, in degrees, and whether it is in front of them.
  float elevationOf(const Vec3& viewer, bool* inFront = nullptr) const;

  void lateUpdate() override;
  // Sets the units' colours for a viewer at `viewer`.
  void showFor(const Vec3& viewer);
};

}  // namespace gp
