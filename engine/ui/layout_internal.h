#pragma once
// Layout helpers shared by the UI sources.
#include "engine/ui/ui.h"

namespace gp::ui {

struct Layout {
  Rect rect;
  Vec2 unit{1};  // pixels per canvas unit for the offsets of this rect's children
};

Vec2 screenSize(World& w);
bool isRootCanvas(const GameObject& g);
// The layout of `g` given its parent's.
Layout childLayout(const Layout& parent, const GameObject& g);
// The same for an object below a root canvas, with its RectTransform (nullptr: none) at hand.
Layout nestedLayout(const Layout& parent, const GameObject& g, const RectTransform* rt);
// The layout of `g`, computed from the screen down.
Layout layoutOf(const GameObject& g);
// Hit test of a rect that may be rotated about its pivot.
bool containsRotated(const GameObject& g, const Rect& r, Vec2 p);
bool containsRotated(const RectTransform* rt, const Rect& r, Vec2 p);

}  // namespace gp::ui
