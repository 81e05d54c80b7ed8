// A scroll view: dragging moves `content` inside the view; after a release it glides on with
// inertia, and springs back (elastic) when left past an end. Normalised positions run 0..1
// across the part of the content that does not fit the view.
#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/ui.h"

namespace gp {

GP_REGISTER(ScrollRect) {
  c.field("content", &ScrollRect::content);
  c.field("horizontal", &ScrollRect::horizontal);
  c.field("vertical", &ScrollRect::vertical);
  c.field("inertia", &ScrollRect::inertia);
  c.field("movementType", &ScrollRect::movementType);
  c.field("elasticity", &ScrollRect::elasticity);
  c.field("decelerationRate", &ScrollRect::decelerationRate);
  c.field("scrollSensitivity", &ScrollRect::scrollSensitivity);
  c.field("onBeginDrag", &ScrollRect::onBeginDrag);
  c.field("onDrag", &ScrollRect::onDrag);
  c.field("onEndDrag", &ScrollRect::onEndDrag);
}

namespace {

// Critically damped spring towards `target` (the usual smooth-damp step).
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = 0;
  }
  return out;
}

// How far a drag past an end actually moves the content: less and less the further it goes.
float rubberDelta(float overStretch, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}

// Content bounds no smaller than the view, grown about the content's pivot.
Rect adjusted(Rect content, const Rect& view, const GameObject* contentObj) {
  Vec2 pivot{0.5f};
  if (contentObj)
    if (auto* rt = contentObj->get<RectTransform>()) pivot = rt->pivot;
  if (content.w < view.w) {
    float excess = view.w - content.w;
    content.x -= excess * pivot.x;
    content.w = view.w;
  }
  if (content.h < view.h) {
    float excess = view.h - content.h;
    content.y -= excess * pivot.y;
    content.h = view.h;
  }
  return content;
}

RectTransform* contentTransform(GameObject* content) { return content ? content->get<RectTransform>() : nullptr; }

}  // namespace

Rect ScrollRect::viewRect() const { return UiSystem::rectOf(gameObject()); }

Rect ScrollRect::contentRect() const {
  if (!content) return viewRect();
  return adjusted(UiSystem::rectOf(*content), viewRect(), content);
}

Vec2 ScrollRect::calculateOffset(Vec2 delta) const {
  Vec2 off{0};
  if (movementType == Unrestricted || !content) return off;
  Rect v = viewRect(), c = contentRect();
  c.x += delta.x;
  c.y += delta.y;
  if (horizontal) {
    if (c.x > v.x) off.x = v.x - c.x;
    else if (c.x + c.w < v.x + v.w) off.x = (v.x + v.w) - (c.x + c.w);
  }
  if (vertical) {
    if (c.y + c.h < v.y + v.h) off.y = (v.y + v.h) - (c.y + c.h);
    else if (c.y > v.y) off.y = v.y - c.y;
  }
  return off;
}

void ScrollRect::moveContentPixels(Vec2 delta) {
  RectTransform* rt = contentTransform(content);
  if (!rt) return;
  Vec2 u = rt->pixelsPerUnit();
  if (u.x != 0) rt->anchoredPosition.x += delta.x / u.x;
  if (u.y != 0) rt->anchoredPosition.y += delta.y / u.y;
}

float ScrollRect::horizontalNormalizedPosition() const {
  Rect v = viewRect(), c = contentRect();
  float hidden = c.w - v.w;
  if (hidden <= 0.001f) return v.x > c.x + 0.001f ? 1.0f : 0.0f;
  return (v.x - c.x) / hidden;
}

float ScrollRect::verticalNormalizedPosition() const {
  Rect v = viewRect(), c = contentRect();
  float hidden = c.h - v.h;
  if (hidden <= 0.001f) return v.y > c.y + 0.001f ? 1.0f : 0.0f;
  return (v.y - c.y) / hidden;
}

void ScrollRect::setHorizontalNormalizedPosition(float n) {
  if (!content || std::isnan(n)) return;
  Rect v = viewRect(), c = contentRect();
  float hidden = c.w - v.w;
  float wantX = v.x - n * hidden;
  moveContentPixels({wantX - c.x, 0});
}

void ScrollRect::setVerticalNormalizedPosition(float n) {
  if (!content || std::isnan(n)) return;
  Rect v = viewRect(), c = contentRect();
  float hidden = c.h - v.h;
  float wantY = v.y - n * hidden;
  moveContentPixels({0, wantY - c.y});
}

void ScrollRect::pointerDown(Vec2 pos) {
  Selectable::pointerDown(pos);
  if (!pressed_) return;
  velocity_ = Vec2(0);
  pointerStart_ = pos;
  if (RectTransform* rt = contentTransform(content)) contentStart_ = rt->anchoredPosition;
}

void ScrollRect::pointerDrag(Vec2 pos) {
  if (!pressed_) return;
  RectTransform* rt = contentTransform(content);
  if (!dragging_) {
    if (pos == pointerStart_) return;
    dragging_ = true;
    // The drag measures from the press (velocity stopped there, so the content has not moved).
    invokeAll(onBeginDrag);
    if (!pressed_) return;
  }
  // Handlers hear the drag before the content follows it, so they see where the view stood
  // at the previous drag event.
  invokeAll(onDrag);
  if (!pressed_) return;
  if (rt) {
    Vec2 u = rt->pixelsPerUnit();
    Vec2 d = (pos - pointerStart_) * scrollSensitivity;
    Vec2 target = contentStart_;
    if (horizontal && u.x != 0) target.x += d.x / u.x;
    if (vertical && u.y != 0) target.y += d.y / u.y;
    Vec2 moveUnits = target - rt->anchoredPosition;
    // Keep the content inside the view; past an end (elastic) let only a rubber part through.
    Vec2 offset = calculateOffset(moveUnits * u);  // pixels
    Rect v = viewRect();
    if (u.x != 0 && offset.x != 0) {
      target.x += offset.x / u.x;
      if (movementType == Elastic) target.x -= rubberDelta(offset.x, v.w) / u.x;
    }
    if (u.y != 0 && offset.y != 0) {
      target.y += offset.y / u.y;
      if (movementType == Elastic) target.y -= rubberDelta(offset.y, v.h) / u.y;
    }
    rt->anchoredPosition = target;
  }
}

void ScrollRect::pointerUp(Vec2 pos, bool inside) {
  bool wasDragging = dragging_;
  Selectable::pointerUp(pos, inside);
  dragging_ = false;
  if (wasDragging) invokeAll(onEndDrag);
}

void ScrollRect::trackBindings() {
  trackAll(onBeginDrag);
  trackAll(onDrag);
  trackAll(onEndDrag);
}

void ScrollRect::onDisable() {
  Selectable::onDisable();
  velocity_ = Vec2(0);
}

void ScrollRect::lateUpdate() {
  RectTransform* rt = contentTransform(content);
  if (!rt) return;
  float dt = time().unscaledDeltaTime;
  if (dt <= 0) return;
  Vec2 u = rt->pixelsPerUnit();
  Vec2 offset = calculateOffset(Vec2(0));  // pixels
  Vec2 pos = rt->anchoredPosition;
  if (!dragging_ && (offset != Vec2(0) || velocity_ != Vec2(0))) {
    bool axes[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
      if (!axes[a] || u[a] == 0) {
        velocity_[a] = 0;
        continue;
      }
      float offUnits = offset[a] / u[a];
      if (movementType == Elastic && offset[a] != 0) {
        float speed = velocity_[a];
        pos[a] = smoothDamp(pos[a], pos[a] + offUnits, speed, elasticity, dt);
        if (std::fabs(speed) < 1) speed = 0;
        // Close enough: settle exactly at the end.
        if (speed == 0 && std::fabs(offUnits) < 0.01f) pos[a] += offUnits;
        velocity_[a] = speed;
      } else if (inertia) {
        velocity_[a] *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity_[a]) < 1) velocity_[a] = 0;
        pos[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0;
      }
    }
    rt->anchoredPosition = pos;
    if (movementType == Clamped) {
      Vec2 off = calculateOffset(Vec2(0));
      if (u.x != 0) rt->anchoredPosition.x += off.x / u.x;
      if (u.y != 0) rt->anchoredPosition.y += off.y / u.y;
    }
  }
  if (dragging_ && inertia) {
    Vec2 v = (rt->anchoredPosition - prevContent_) / dt;
    velocity_ = glm::mix(velocity_, v, std::min(1.0f, dt * 10));
  }
  prevContent_ = rt->anchoredPosition;
}

}  // namespace gp
