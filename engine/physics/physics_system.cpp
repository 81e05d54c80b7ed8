/*
 * Mirrors game components into a phys::PhysicsWorld and carries poses and events back. Change
 * notices drop the old body or collider and queue the component; createPending later builds what
 * is queued, bodies first, then colliders, then springs. A step takes in queued work, pushes poses
 * moved by code, simulates, reads poses back and then delivers events. The transform version in
 * each record tells a move made by code from one written here. Each collider gets a fresh user id,
 * the key by which events and ray hits find the component again.
 */
#include "engine/physics/physics_system.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/services.h"

namespace gp {
namespace {
// A function-local static, so the provider exists on first use, can be set before a PhysicsSystem
// is made and is shared by all of them.
PhysicsSystem::MeshProvider& meshProvider() {
  static PhysicsSystem::MeshProvider p;
  return p;
}
phys::Axes axes(int constraints, int x, int y, int z) {
  return phys::Axes{(constraints & x) != 0, (constraints & y) != 0, (constraints & z) != 0};
}
// std::remove shifts the kept values forward, so the rest keep their order; bodyOrder_ relies on
// that to stay in creation order.
template <class V, class T>
void eraseValue(V& v, T x) {
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
}
}  // namespace

void PhysicsSystem::setMeshProvider(MeshProvider p) { meshProvider() = std::move(p); }

PhysicsSystem::PhysicsSystem(World& world) : owner_(world) {
  world.services().physics = reinterpret_cast<gp::PhysicsSystem*>(this);
  world.setPhysics(this);
  // Components already in the world join now.
  for (GameObject* r : world.roots()) {
    r->walk([this](GameObject& g) {
      for (auto& c : g.components()) {
        // Components whose enable call has not run are left out. The others are only queued here,
        // so their bodies appear at the first step, ray cast or sync.
        if (!c->enabledCalled()) continue;
        if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) pendingBodies_.insert(rb);
        if (auto* col = dynamic_cast<Collider*>(c.get())) pendingColliders_.insert(col);
      }
    });
  }
}

PhysicsSystem::~PhysicsSystem() {
  // Cleared only if it still points here, so the entry of a system installed later stays.
  if (owner_.services().physics == reinterpret_cast<gp::PhysicsSystem*>(this)) owner_.services().physics = nullptr;
  owner_.setPhysics(nullptr);
  // The world and its ids end with this object, so the components must not keep handles into it.
  for (auto& [c, rec] : colliders_) c->handle = 0;
  for (auto& [rb, rec] : bodies_) rb->handle = 0;
}

phys::Pose PhysicsSystem::worldPose(const Transform& t) const {
  return phys::Pose{t.position(), t.rotation()};
}

// An empty id means there is no body at present, for instance while the component is still queued.
// The const_cast serves only the lookup, as the map's key is a non-const pointer.
phys::BodyId PhysicsSystem::bodyOf(const Rigidbody& rb) const {
  auto it = bodies_.find(const_cast<Rigidbody*>(&rb));
  return it == bodies_.end() ? phys::BodyId{} : it->second.id;
}

// The old body goes now and the new one is built by createPending, so several changes between two
// steps cost one rebuild.
void PhysicsSystem::bodyChanged(Rigidbody& rb) {
  if (bodies_.count(&rb)) destroyBody(rb);
  pendingBodies_.insert(&rb);
}
void PhysicsSystem::bodyRemoved(Rigidbody& rb) {
  // Taken off the queue as well, or createPending would later read a component that is gone.
  pendingBodies_.erase(&rb);
  destroyBody(rb);
}
void PhysicsSystem::colliderChanged(Collider& c) {
  if (colliders_.count(&c)) destroyCollider(c);
  pendingColliders_.insert(&c);
}
void PhysicsSystem::colliderRemoved(Collider& c) {
  pendingColliders_.erase(&c);
  destroyCollider(c);
}
void PhysicsSystem::springChanged(SpringJoint& j) { pendingSprings_.insert(&j); }
void PhysicsSystem::springRemoved(SpringJoint& j) {
  pendingSprings_.erase(&j);
  auto it = springs_.find(&j);
  if (it == springs_.end()) return;
  world_.removeSpring(it->second);
  springs_.erase(it);
}

// The order of the components does not matter. If the body comes first, destroyBody may queue this
// object's colliders again, and colliderRemoved then takes them off the queue. If a collider comes
// first, it has left colliders_ by the time its body goes.
void PhysicsSystem::objectDestroyed(GameObject& g) {
  for (auto& c : g.components()) {
    if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) bodyRemoved(*rb);
    if (auto* col = dynamic_cast<Collider*>(c.get())) colliderRemoved(*col);
    if (auto* j = dynamic_cast<SpringJoint*>(c.get())) springRemoved(*j);
  }
}

void PhysicsSystem::createBody(Rigidbody& rb) {
  Transform& t = rb.transform();
  phys::BodyDesc d;
  d.userId = rb.gameObject().id();
  d.pose = worldPose(t);
  // addBody refuses a mass that is not above 0, so 0, a negative value or NaN becomes 1.
  d.mass = rb.mass > 0 ? rb.mass : 1;
  d.kinematic = rb.isKinematic;
  d.useGravity = rb.useGravity;
  d.linearDamping = rb.drag;
  d.angularDamping = rb.angularDrag;
  d.freezePosition = axes(rb.constraints, Constraints::FreezePositionX, Constraints::FreezePositionY, Constraints::FreezePositionZ);
  d.freezeRotation = axes(rb.constraints, Constraints::FreezeRotationX, Constraints::FreezeRotationY, Constraints::FreezeRotationZ);
  d.continuous = rb.continuous;
  phys::BodyId id = world_.addBody(d);
  // createPending has already emptied its queue, so a refused body is tried again only when
  // something queues it again.
  if (!id) {
    logLine("physics: cannot create the body of " + rb.describe());
    return;
  }
  // The version is stored with the pose just used, so the next step does not mistake it for a move
  // made by code.
  bodies_[&rb] = BodyRec{&rb, id, t.version()};
  bodyOrder_.push_back(&rb);
  rb.handle = id.value;
  // Colliders on this object and below become part of it.
  rb.gameObject().walk([this, &rb](GameObject& g) {
    for (auto& c : g.components())
      if (auto* col = dynamic_cast<Collider*>(c.get()))
        if (col->enabledCalled() && col->attachedRigidbody() == &rb) {
          // It may stand as a static collider or on another body. Tearing it down here lets
          // createPending, which handles colliders after bodies, re-make it on this body in the
          // same pass.
          if (colliders_.count(col)) destroyCollider(*col);
          pendingColliders_.insert(col);
        }
  });
}

void PhysicsSystem::destroyBody(Rigidbody& rb) {
  auto it = bodies_.find(&rb);
  if (it == bodies_.end()) return;
  // Its colliders go with it; re-create them (as static or with another body) next sync.
  std::vector<Collider*> attached;
  // Gathered first, because the loop below erases from colliders_.
  for (auto& [c, rec] : colliders_)
    if (rec.body == &rb) attached.push_back(c);
  for (Collider* c : attached) {
    // Only the records kept here go; world_.removeBody below removes the attached colliders
    // themselves. staticOrder_ needs no update, as it holds only colliders without a body.
    colliders_[c].id = {};
    byUser_.erase(c->handle);
    colliders_.erase(c);
    scanDirty_ = true;
    c->handle = 0;
    if (c->enabledCalled() && !c->gameObject().destroyed()) pendingColliders_.insert(c);
  }
  world_.removeBody(it->second.id);
  bodies_.erase(it);
  eraseValue(bodyOrder_, &rb);
  rb.handle = 0;
}

// Works out the shape from the component's size and scale, then the pose, relative to the body or
// in the world, and last registers the result in the maps. An early return leaves the component
// unregistered.
void PhysicsSystem::createCollider(Collider& c) {
  Rigidbody* rb = c.attachedRigidbody();
  // A body that is not enabled, or that could not be created, does not count: the collider then
  // becomes static.
  if (rb && !rb->enabledCalled()) rb = nullptr;
  if (rb && !bodies_.count(rb)) {
    if (pendingBodies_.count(rb)) return;  // joins when its body is made
    rb = nullptr;
  }
  Transform& t = c.transform();
  Vec3 s = t.lossyScale();
  // Sizes use the scale without its sign, since a mirrored object must not get negative extents: a
  // box of size 1 at scale (-2, 1, 1) gets half extents (1, 0.5, 0.5).
  Vec3 as(std::abs(s.x), std::abs(s.y), std::abs(s.z));
  phys::ColliderDesc d;
  d.isTrigger = c.isTrigger;
  // The layer is used as a shift in a 32-bit mask and as an index into the layer matrix, so it
  // must stay within 0 to 31.
  d.layer = std::clamp(c.gameObject().layer(), 0, 31);
  // Counts up before use, so ids start at 1 and a handle of 0 can mean "no collider".
  d.userId = ++nextUser_;
  d.center = c.center * as;
  if (auto* b = dynamic_cast<BoxCollider*>(&c)) {
    d.shape = phys::Shape::box(glm::max(b->size * as * 0.5f, Vec3(0.001f)));
  } else if (auto* sp = dynamic_cast<SphereCollider*>(&c)) {
    // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 3, 2) gives
    // 1.5.
    d.shape = phys::Shape::sphere(std::max(sp->radius * std::max({as.x, as.y, as.z}), 0.001f));
  } else if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) {
    float r = std::max(cap->radius * std::max(as.x, as.z), 0.001f);
    // The height is kept just above the diameter: radius 0.5 and height 1 at scale 1 give 1.001.
    float h = std::max(cap->height * as.y, 2 * r + 0.001f);
    d.shape = phys::Shape::capsule(r, h);
  } else if (auto* tc = dynamic_cast<TerrainCollider*>(&c)) {
    int n = tc->resolution;
    // The grid is square, so resolution 3 needs exactly 9 heights. The product is taken in size_t
    // to keep a large resolution from overflowing int.
    if (n < 2 || tc->heights.size() != size_t(n) * size_t(n)) {
      logLine("physics: " + c.describe() + " needs resolution ≥ 2 and resolution² heights");
      return;
    }
    phys::HeightfieldDesc hf;
    hf.columns = n;
    hf.rows = n;
    hf.cellSize = tc->cellSize;
    hf.heights = tc->heights;
    d.shape = phys::Shape::terrain(std::move(hf));
    // Terrain stays static even below a Rigidbody; the same holds for meshes.
    rb = nullptr;
  } else if (auto* mc = dynamic_cast<MeshCollider*>(&c)) {
    std::vector<Vec3> v;
    std::vector<uint32_t> idx;
    if (!meshProvider() || !meshProvider()(mc->mesh, v, idx)) {
      logLine("physics: no mesh \"" + mc->mesh + "\" for " + c.describe());
      return;
    }
    // Vertices take the signed scale, so a negative scale mirrors the mesh.
    for (Vec3& p : v) p *= s;
    d.shape = phys::Shape::mesh(std::move(v), std::move(idx));
    rb = nullptr;
  } else {
    return;
  }
  if (rb) {
    d.body = bodies_[rb].id;
    Transform& bt = rb->transform();
    // The offset is turned into the body's frame. With the body at (10, 0, 0) turned 90 degrees
    // about y and the collider at (10, 0, -1), the offset (0, 0, -1) becomes (1, 0, 0).
    d.pose.position = glm::inverse(bt.rotation()) * (t.position() - bt.position());
    d.pose.rotation = glm::inverse(bt.rotation()) * t.rotation();
  } else {
    d.pose = worldPose(t);
    if (auto* tc = dynamic_cast<TerrainCollider*>(&c)) {
      // Centred on the object: the grid's first point sits half the extent back.
      float half = 0.5f * float(tc->resolution - 1) * tc->cellSize;
      // With resolution 5 and cell size 2, half is 4, so the grid runs from -4 to 4 around the
      // object. The object's rotation is ignored.
      d.pose.position -= Vec3(half, 0, half);
      d.pose.rotation = Quat(1, 0, 0, 0);
    }
  }
  // Bullet's capsule runs along its local y; a capsule along x or z turns onto that axis.
  if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) {
    // Multiplying on the right turns the capsule within its own frame, before the object's
    // rotation. The sign of the turn does not matter, as both ends are alike.
    if (cap->direction == 0) d.pose.rotation = d.pose.rotation * angleAxis(90, kForward);
    if (cap->direction == 2) d.pose.rotation = d.pose.rotation * angleAxis(90, kRight);
  }
  phys::ColliderId id = world_.addCollider(d);
  if (!id) {
    logLine("physics: cannot create " + c.describe());
    return;
  }
  colliders_[&c] = ColRec{&c, id, rb, t.version(), shapeKey(c)};
  scanDirty_ = true;
  byUser_[d.userId] = &c;
  c.handle = uint32_t(d.userId);
  // Pointers to unordered_map elements survive a rehash, so the record can be listed by address
  // until it is erased.
  if (!rb) staticOrder_.push_back(&colliders_[&c]);
}

void PhysicsSystem::destroyCollider(Collider& c) {
  auto it = colliders_.find(&c);
  if (it == colliders_.end()) return;
  world_.removeCollider(it->second.id);
  // The handle is the key in byUser_ and staticOrder_ points at the record, so both entries must
  // go before the record is erased and the handle zeroed.
  byUser_.erase(c.handle);
  std::erase(staticOrder_, &it->second);
  colliders_.erase(it);
  scanDirty_ = true;
  c.handle = 0;
}

PhysicsSystem::ShapeKey PhysicsSystem::shapeKey(const Collider& c) {
  return ShapeKey{c.isTrigger, c.center, c.extent()};
}

// Runs once a frame: a flat list, prefetched.
void PhysicsSystem::rebuildChangedColliders() {
  // scan_ holds raw pointers. Code that adds to or erases from colliders_ must set scanDirty_, or
  // the loops below would read colliders that are gone.
  if (scanDirty_) {
    scan_.clear();
    for (auto& [c, rec] : colliders_) scan_.push_back({c, rec.shape});
    scanDirty_ = false;
  }
  // The colliders lie all over the heap and are seldom in cache: ask for all of them first.
  for (const Scanned& s : scan_) __builtin_prefetch(s.c);
  std::vector<Collider*> changed;
  for (const Scanned& s : scan_)
    if (!(s.shape == shapeKey(*s.c))) changed.push_back(s.c);
  for (Collider* c : changed) colliderChanged(*c);  // re-made in id order below
}

// Scans whatever the frame, and leaves scannedFrame_ alone, so the frame's first step or ray cast
// may scan again.
void PhysicsSystem::sync() {
  rebuildChangedColliders();
  createPending();
}

// The order matters: createBody queues colliders, and both colliders and springs look up finished
// bodies. Sorting by object id keeps the creation order independent of the hash sets' order;
// colliders on the same object fall back to their addresses.
void PhysicsSystem::createPending() {
  if (!pendingBodies_.empty()) {
    std::vector<Rigidbody*> list(pendingBodies_.begin(), pendingBodies_.end());
    std::sort(list.begin(), list.end(), [](Rigidbody* a, Rigidbody* b) { return a->gameObject().id() < b->gameObject().id(); });
    pendingBodies_.clear();
    for (Rigidbody* rb : list)
      if (rb->enabledCalled() && !rb->gameObject().destroyed()) createBody(*rb);
  }
  if (!pendingColliders_.empty()) {
    std::vector<Collider*> list(pendingColliders_.begin(), pendingColliders_.end());
    std::sort(list.begin(), list.end(), [](Collider* a, Collider* b) {
      return a->gameObject().id() != b->gameObject().id() ? a->gameObject().id() < b->gameObject().id() : a < b;
    });
    pendingColliders_.clear();
    for (Collider* c : list)
      if (c->enabledCalled() && !c->gameObject().destroyed() && !colliders_.count(c)) createCollider(*c);
  }
  if (!pendingSprings_.empty()) {
    std::vector<SpringJoint*> list(pendingSprings_.begin(), pendingSprings_.end());
    pendingSprings_.clear();
    for (SpringJoint* j : list) {
      Rigidbody* a = j->get<Rigidbody>();
      if (!a || !bodies_.count(a)) continue;
      phys::SpringDesc d;
      d.bodyA = bodies_[a].id;
      d.anchorA = j->anchor;
      // With no connected body, bodyB stays empty, which addSpring accepts.
      if (j->connectedBody && bodies_.count(j->connectedBody)) d.bodyB = bodies_[j->connectedBody].id;
      d.anchorB = j->connectedAnchor;
      d.spring = j->spring;
      d.damper = j->damper;
      d.minDistance = j->minDistance;
      d.maxDistance = j->maxDistance;
      springs_[j] = world_.addSpring(d);
    }
  }
}

void PhysicsSystem::step(float dt) {
  syncFrame();
  // Poses moved by code go in before the step.
  for (Rigidbody* rb : bodyOrder_) {
    BodyRec& rec = bodies_[rb];
    uint64_t v = rb->transform().version();
    // Kinematic bodies are driven by their transform, so their pose is pushed on each step even
    // when it has not changed.
    if (v != rec.version || rb->isKinematic) {
      world_.setPose(rec.id, worldPose(rb->transform()));
      rec.version = v;
    }
  }
  for (ColRec* rec : staticOrder_) {
    uint64_t v = rec->c->transform().version();
    if (v != rec->version) {
      // A terrain's pose was shifted to the grid's corner and left unrotated at creation; the
      // plain object pose would undo that, so only its version is noted.
      if (!dynamic_cast<TerrainCollider*>(rec->c)) world_.setColliderPose(rec->id, worldPose(rec->c->transform()));
      rec->version = v;
    }
  }
  world_.step(dt);
  // Simulated poses come back.
  for (Rigidbody* rb : bodyOrder_) {
    if (rb->isKinematic) continue;
    BodyRec& rec = bodies_[rb];
    phys::Pose p = world_.pose(rec.id);
    rb->transform().setPosition(p.position);
    rb->transform().setRotation(p.rotation);
    // Writing the pose may have raised the version. Without this line the next step would push the
    // simulated pose back in as if code had moved the object.
    rec.version = rb->transform().version();
  }
  // Last, so that handlers see the transforms as they are after the step.
  deliver();
}

void PhysicsSystem::deliver() {
  // Copy: handlers may add or remove colliders.
  std::vector<phys::Event> events = world_.events();
  auto colliderOf = [this](uint64_t user) -> Collider* {
    auto it = byUser_.find(user);
    return it == byUser_.end() ? nullptr : it->second;
  };
  // The receivers are the collider's own object and, if it is a different one, the object that
  // holds its Rigidbody.
  auto targets = [](Collider* self) {
    std::vector<GameObject*> out{&self->gameObject()};
    if (Rigidbody* rb = self->attachedRigidbody())
      if (&rb->gameObject() != &self->gameObject()) out.push_back(&rb->gameObject());
    return out;
  };
  auto each = [](GameObject* g, const std::function<void(Component&)>& fn) {
    if (g->destroyed()) return;
    // Listed first, because a handler may change the object's components during the loop.
    std::vector<Component*> list;
    for (auto& c : g->components()) list.push_back(c.get());
    for (Component* c : list)
      if (c->isActiveAndEnabled()) guarded(c, "physics event", [&] { fn(*c); });
  };
  for (const phys::Event& e : events) {
    Collider* a = colliderOf(e.a.colliderUserId);
    Collider* b = colliderOf(e.b.colliderUserId);
    // A collider removed or rebuilt since the event was recorded no longer has that user id, so
    // its event is dropped, exits included.
    if (!a || !b) continue;
    for (int side = 0; side < 2; ++side) {
      Collider* self = side == 0 ? a : b;
      Collider* other = side == 0 ? b : a;
      if (byUser_.find(self->handle) == byUser_.end() && self->handle) continue;
      Collision col;
      col.collider = other;
      col.gameObject = &other->gameObject();
      col.point = e.point;
      // Both sides see the contact from their own point of view: a normal of (0, 1, 0) for the
      // first side is (0, -1, 0) for the second.
      col.normal = side == 0 ? e.normal : -e.normal;
      col.relativeVelocity = side == 0 ? e.relativeVelocity : -e.relativeVelocity;
      for (GameObject* g : targets(self)) {
        switch (e.kind) {
          case phys::EventKind::TriggerEnter: each(g, [&](Component& c) { c.onTriggerEnter(*other); }); break;
          case phys::EventKind::TriggerStay: each(g, [&](Component& c) { c.onTriggerStay(*other); }); break;
          case phys::EventKind::TriggerExit: each(g, [&](Component& c) { c.onTriggerExit(*other); }); break;
          case phys::EventKind::ContactEnter: each(g, [&](Component& c) { c.onCollisionEnter(col); }); break;
          case phys::EventKind::ContactStay: each(g, [&](Component& c) { c.onCollisionStay(col); }); break;
          case phys::EventKind::ContactExit: each(g, [&](Component& c) { c.onCollisionExit(col); }); break;
        }
      }
    }
  }
}

// New colliders go in at once; colliders changed by code are looked for once a frame, by its
// first step or ray cast: the scan reads every collider, and a frame casts many rays.
void PhysicsSystem::syncFrame() {
  if (owner_.time().frameCount != scannedFrame_) {
    scannedFrame_ = owner_.time().frameCount;
    rebuildChangedColliders();
  }
  createPending();
}

RaycastHit PhysicsSystem::hitOf(const phys::RayHit& r) const {
  RaycastHit hit;
  auto it = byUser_.find(r.userId);
  // The collider stays null if the hit shape's user id was not registered here, as for one added
  // through raw().
  hit.collider = it == byUser_.end() ? nullptr : it->second;
  hit.gameObject = hit.collider ? &hit.collider->gameObject() : nullptr;
  hit.point = r.point;
  hit.normal = r.normal;
  hit.distance = r.distance;
  return hit;
}

bool PhysicsSystem::raycast(const Vec3& origin, const Vec3& dir, RaycastHit* hit, float maxDistance, int layerMask) {
  syncFrame();
  // The mask is taken bit for bit, so -1 selects all 32 layers.
  auto r = world_.raycast(origin, dir, maxDistance, uint32_t(layerMask));
  if (!r) return false;
  if (hit) *hit = hitOf(*r);
  return true;
}

std::vector<RaycastHit> PhysicsSystem::raycastAll(const Vec3& origin, const Vec3& dir, float maxDistance, int layerMask) {
  syncFrame();
  std::vector<RaycastHit> hits;
  for (const phys::RayHit& r : world_.raycastAll(origin, dir, maxDistance, uint32_t(layerMask))) hits.push_back(hitOf(r));
  return hits;
}

}  // namespace gp
