/*
 * Implements the object tree: where things are, what is visible, and which components receive a
 * message. Parent links live in GameObject, and Transform walks them to turn local values into
 * world ones, which it caches against a shared change clock. Every re-parenting passes through
 * setParentInternal, which updates the child lists, stamps the transform and refreshes visibility.
 * The World hears of changes only from registered objects, so an object can be built up before it
 * joins.
 */
#include "engine/core/object.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/component.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"

namespace gp {

// ---- Transform --------------------------------------------------------------------------

Transform* Transform::parent() const {
  GameObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

namespace {
// One clock for every transform: a change takes the next stamp, so a cached world value is
// still good while no transform up its chain has a stamp above the one it was computed at.
uint64_t transformClock = 1;
}  // namespace

void Transform::changed() { version_ = ++transformClock; }

// Stamp 0 marks a value never computed. Parents are checked too, since moving one does not stamp
// its children; the cost grows with depth.
bool Transform::unchangedSince(uint64_t stamp) const {
  if (stamp == 0) return false;
  for (const Transform* t = this; t; t = t->parent())
    if (t->version_ > stamp) return false;
  return true;
}

// A sum, so a change at any level shows: own stamp 5 under a parent at 3 gives 8, and 14 once the
// parent moves at stamp 9.
uint64_t Transform::version() const {
  uint64_t v = version_;
  for (Transform* p = parent(); p; p = p->parent()) v += p->version_;
  return v;
}

Mat4 Transform::localToWorld() const {
  if (unchangedSince(worldAt_)) return world_;
  Mat4 m = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
           glm::scale(Mat4(1), localScale_);
  if (Transform* p = parent()) m = p->localToWorld() * m;
  world_ = m;
  // The clock's present value, not version_, so that it also covers the parents: any later change
  // gets a higher stamp and fails the check.
  worldAt_ = transformClock;
  return m;
}

Mat4 Transform::worldToLocal() const {
  if (unchangedSince(inverseAt_)) return inverse_;
  inverse_ = glm::inverse(localToWorld());
  inverseAt_ = transformClock;
  return inverse_;
}

Vec3 Transform::position() const {
  if (Transform* p = parent()) return p->transformPoint(localPosition_);
  return localPosition_;
}

void Transform::setPosition(const Vec3& pos) {
  if (Transform* p = parent())
    setLocalPosition(p->inverseTransformPoint(pos));
  else
    setLocalPosition(pos);
}

Quat Transform::rotation() const {
  Transform* p = parent();
  if (!p) return localRotation_;
  if (unchangedSince(rotationAt_)) return worldRotation_;
  // Built from quaternions and not from the world matrix, so scale never enters; normalizing keeps
  // rounding errors from piling up down the chain.
  worldRotation_ = glm::normalize(p->rotation() * localRotation_);
  rotationAt_ = transformClock;
  return worldRotation_;
}

void Transform::setRotation(const Quat& q) {
  if (Transform* p = parent())
    setLocalRotation(glm::inverse(p->rotation()) * q);
  else
    setLocalRotation(q);
}

// Multiplies axis by axis and ignores rotation: (1, 2, 1) under (3, 1, 1) gives (3, 2, 1). With a
// turned child under an uneven scale this only approximates what localToWorld does.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (Transform* p = parent(); p; p = p->parent()) s *= p->localScale_;
  return s;
}

Vec3 Transform::transformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1)); }

Vec3 Transform::inverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocal() * Vec4(p, 1)); }

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
  Vec3 dir = target - position();
  // A target at the object's own position gives no direction, so the rotation stays.
  if (glm::length(dir) < 1e-9f) return;
  setRotation(lookRotation(dir, worldUp));
}

void Transform::rotate(const Vec3& e, Space space) {
  Quat q = quatFromEuler(e);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self)
    setLocalRotation(localRotation_ * q);
  else
    setRotation(q * rotation());
}

void Transform::rotate(const Vec3& axis, float degrees, Space space) {
  Quat q = angleAxis(degrees, axis);
  if (space == Space::Self)
    setLocalRotation(localRotation_ * q);
  else
    setRotation(q * rotation());
}

void Transform::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  Quat q = angleAxis(degrees, axis);
  Vec3 pos = position();
  // Turns the offset from the point, then the orientation by the same angle: (2, 0, 0) turned 90
  // degrees about up around the origin lands at (0, 0, -2).
  setPosition(point + q * (pos - point));
  setRotation(q * rotation());
}

void Transform::translate(const Vec3& d, Space space) {
  // Only the rotation is applied to the step, so its length is in world units whatever the scale.
  if (space == Space::Self)
    setPosition(position() + transformDirection(d));
  else
    setPosition(position() + d);
}

void Transform::setParent(Transform* newParent, bool keepWorld) {
  GameObject* np = newParent ? &newParent->gameObject() : nullptr;
  if (np == owner_.parent()) return;
  for (GameObject* a = np; a; a = a->parent())
    if (a == &owner_) return;  // would make a cycle
  // Read before the parent changes; afterwards these would be worked out through the new parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  owner_.setParentInternal(np);
  if (keepWorld) {
    setPosition(wp);
    setRotation(wr);
    Vec3 ps = newParent ? newParent->lossyScale() : Vec3(1);
    // World scale 6 under a parent of 2 becomes local 3. An axis where the parent's scale is 0
    // cannot be divided and takes the world scale as it is.
    setLocalScale(Vec3(ps.x ? ws.x / ps.x : ws.x, ps.y ? ws.y / ps.y : ws.y, ps.z ? ws.z / ps.z : ws.z));
  }
  changed();
}

void Transform::detachChildren() {
  // A copy of the list, because each setParent erases the child from the original.
  auto kids = owner_.children();
  for (GameObject* k : kids) k->transform().setParent(nullptr, true);
}

size_t Transform::childCount() const { return owner_.children().size(); }

Transform* Transform::child(size_t i) const {
  auto& c = owner_.children();
  return i < c.size() ? &c[i]->transform() : nullptr;
}

Transform* Transform::find(std::string_view path) const {
  GameObject* g = owner_.find(path);
  return g ? &g->transform() : nullptr;
}

// ---- GameObject -------------------------------------------------------------------------

GameObject::GameObject(World& world, std::string name)
    : world_(world), id_(world.nextObjectId()), name_(std::move(name)), transform_(*this) {}

// Defined here because destroying the components needs the full Component type, which the header
// only declares.
GameObject::~GameObject() = default;

void GameObject::setName(std::string name) {
  // unregisterName is given the object and not the old name, so it runs while name_ still holds
  // it.
  if (registered_) world_.unregisterName(*this);
  name_ = std::move(name);
  if (registered_) world_.registerName(*this);
}

void GameObject::setTag(std::string tag) {
  if (registered_) world_.unregisterTag(*this);
  tag_ = std::move(tag);
  if (registered_) world_.registerTag(*this);
}

void GameObject::setActive(bool on) {
  if (active_ == on || destroyed_) return;
  active_ = on;
  if (trace::enabled()) trace::emit("active", {{"object", name_}, {"value", on}});
  if (registered_) updateActiveInHierarchy(true);
}

// A child relies on its parent's stored result, so parents are settled first. When the result is
// unchanged the descent stops here. Hiding a parent leaves the child's own active_ set, so the
// child shows again with the parent.
void GameObject::updateActiveInHierarchy(bool notify) {
  bool now = active_ && (parent_ ? parent_->activeInHierarchy_ : registered_);
  if (now == activeInHierarchy_) {
    return;
  }
  activeInHierarchy_ = now;
  if (notify) {
    if (now)
      world_.objectBecameVisible(*this);
    else
      world_.objectBecameHidden(*this);
  }
  // Iterates over a copy, so a child list altered during the descent does not break the loop.
  for (GameObject* c : std::vector<GameObject*>(children_)) c->updateActiveInHierarchy(notify);
}

// Empty parts are skipped, so "/a//b" equals "a/b", and an empty path gives this object. The first
// live child of a name is taken without going back: if only the second "a" holds "b", "a/b" is not
// found.
GameObject* GameObject::find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (head.empty()) continue;
    const GameObject* next = nullptr;
    for (GameObject* c : cur->children_)
      if (c->name_ == head && !c->destroyed_) {
        next = c;
        break;
      }
    cur = next;
  }
  return const_cast<GameObject*>(cur);
}

void GameObject::walk(const std::function<void(GameObject&)>& fn) {
  fn(*this);
  for (GameObject* c : std::vector<GameObject*>(children_)) c->walk(fn);
}

void GameObject::findInChildren(const std::function<bool(Component&)>& fn, bool includeInactive) {
  // An object not yet registered is never active in the hierarchy, so it is searched all the same.
  if (!includeInactive && !activeInHierarchy_ && registered_) return;
  for (auto& c : components_)
    if (fn(*c)) return;
  for (GameObject* ch : children_) {
    if (!includeInactive && !ch->active_) continue;
    bool stop = false;
    // The recursive call returns nothing, so the wrapper notes in `stop` that fn asked to end and
    // the siblings are skipped too.
    ch->findInChildren([&](Component& c) { return stop = fn(c); }, includeInactive);
    if (stop) return;
  }
}

Component* GameObject::addByName(std::string_view className) {
  const ClassInfo* info = Registry::get().find(className);
  if (!info || !info->create) return nullptr;
  auto c = info->create();
  Component* raw = c.get();
  addComponent(std::move(c));
  return raw;
}

Component* GameObject::getByName(std::string_view className) const {
  const ClassInfo* info = Registry::get().find(className);
  if (!info) return nullptr;
  for (auto& c : components_)
    if (c->classInfo().isA(*info)) return c.get();
  return nullptr;
}

void GameObject::addComponent(std::unique_ptr<Component> c) {
  c->attach(this);
  Component* raw = c.get();
  components_.push_back(std::move(c));
  // Comes last, so the world sees the component already attached and in the list.
  if (registered_) world_.componentAdded(*raw);
}

// Does no cycle check and keeps the local values, not the world place; Transform::setParent
// handles both.
void GameObject::setParentInternal(GameObject* p, size_t index) {
  // Leaves the old list while parent_ still says which one it is.
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  } else if (registered_) {
    world_.removeRoot(this);
  }
  parent_ = p;
  transform_.changed();
  if (registered_) world_.hierarchyChanged();
  if (p) {
    // Index 1 in [A, B] gives A, this, B; 2 or more, such as the default, appends.
    if (index >= p->children_.size())
      p->children_.push_back(this);
    else
      p->children_.insert(p->children_.begin() + index, this);
  } else if (registered_) {
    world_.addRoot(this);
  }
  if (registered_) updateActiveInHierarchy(true);
}

void GameObject::sendMessage(std::string_view op, const Arg& arg) {
  if (destroyed_) return;
  // Copy: an operation may add components.
  std::vector<Component*> list;
  // Components added while the message runs do not receive it.
  for (auto& c : components_) list.push_back(c.get());
  for (Component* c : list) c->call(op, arg);
}

void GameObject::broadcastMessage(std::string_view op, const Arg& arg) {
  if (destroyed_) return;
  sendMessage(op, arg);
  for (GameObject* c : std::vector<GameObject*>(children_)) c->broadcastMessage(op, arg);
}

void GameObject::destroy(float delay) { world_.requestDestroy(*this, delay); }

void GameObject::dontDestroyOnLoad() {
  // Children go along with the object, but only the object itself gets the flag.
  if (parent_) transform_.setParent(nullptr, true);
  survives_ = true;
}

// ---- ObjectRef ---------------------------------------------------------------------------

ObjectRef::ObjectRef(GameObject* g) {
  if (!g) return;
  world_ = &g->world();
  id_ = g->id();
}

// Looks the id up on each call instead of keeping the object's address. The World is held by plain
// pointer and must outlive the reference.
GameObject* ObjectRef::get() const { return world_ ? world_->resolveId(id_) : nullptr; }

}  // namespace gp
