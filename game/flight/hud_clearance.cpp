/*
 * Dims HUD panels that cover the point the player is being guided to. At the start it records the
 * alpha of the graphics below each panel; each update then finds the target's screen position,
 * tests it against the panels and moves one common share towards shown or faded. All panels fade
 * together, even if only one is in the way.
 */
#include "game/flight/hud_clearance.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/flight/heli_controller.h"
#include "game/flight/instruments.h"

namespace gp {

GP_REGISTER(Hud_Clearance) {
  c.field("panels", &Hud_Clearance::panels);
  c.field("fadedAlpha", &Hud_Clearance::fadedAlpha);
  c.field("fadeTime", &Hud_Clearance::fadeTime);
  c.field("margin", &Hud_Clearance::margin);
}

void Hud_Clearance::start() {
  for (GameObject* p : panels) {
    if (!p) continue;
    for (Graphic* g : p->getAllInChildren<Graphic>(true)) {
      const Text* t = dynamic_cast<const Text*>(g);
      // The starting alphas are kept because update() multiplies them by the share; scaling the
      // current alpha instead would compound from frame to frame.
      faded_.push_back({g, g->color.a, t ? t->outline.a : 0});
    }
  }
}

bool Hud_Clearance::targetOnScreen(Vec2& at) const {
  const Camera* cam = Camera::main(world());
  if (!cam) return false;
  for (GameObject* g : world().findAllWithTag("Player")) {
    if (!g->activeInHierarchy()) continue;
    const auto* heli = g->get<HeliController>();
    if (!heli || !heli->enabled()) continue;
    const indictorDir* arrow = g->getInChildren<indictorDir>();
    // The first active player with an enabled controller decides; a missing arrow or target ends
    // the search.
    if (!arrow || arrow->targets.empty()) return false;
    const GameObject* t = arrow->targets[size_t(std::clamp(arrow->current, 0, int(arrow->targets.size()) - 1))];
    if (!t || !t->activeInHierarchy()) return false;
    at = cam->worldToScreen(t->transform().position());  // far off the screen when behind the camera
    return true;
  }
  return false;
}

void Hud_Clearance::update() {
  bool behind = false;
  if (Vec2 at; targetOnScreen(at))
    for (const GameObject* p : panels) {
      if (!p || !p->activeInHierarchy()) continue;
      const RectTransform* rt = p->get<RectTransform>();
      if (!rt) continue;
      const Rect r = rt->screenRect();
      const Vec2 m = margin * rt->pixelsPerUnit();
      if (Rect{r.x - m.x, r.y - m.y, r.w + 2 * m.x, r.h + 2 * m.y}.contains(at)) behind = true;
    }
  const float goal = behind ? fadedAlpha : 1;
  // With fadedAlpha 0.2, fadeTime 0.25 and a frame of 0.05 s, the step is 0.16, so five frames
  // cover the 0.8 between the two ends. A fadeTime of 0 switches at once.
  const float step = fadeTime > 0 ? (1 - fadedAlpha) * world().time().unscaledDeltaTime / fadeTime : 1;
  const float share = share_ < goal ? std::min(goal, share_ + step) : std::max(goal, share_ - step);
  if (share == share_) return;
  share_ = share;
  for (const Faded& f : faded_) {
    f.graphic->color.a = f.alpha * share_;
    if (auto* t = dynamic_cast<Text*>(f.graphic)) t->outline.a = f.outlineAlpha * share_;
  }
}

}  // namespace gp
