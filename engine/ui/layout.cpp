// Canvas scaling and rect-transform layout: every rect is computed from the screen down through
// its parents. Objects under a canvas without a RectTransform take their parent's rect.
#include <cmath>

#include "engine/core/services.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/layout_internal.h"
#include "engine/ui/ui.h"

namespace gp {

GP_REGISTER(Canvas) {
  c.field("referenceResolution", &Canvas::referenceResolution);
  c.field("sortingOrder", &Canvas::sortingOrder);
}

GP_REGISTER(RectTransform) {
  c.field("anchorMin", &RectTransform::anchorMin);
  c.field("anchorMax", &RectTransform::anchorMax);
  c.field("pivot", &RectTransform::pivot);
  c.field("anchoredPosition", &RectTransform::anchoredPosition);
  c.field("sizeDelta", &RectTransform::sizeDelta);
  c.field("rotation", &RectTransform::rotation);
}

Vec2 Canvas::screenSize() const { return ui::screenSize(world()); }

float Canvas::scaleFactor() const {
  Vec2 s = screenSize();
  // A size of zero or less has no usable logarithm, so scaling falls back to 1.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || s.x <= 0 || s.y <= 0) return 1;
  // Width and height matched half and half, averaged in log space.
  float lw = std::log2(s.x / referenceResolution.x);
  float lh = std::log2(s.y / referenceResolution.y);
  // For example, a 2560x720 screen with a 1280x720 reference gives lw = 1 and lh = 0, so the
  // factor is 2^0.5, about 1.41.
  return std::exp2(0.5f * lw + 0.5f * lh);
}

namespace ui {

Vec2 screenSize(World& w) {
  if (InputSystem* in = w.services().input) return Vec2(float(in->screenWidth()), float(in->screenHeight()));
  return Vec2(1280, 720);
}

// A canvas nested under another is not a root and is laid out like any other rect.
bool isRootCanvas(const GameObject& g) {
  if (!g.get<Canvas>()) return false;
  for (GameObject* p = g.parent(); p; p = p->parent())
    if (p->get<Canvas>()) return false;
  return true;
}

// A root canvas ignores `parent` as well as its own RectTransform and scale: it covers the whole
// screen, and its scale factor becomes the unit for everything below.
Layout childLayout(const Layout& parent, const GameObject& g) {
  if (isRootCanvas(g)) {
    Vec2 s = screenSize(g.world());
    float f = g.get<Canvas>()->scaleFactor();
    return {Rect{0, 0, s.x, s.y}, Vec2(f)};
  }
  return nestedLayout(parent, g, g.get<RectTransform>());
}

// Anchors are fractions of the parent's rect; offsets are canvas units, turned into pixels by
// `unit`. For example, with a parent 1000 wide at x = 0, unit 2, both anchors and pivot 0.5,
// position 10 and sizeDelta 100, the offsets are -40 and 60, so the rect runs from 420 to 620.
Layout nestedLayout(const Layout& parent, const GameObject& g, const RectTransform* rt) {
  if (!rt) return parent;
  const Rect& P = parent.rect;
  Vec2 u = parent.unit;
  Vec2 offMin = rt->anchoredPosition - rt->sizeDelta * rt->pivot;
  Vec2 offMax = rt->anchoredPosition + rt->sizeDelta * (Vec2(1) - rt->pivot);
  float x0 = P.x + rt->anchorMin.x * P.w + offMin.x * u.x;
  float y0 = P.y + rt->anchorMin.y * P.h + offMin.y * u.y;
  float x1 = P.x + rt->anchorMax.x * P.w + offMax.x * u.x;
  float y1 = P.y + rt->anchorMax.y * P.h + offMax.y * u.y;
  Rect r{x0, y0, x1 - x0, y1 - y0};
  // The object's own scale shrinks or grows the rect about its pivot, and everything below it.
  Vec3 sc = g.transform().localScale();
  if (sc.x != 1 || sc.y != 1) {
    // The pivot point is taken before resizing so that it stays put. Continuing that example, a
    // scale of 0.5 keeps 520 fixed: the width becomes 100, x becomes 470 and the unit passed to
    // children drops to 1.
    float px = r.x + rt->pivot.x * r.w, py = r.y + rt->pivot.y * r.h;
    r.w *= sc.x;
    r.h *= sc.y;
    r.x = px - rt->pivot.x * r.w;
    r.y = py - rt->pivot.y * r.h;
    u *= Vec2(sc.x, sc.y);
  }
  return {r, u};
}

// Climbs to the nearest root canvas, or to the topmost object, then applies each layout on the way
// back down. Nothing is cached, so the result reflects current values.
Layout layoutOf(const GameObject& g) {
  if (isRootCanvas(g)) return childLayout({}, g);
  Layout parent;
  if (g.parent()) {
    parent = layoutOf(*g.parent());
  } else {
    Vec2 s = screenSize(g.world());
    parent = {Rect{0, 0, s.x, s.y}, Vec2(1)};
  }
  return childLayout(parent, g);
}

bool containsRotated(const GameObject& g, const Rect& r, Vec2 p) { return containsRotated(g.get<RectTransform>(), r, p); }

bool containsRotated(const RectTransform* rt, const Rect& r, Vec2 p) {
  if (!rt || rt->rotation == 0) return r.contains(p);
  Vec2 pivot{r.x + rt->pivot.x * r.w, r.y + rt->pivot.y * r.h};
  // The point is turned back by the opposite angle and tested against the unrotated rect. At 90
  // degrees, a point 10 above the pivot is tested as 10 to its right. Rotations of parents are not
  // considered.
  float a = -glm::radians(rt->rotation);
  Vec2 d = p - pivot;
  Vec2 q{d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
  return r.contains(pivot + q);
}

}  // namespace ui

Rect RectTransform::screenRect() const { return ui::layoutOf(gameObject()).rect; }

// This is the parent's unit, so the object's own scale is not included; rectSize() divides that
// out separately.
Vec2 RectTransform::pixelsPerUnit() const {
  const GameObject& g = gameObject();
  if (ui::isRootCanvas(g)) return Vec2(1);
  if (!g.parent()) return Vec2(1);
  return ui::layoutOf(*g.parent()).unit;
}

Vec2 RectTransform::rectSize() const {
  Rect r = screenRect();
  Vec2 u = pixelsPerUnit();
  Vec3 sc = gameObject().transform().localScale();
  // Canvas units of the unscaled rect.
  return Vec2(sc.x != 0 && u.x != 0 ? r.w / (u.x * sc.x) : 0, sc.y != 0 && u.y != 0 ? r.h / (u.y * sc.y) : 0);
}

Canvas* RectTransform::canvas() const { return gameObject().getInParent<Canvas>(); }

Rect UiSystem::rectOf(const GameObject& g) { return ui::layoutOf(g).rect; }

}  // namespace gp
