#pragma once
// Hud_Clearance: the readouts at the top of the HUD (the SPEED and HEIGHT boxes) fade to a faint
// trace while the direction arrow's target, as the main camera draws it, lies behind one of
// them, so a far gate on the horizon stays in sight; they come back once it has moved clear.
// Needs: the flying aircraft tagged "Player" (its HeliController enabled) with an indictorDir
// below it, and a camera drawing the scene.
#include <vector>

#include "engine/core/component.h"

namespace gp {

class Graphic;

class Hud_Clearance : public Component {
  GP_COMPONENT(Hud_Clearance, Component)
 public:
  std::vector<GameObject*> panels;  // each faded with every image and text below it
  float fadedAlpha = 0.2f;          // the share of their own alpha they keep while faded
  float fadeTime = 0.25f;           // seconds (unscaled) from shown to faded and back
  float margin = 40;                // canvas units round a panel that count as behind it

  void start() override;
  void update() override;
  // 1 shown .. fadedAlpha faded, as it stands.
  float shownShare() const { return share_; }

 private:
  // The target pointed at, on the screen (origin lower left); false when there is none in front.
  bool targetOnScreen(Vec2& at) const;
  struct Faded {
    Graphic* graphic;
    float alpha, outlineAlpha;
  };
  std::vector<Faded> faded_;
  float share_ = 1;
};

}  // namespace gp
