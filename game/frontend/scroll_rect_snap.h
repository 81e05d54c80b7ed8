#pragma once
// ScrollRectSnap: turns a horizontal scroll view into a paged selector with evenly spaced
// stops. A finished drag steps one stop (or snaps when tiny), buttons step with wrap-around,
// the view glides to its target and the selected item is enlarged.
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/ui.h"

namespace gp {

class ScrollRectSnap : public Component {
  GP_COMPONENT(ScrollRectSnap, Component)
 public:
  int screens = 1;  // stops; fewer than two makes the scroller inert
  bool snapInH = true;
  bool enableScaling = true;
  float scrollSpeed = 2;
  float scrollSpeedLst = 1;
  float stepSize = 0;
  std::vector<float> points;
  ScrollRect* scroll = nullptr;
  bool LerpH = false;
  float targetH = 0;
  bool LerpV = false;
  float targetV = 0;
  std::vector<GameObject*> items;
  int index = 1;
  float index1 = 1;
  bool screen_fwd = true;
  bool screen_bkw = true;
  float scrol_cash = -1;

  void onEnable() override;
  void start() override;
  void update() override;

  void OnDrag();
  void DragEnd();
  void NextItem();
  void PreviousItem();
  static int FindNearest(float f, const std::vector<float>& array);

 private:
  bool setUp(bool onEnable);
  bool usable() const { return screens >= 2 && scroll != nullptr && points.size() == size_t(screens); }
};

// |b − a| < max(1e-6 × max(|a|, |b|), 8 × smallest positive float).
bool approximately(float a, float b);

}  // namespace gp
