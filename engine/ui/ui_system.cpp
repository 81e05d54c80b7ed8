// Touch routing: a touch that begins goes to the topmost visible raycast target under it and up
// its parents to the first control, which then gets that finger's drags and its release. Also
// the draw list for the renderer and the script actions.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/core/services.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/services/ad_layer.h"
#include "engine/ui/layout_internal.h"
#include "engine/ui/ui.h"

namespace gp {

namespace {

struct Drawn {
  Graphic* graphic;
  Rect rect;
  const RectTransform* rt;  // its object's, for the hit test
};

// Visible graphics in draw order with their rects: canvases by sorting order (stable, so
// hierarchy order breaks ties), then depth first, later siblings after (above) earlier ones.
std::vector<Drawn> collect(World& world) {
  std::vector<GameObject*> canvases;
  std::function<void(GameObject&)> findCanvases = [&](GameObject& g) {
    if (!g.activeInHierarchy()) return;
    if (Canvas* c = g.get<Canvas>(); c && c->enabled()) {
      canvases.push_back(&g);
      return;
    }
    for (GameObject* ch : g.children()) findCanvases(*ch);
  };
  for (GameObject* r : world.roots()) findCanvases(*r);
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](GameObject* a, GameObject* b) { return a->get<Canvas>()->sortingOrder < b->get<Canvas>()->sortingOrder; });

  // Walked when a finger lands: each object's components are looked at once, and below the root
  // canvas no object is one (findCanvases stopped at the first).
  std::vector<Drawn> out;
  std::vector<Graphic*> graphics;
  std::function<void(GameObject&, const ui::Layout&, bool)> walk = [&](GameObject& g, const ui::Layout& parent,
                                                                      bool root) {
    if (!g.activeInHierarchy()) return;
    const RectTransform* rt = nullptr;
    graphics.clear();
    for (const auto& c : g.components()) {
      if (!rt && (rt = dynamic_cast<const RectTransform*>(c.get()))) continue;
      if (auto* gr = dynamic_cast<Graphic*>(c.get()); gr && gr->enabled()) graphics.push_back(gr);
    }
    const ui::Layout l = root ? ui::childLayout(parent, g) : ui::nestedLayout(parent, g, rt);
    for (Graphic* gr : graphics) out.push_back({gr, l.rect, rt});
    for (GameObject* ch : g.children()) walk(*ch, l, false);
  };
  for (GameObject* c : canvases) walk(*c, {}, true);
  return out;
}

// Scroll views clip what lies outside them.
bool unclipped(const GameObject& g, Vec2 p) {
  for (GameObject* a = g.parent(); a; a = a->parent())
    if (ScrollRect* s = a->get<ScrollRect>(); s && s->enabled() && !UiSystem::rectOf(*a).contains(p)) return false;
  return true;
}

Selectable* firstSelectable(GameObject* g) {
  for (; g; g = g->parent())
    for (Selectable* s : g->getAll<Selectable>())
      if (s->isActiveAndEnabled()) return s;
  return nullptr;
}

// Keys and pads focus buttons, toggles and sliders, not scroll views.
bool focusKind(const Selectable& s) { return s.navigable && s.usable() && !dynamic_cast<const ScrollRect*>(&s); }

ScrollRect* enclosingScroll(const Selectable& c) {
  for (GameObject* g = c.gameObject().parent(); g; g = g->parent())
    if (ScrollRect* s = g->get<ScrollRect>(); s && s->usable()) return s;
  return nullptr;
}

template <class T>
T* findOfType(World& world, std::string_view name) {
  auto pick = [](GameObject* g) -> T* {
    if (!g || !g->activeInHierarchy()) return nullptr;
    for (T* t : g->getAll<T>())
      if (t->isActiveAndEnabled()) return t;
    return nullptr;
  };
  if (T* t = pick(world.find(name))) return t;
  // Another visible object of the same name may carry it.
  T* found = nullptr;
  std::function<void(GameObject&)> walk = [&](GameObject& g) {
    if (found || !g.activeInHierarchy()) return;
    if (g.name() == name) found = pick(&g);
    for (GameObject* ch : g.children()) walk(*ch);
  };
  for (GameObject* r : world.roots()) walk(*r);
  return found;
}

Vec2 centerOf(const Component& c) { return UiSystem::rectOf(c.gameObject()).center(); }

// True when `a` comes after `b` in a depth-first walk of the world (drawn later, so above it).
bool walkedAfter(const GameObject& a, const GameObject& b) {
  auto chain = [](const GameObject& g) {
    std::vector<const GameObject*> c;
    for (const GameObject* p = &g; p; p = p->parent()) c.push_back(p);
    std::reverse(c.begin(), c.end());
    return c;
  };
  const std::vector<const GameObject*> ca = chain(a), cb = chain(b);
  size_t i = 0;
  while (i < ca.size() && i < cb.size() && ca[i] == cb[i]) ++i;
  if (i == ca.size() || i == cb.size()) return ca.size() > cb.size();  // a child is drawn after its parent
  const std::vector<GameObject*>& siblings = i == 0 ? a.world().roots() : ca[i - 1]->children();
  auto ia = std::find(siblings.begin(), siblings.end(), ca[i]), ib = std::find(siblings.begin(), siblings.end(), cb[i]);
  return ia > ib;
}

}  // namespace

std::vector<Component*> UiSystem::drawList(World& world) {
  std::vector<Component*> out;
  for (const Drawn& d : collect(world)) out.push_back(d.graphic);
  return out;
}

namespace {
GameObject* hitIn(const std::vector<Drawn>& list, Vec2 pos) {
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    Graphic* g = it->graphic;
    if (!g->raycastTarget) continue;
    if (!ui::containsRotated(it->rt, it->rect, pos)) continue;
    if (!unclipped(g->gameObject(), pos)) continue;
    return &g->gameObject();
  }
  return nullptr;
}
Selectable* controlIn(const std::vector<Drawn>& list, Vec2 pos) {
  Selectable* s = firstSelectable(hitIn(list, pos));
  return s && s->usable() ? s : nullptr;
}
}  // namespace

GameObject* UiSystem::hit(World& world, Vec2 pos) { return hitIn(collect(world), pos); }

Selectable* UiSystem::controlAt(World& world, Vec2 pos) { return controlIn(collect(world), pos); }

bool UiSystem::reachable(World& world, const Selectable& c) {
  if (const AdLayer* ads = world.services().ads; ads && ads->fullScreen()) return false;
  return c.usable() && controlAt(world, centerOf(c)) == &c;
}

std::string UiSystem::unreachable(World& world, const Selectable& c) {
  if (const AdLayer* ads = world.services().ads; ads && ads->fullScreen()) return "is under the full-screen ad";
  if (!c.usable()) return "is not interactable";
  const Vec2 p = centerOf(c);
  if (controlAt(world, p) == &c) return "";
  char at[48];
  std::snprintf(at, sizeof at, "(%.0f, %.0f)", p.x, p.y);
  const GameObject* top = hit(world, p);
  return std::string("is out of a finger's reach: at its centre ") + at + " a finger lands on " +
         (top ? "\"" + top->name() + "\"" : std::string("nothing that takes it"));
}

Selectable* UiSystem::findControl(World& world, std::string_view name) { return findOfType<Selectable>(world, name); }

UiSystem::Held* UiSystem::findHeld(int finger) {
  for (Held& h : held_)
    if (h.finger == finger) return &h;
  return nullptr;
}

bool UiSystem::holdsFinger(int finger) const {
  return std::find(heldThisFrame_.begin(), heldThisFrame_.end(), finger) != heldThisFrame_.end();
}

size_t UiSystem::heldCount() const {
  size_t n = 0;
  for (const Held& h : held_)
    if (h.control && h.object.get() && h.control->pressed()) ++n;
  return n;
}

void UiSystem::addPointerTarget(Component& owner, PointerTarget& target) {
  removePointerTarget(target);
  targets_.push_back({&owner, &target});
}

void UiSystem::removePointerTarget(const PointerTarget& target) {
  std::erase_if(targets_, [&](const Target& t) { return t.target == &target; });
}

bool UiSystem::targetLive(const PointerTarget* t) const {
  return t && std::any_of(targets_.begin(), targets_.end(), [&](const Target& e) { return e.target == t; });
}

PointerTarget* UiSystem::targetAt(Vec2 pos) const {
  const Target* best = nullptr;
  for (const Target& t : targets_) {
    if (!t.owner->isActiveAndEnabled() || !t.target->pointerHits(pos)) continue;
    if (!best || walkedAfter(t.owner->gameObject(), best->owner->gameObject())) best = &t;
  }
  return best ? best->target : nullptr;
}

void UiSystem::releaseAll() {
  std::vector<Held> held;
  held.swap(held_);
  for (Held& h : held) letGo(h);
}

void UiSystem::letGo(const Held& h) {
  if (h.control && h.object.get() && h.control->pressed()) h.control->pointerUp(centerOf(*h.control), false);
  if (targetLive(h.target)) {
    Touch t;
    t.fingerId = h.finger;
    t.position = h.start;
    t.phase = TouchPhase::Canceled;
    h.target->pointerTouch(t);
  }
}

void UiSystem::process(World& world) {
  InputSystem* in = world.services().input;
  if (!in) return;
  const std::vector<Touch> touches = in->touches();
  heldThisFrame_.clear();

  // Fingers that vanished without an end (a backend reset) let go outside.
  for (size_t i = 0; i < held_.size();) {
    bool present = std::any_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == held_[i].finger; });
    if (present) {
      ++i;
      continue;
    }
    Held h = held_[i];
    held_.erase(held_.begin() + long(i));
    letGo(h);
  }

  // The HUD as drawn, walked when a finger lands or lifts, again only after a handler showed
  // or hid something.
  std::vector<Drawn> drawn;
  uint64_t walkedAt = 0;
  bool walked = false;
  auto controlAtNow = [&](Vec2 p) {
    if (!walked || walkedAt != world.shownEpoch()) drawn = collect(world), walked = true, walkedAt = world.shownEpoch();
    return controlIn(drawn, p);
  };
  for (const Touch& t : touches) {
    bool live = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    size_t index;
    if (Held* h = findHeld(t.fingerId)) {
      index = size_t(h - held_.data());
    } else {
      // A new finger; it may have moved (or lifted) within the frame it came down in.
      Held n{t.fingerId, nullptr, {}, t.position - t.deltaPosition, nullptr, {}};
      n.target = targets_.empty() ? nullptr : targetAt(n.start);
      Selectable* c = n.target ? nullptr : controlAtNow(n.start);
      n.free = !n.target && !c;
      bool takenByOther = c && std::any_of(held_.begin(), held_.end(), [&](const Held& o) { return o.control == c && o.object.get(); });
      if (c && !takenByOther) {
        n.control = c;
        n.object = &c->gameObject();
        if (ScrollRect* s = enclosingScroll(*c); s && !c->handlesDrag()) {
          n.scroll = s;
          n.scrollObject = &s->gameObject();
        }
      }
      held_.push_back(n);
      index = held_.size() - 1;
      if (n.control) {
        if (focusKind(*n.control)) setFocus(n.control);  // keys go on from where the finger was
        n.control->pointerDown(n.start);
      }
    }

    Held& h = held_[index];
    if (h.free && live && t.phase == TouchPhase::Moved && !targets_.empty()) {
      // Slid in from where no control is: a screen image under it now takes it.
      if ((h.target = targetAt(t.position))) h.free = false;
    }
    bool holding = h.control && h.object.get() && h.control->pressed();
    if (h.target) {
      if (targetLive(h.target)) {
        heldThisFrame_.push_back(t.fingerId);
        h.target->pointerTouch(t);
      } else {
        h.target = nullptr;  // hidden or gone: this finger holds nothing any more
      }
    } else if (!holding) {
      h.control = nullptr;  // released elsewhere (hidden): this finger holds nothing any more
    } else {
      heldThisFrame_.push_back(t.fingerId);
      if (t.position != h.start || t.phase == TouchPhase::Moved) {
        // A button in a scroll view hands a real drag over to the view.
        if (h.scroll && h.scrollObject.get() && h.scroll->usable() && glm::length(t.position - h.start) > kDragThreshold) {
          Selectable* button = h.control;
          button->pointerUp(t.position, false);
          h.control = h.scroll;
          h.object = h.scrollObject;
          h.scroll = nullptr;
          h.control->pointerDown(h.start);
          if (!h.control->pressed()) h.control = nullptr;
        }
        if (h.control && (t.phase == TouchPhase::Moved || t.deltaPosition != Vec2(0))) h.control->pointerDrag(t.position);
      }
      Selectable* c = held_[index].control;
      if (c && held_[index].object.get() && c->pressed() && !live) {
        bool inside = t.phase == TouchPhase::Ended && !targetAt(t.position) && controlAtNow(t.position) == c;
        c->pointerUp(t.position, inside);
      }
    }
    if (!live) {
      // Handlers above may not touch held_, but look the finger up again to be safe.
      for (size_t i = 0; i < held_.size(); ++i)
        if (held_[i].finger == t.fingerId) {
          held_.erase(held_.begin() + long(i));
          break;
        }
    }
  }
}

// ---- Key and pad navigation --------------------------------------------------------------------

namespace {

std::vector<Selectable*> focusableIn(const std::vector<Drawn>& list) {
  std::vector<Selectable*> out;
  for (const Drawn& d : list) {
    Selectable* s = firstSelectable(&d.graphic->gameObject());
    if (!s || !focusKind(*s) || std::find(out.begin(), out.end(), s) != out.end()) continue;
    if (controlIn(list, centerOf(*s)) == s) out.push_back(s);
  }
  return out;
}

Selectable* focusOn(GameObject* g) {
  if (!g) return nullptr;
  for (Selectable* s : g->getAll<Selectable>())
    if (focusKind(*s)) return s;
  return nullptr;
}

// The focus now: the stored one while it can be focused, else the panel's first.
Selectable* effectiveFocus(const std::vector<Selectable*>& candidates, GameObject* stored) {
  if (Selectable* s = focusOn(stored); s && std::find(candidates.begin(), candidates.end(), s) != candidates.end())
    return s;
  Selectable* first = nullptr;
  for (Selectable* s : candidates)
    if (s->focusFirst) first = s;  // the topmost
  if (first) return first;
  // Reading order: top row first, then left to right.
  Selectable* best = nullptr;
  Vec2 bestAt{0};
  for (Selectable* s : candidates) {
    const Vec2 c = centerOf(*s);
    if (!best || c.y > bestAt.y + 1 || (std::abs(c.y - bestAt.y) <= 1 && c.x < bestAt.x)) best = s, bestAt = c;
  }
  return best;
}

Vec2 unitOf(NavDirection d) {
  switch (d) {
    case NavDirection::Up: return {0, 1};
    case NavDirection::Down: return {0, -1};
    case NavDirection::Left: return {-1, 0};
    case NavDirection::Right: return {1, 0};
  }
  return {0, 0};
}
}  // namespace

std::vector<Selectable*> UiSystem::focusable(World& world) { return focusableIn(collect(world)); }

Selectable* UiSystem::focused(World& world) const { return effectiveFocus(focusable(world), focus_.get()); }

void UiSystem::setFocus(Selectable* c) { focus_ = c ? &c->gameObject() : nullptr; }

bool UiSystem::navigate(World& world, NavDirection d) {
  const std::vector<Selectable*> candidates = focusable(world);
  Selectable* from = effectiveFocus(candidates, focus_.get());
  if (!from) return false;
  setFocus(from);
  const Vec2 dir = unitOf(d);
  // A slider takes the steps along its own axis: a twentieth of its range (whole numbers: at
  // least one).
  if (auto* slider = dynamic_cast<Slider*>(from)) {
    const bool along = slider->direction == Slider::BottomToTop ? dir.y != 0 : dir.x != 0;
    if (along) {
      float step = (slider->maxValue - slider->minValue) / 20;
      if (slider->wholeNumbers) step = std::max(1.0f, std::round(step));
      const float before = slider->value();
      slider->setValue(std::clamp(before + step * (dir.x + dir.y), slider->minValue, slider->maxValue));
      return slider->value() != before;
    }
  }
  // The nearest control whose centre lies that way, a sideways offset counting double.
  const Vec2 at = centerOf(*from);
  Selectable* best = nullptr;
  float bestScore = 0;
  for (Selectable* s : candidates) {
    if (s == from) continue;
    const Vec2 delta = centerOf(*s) - at;
    const float ahead = glm::dot(delta, dir);
    if (ahead < 1) continue;
    const float score = ahead + 2 * std::abs(glm::dot(delta, Vec2(dir.y, -dir.x)));
    if (!best || score < bestScore) best = s, bestScore = score;
  }
  if (!best) return false;
  setFocus(best);
  return true;
}

bool UiSystem::navPress(World& world) {
  Selectable* c = focused(world);
  if (!c) return false;
  setFocus(c);
  if (auto* b = dynamic_cast<Button*>(c)) {
    b->click();
  } else if (!dynamic_cast<Slider*>(c)) {
    const Vec2 p = centerOf(*c);
    c->pointerDown(p);
    if (c->pressed()) c->pointerUp(p, true);
  }
  return true;
}

// ---- Script actions ----------------------------------------------------------------------------

bool UiSystem::scriptClick(World& world, std::string_view name) {
  Selectable* c = findControl(world, name);
  if (!c) return false;
  if (auto* b = dynamic_cast<Button*>(c)) {
    b->click();
    return true;
  }
  Vec2 p = centerOf(*c);
  c->pointerDown(p);
  if (c->pressed()) c->pointerUp(p, true);
  return true;
}

bool UiSystem::scriptPress(World& world, std::string_view name) {
  Selectable* c = findControl(world, name);
  if (!c) return false;
  if (!c->pressed()) c->pointerDown(centerOf(*c));
  return true;
}

bool UiSystem::scriptRelease(World& world, std::string_view name) {
  Selectable* c = findControl(world, name);
  if (!c) return false;
  if (c->pressed()) c->pointerUp(centerOf(*c), true);
  return true;
}

bool UiSystem::scriptSlider(World& world, std::string_view name, float value) {
  Slider* s = findOfType<Slider>(world, name);
  if (!s) return false;
  if (s->usable()) s->setValue(value);
  return true;
}

bool UiSystem::scriptToggle(World& world, std::string_view name, bool on) {
  Toggle* t = findOfType<Toggle>(world, name);
  if (!t) return false;
  if (t->usable()) t->setIsOn(on);
  return true;
}

}  // namespace gp
