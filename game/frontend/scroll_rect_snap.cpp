// A paged selector over a horizontal scroll view.
#include "game/frontend/scroll_rect_snap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/common/lerp.h"
#include "game/frontend/play_sound.h"

namespace gp {

// Stops run from 0 at the left end to 1 at the right, while `index` counts from the right end.
// setUp() must succeed before the handlers below do anything, because each checks usable() first.
GP_REGISTER(ScrollRectSnap) {
  c.field("screens", &ScrollRectSnap::screens);
  c.field("snapInH", &ScrollRectSnap::snapInH);
  c.field("enableScaling", &ScrollRectSnap::enableScaling);
  c.field("scrollSpeed", &ScrollRectSnap::scrollSpeed);
  c.field("items", &ScrollRectSnap::items);
  c.field("targetV", &ScrollRectSnap::targetV);
  c.op("OnDrag", &ScrollRectSnap::OnDrag);
  c.op("DragEnd", &ScrollRectSnap::DragEnd);
  c.op("NextItem", &ScrollRectSnap::NextItem);
  c.op("PreviousItem", &ScrollRectSnap::PreviousItem);
}

// Near 0.5 the tolerance is 5e-7. Against exactly 0 the relative part is smaller than the gap
// itself, so only the tiny absolute floor can report a match.
bool approximately(float a, float b) {
  float tol = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8 * std::numeric_limits<float>::denorm_min());
  return std::fabs(b - a) < tol;
}

// The strict comparison keeps the lower index on a tie: 0.25 between stops 0 and 0.5 gives 0. An
// empty array also gives 0, so callers that index with the result need a non-empty one.
int ScrollRectSnap::FindNearest(float f, const std::vector<float>& array) {
  float best = std::numeric_limits<float>::infinity();
  int found = 0;
  for (size_t i = 0; i < array.size(); ++i) {
    float d = std::fabs(array[i] - f);
    if (d < best) {
      best = d;
      found = int(i);
    }
  }
  return found;
}

bool ScrollRectSnap::setUp(bool fromEnable) {
  scroll = get<ScrollRect>();
  if (!scroll) return false;
  scroll->inertia = false;
  if (screens < 2) {  // no stops to step between: stay inert rather than divide by zero
    points.clear();
    return false;
  }
  points.assign(size_t(screens), 0.0f);
  // Five screens give a step of 0.25 and the stops 0, 0.25, 0.5, 0.75 and 1.
  stepSize = 1.0f / float(screens - 1);
  for (int i = 0; i < screens; ++i) points[size_t(i)] = float(i) * stepSize;
  if (enableScaling) {
    DragEnd();
    PreviousItem();
  }
  // scrol_cash stays -1 until start() has stored a target, so only a later enable puts the view
  // back on it.
  if (fromEnable && scrol_cash != -1) {
    targetH = scrol_cash;
    scroll->setHorizontalNormalizedPosition(scrol_cash);
  }
  return true;
}

void ScrollRectSnap::onEnable() { setUp(true); }

void ScrollRectSnap::start() {
  if (setUp(false)) scrol_cash = targetH;
}

// Ends a running glide so that it does not pull against the finger. index1 holds the position at
// the latest call, from which DragEnd() measures.
void ScrollRectSnap::OnDrag() {
  if (!usable()) return;
  LerpH = false;
  LerpV = true;
  index1 = scroll->horizontalNormalizedPosition();
}

// From 0.30, letting go at 0.35 steps forward, while 0.31 is within 0.02 and settles on the
// nearest stop.
void ScrollRectSnap::DragEnd() {
  if (!usable() || !snapInH) return;
  float p = scroll->horizontalNormalizedPosition();
  float d = p - index1;
  if (d > 0.02f) {
    NextItem();
  } else if (d < -0.02f) {
    PreviousItem();
  } else {
    targetH = points[size_t(FindNearest(p, points))];
    LerpH = true;
  }
}

// Steps from targetH, not from the view, so quick presses add up. screen_fwd follows the view,
// which may lag: with the target already at 1, another press gives 1.25 at five screens and wraps
// to 0.
void ScrollRectSnap::NextItem() {
  if (!usable() || !screen_fwd) return;
  scrollSpeedLst = 1;
  targetH += stepSize;
  if (targetH > 1) {
    targetH = 0;
    scrollSpeedLst = 5;
  }
  LerpH = true;
  PlaySound::click(world());
}

void ScrollRectSnap::PreviousItem() {
  if (!usable() || !screen_bkw) return;
  scrollSpeedLst = 1;
  targetH -= stepSize;
  if (targetH < 0) {
    targetH = 1;
    scrollSpeedLst = 5;
  }
  LerpH = true;
  PlaySound::click(world());
}

void ScrollRectSnap::update() {
  if (!usable()) return;
  float e = scroll->elasticity;
  if (LerpH) {
    // With scrollSpeed 2 and elasticity 0.1 the factor is 0.2. After a wrap scrollSpeedLst is 5
    // and the factor reaches 1, so the long way back takes one update.
    float p = Lerp(scroll->horizontalNormalizedPosition(), targetH, std::clamp(scrollSpeed * scrollSpeedLst * e, 0.0f, 1.0f));
    scroll->setHorizontalNormalizedPosition(p);
    if (approximately(scroll->horizontalNormalizedPosition(), targetH)) {
      LerpH = false;
      scrollSpeedLst = 1;
    }
  }
  if (LerpV) {
    float p = Lerp(scroll->verticalNormalizedPosition(), targetV, std::clamp(scrollSpeed * e, 0.0f, 1.0f));
    scroll->setVerticalNormalizedPosition(p);
    if (approximately(scroll->verticalNormalizedPosition(), targetV)) LerpV = false;
  }
  if (enableScaling) {
    // Closes 30% of the gap per update: a selected item at 0.5 goes to 0.71, then to about 0.86.
    // `index` is still the value from the previous update here.
    for (size_t i = 0; i < items.size(); ++i) {
      if (!items[i]) continue;
      float goal = int(i) == index ? 1.2f : 0.5f;
      Transform& t = items[i]->transform();
      Vec3 s = t.localScale();
      t.setLocalScale(s + (Vec3(goal) - s) * 0.3f);
    }
  }
  int n = FindNearest(scroll->horizontalNormalizedPosition(), points);
  // The nearest whole number: the exact count of stops from the right end, without the
  // rounding error a "smallest integer ≥" would turn into one too many.
  index = std::clamp(int(std::lround((1.0f - points[size_t(n)]) / stepSize)), 0, screens - 1);
  // The highest index is the left end and 0 the right end, so each flag blocks the step that would
  // leave its end.
  screen_bkw = index != screens - 1;
  screen_fwd = index > 0;
}

}  // namespace gp
