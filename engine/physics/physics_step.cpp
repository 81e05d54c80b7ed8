// The fixed step: drag and springs before it, Bullet's step, then trigger and contact events
// from the contact manifolds, compared with the previous step's pairs.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace gp::phys {

namespace {

constexpr float kContactSlop = 0.005f;  // a solid pair within this distance is touching

// The deepest contact seen so far for one pair. Distances are negative when shapes overlap, so
// smaller is deeper, and the huge start value lets the first contact in.
struct Found {
  PairState sides;
  float depth = 1e30f;
  btVector3 point{0, 0, 0}, normal{0, 0, 0}, relVel{0, 0, 0};
};

// Linear velocity plus spin cross lever arm, from the snapshot before the step. A spin of 2 about
// z at a point 3 along x adds 6 along y. A static collider has no body and counts as still.
btVector3 pointVelocity(const BodyRec* b, const btVector3& p) {
  if (!b) return {0, 0, 0};
  return b->preLinear + b->preAngular.cross(p - b->preOrigin);
}

}  // namespace

// A body's contact names a child of its compound. Without a usable index the answer is clear only
// if there is a single child; otherwise null makes gatherEvents skip the contact.
ColliderRec* PhysicsWorld::Impl::resolve(const btCollisionObject* o, int childIndex) const {
  if (o->getUserIndex() == kTagCollider) return static_cast<ColliderRec*>(o->getUserPointer());
  auto* b = static_cast<BodyRec*>(o->getUserPointer());
  if (childIndex >= 0 && childIndex < static_cast<int>(b->children.size())) return b->children[childIndex];
  return b->children.size() == 1 ? b->children[0] : nullptr;
}

void PhysicsWorld::Impl::prepareStep(float dt) {
  syncAttachedTriggers();
  for (auto& [id, b] : bodies) {
    btRigidBody& rb = *b->rb;
    // Taken before damping and before the solver, and for kinematic bodies too, so contacts report
    // the speed of approach.
    b->preOrigin = rb.getWorldTransform().getOrigin();
    b->preLinear = rb.getLinearVelocity();
    b->preAngular = rb.getAngularVelocity();
    if (b->kinematic) continue;
    // This factor stays between 0 and 1, so strong drag cannot reverse the motion: dt 0.02 with
    // damping 5 gives 1 / 1.1, about 0.91.
    if (b->linearDamping > 0) rb.setLinearVelocity(rb.getLinearVelocity() * (1.0f / (1.0f + dt * b->linearDamping)));
    if (b->angularDamping > 0) rb.setAngularVelocity(rb.getAngularVelocity() * (1.0f / (1.0f + dt * b->angularDamping)));
  }
  for (auto& [id, s] : springs) {
    BodyRec* a = body(s.bodyA);
    BodyRec* b = s.bodyB ? body(s.bodyB) : nullptr;
    if (!a) continue;
    btVector3 pa = a->rb->getWorldTransform() * toBt(s.anchorA);
    btVector3 pb = b ? b->rb->getWorldTransform() * toBt(s.anchorB) : toBt(s.anchorB);
    btVector3 d = pb - pa;
    float len = d.length();
    // Zero inside the allowed range. With limits 1 and 3, a length of 4 gives 1 (pull) and 0.6
    // gives -0.4 (push).
    float stretch = len > s.maxDistance ? len - s.maxDistance : len < s.minDistance ? len - s.minDistance : 0.0f;
    // Inside the range the damper rests as well, and ends that coincide give no direction to
    // divide out.
    if (stretch == 0.0f || len < 1e-6f) continue;
    btVector3 n = d / len;
    btVector3 va = a->rb->getVelocityInLocalPoint(pa - a->rb->getWorldTransform().getOrigin());
    btVector3 vb = b ? b->rb->getVelocityInLocalPoint(pb - b->rb->getWorldTransform().getOrigin()) : btVector3(0, 0, 0);
    // Positive pulls the ends together. Spring 100, stretch 0.5, damper 10 and ends parting at 2
    // give 50 + 20 = 70.
    float f = s.spring * stretch + s.damper * (vb - va).dot(n);
    if (!a->kinematic) a->rb->applyForce(n * f, pa - a->rb->getWorldTransform().getOrigin());
    if (b && !b->kinematic) b->rb->applyForce(-n * f, pb - b->rb->getWorldTransform().getOrigin());
  }
}

void PhysicsWorld::Impl::gatherEvents() {
  std::map<PairKey, Found> triggers, contacts;
  int n = dispatcher->getNumManifolds();
  for (int m = 0; m < n; ++m) {
    const btPersistentManifold* man = dispatcher->getManifoldByIndexInternal(m);
    const btCollisionObject* o0 = man->getBody0();
    const btCollisionObject* o1 = man->getBody1();
    for (int i = 0; i < man->getNumContacts(); ++i) {
      const btManifoldPoint& pt = man->getContactPoint(i);
      ColliderRec* c0 = resolve(o0, pt.m_index0);
      ColliderRec* c1 = resolve(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      // A compound enters the broadphase as one object, so a pair of bodies can contain children
      // whose layers ignore each other.
      if (!layersCollide(c0->layer, c1->layer)) continue;
      bool trigger = c0->trigger || c1->trigger;
      float dist = pt.getDistance();
      // A gap of 0.003 counts as a solid contact but not as a trigger overlap.
      if (dist > (trigger ? 0.0f : kContactSlop)) continue;
      // Bullet may list the pair either way round; the lower id goes first so the key matches the
      // previous step's.
      bool swap = c1->id < c0->id;
      const ColliderRec& a = swap ? *c1 : *c0;
      const ColliderRec& b = swap ? *c0 : *c1;
      PairKey key{a.id.value, b.id.value};
      Found& f = (trigger ? triggers : contacts)[key];
      if (dist >= f.depth) continue;
      f.depth = dist;
      f.sides = {side(a), side(b)};
      if (trigger) continue;
      f.point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
      // Bullet's normal points from its second object to its first, so the flip keeps it pointing
      // from b to a.
      f.normal = swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
      f.relVel = pointVelocity(a.body, f.point) - pointVelocity(b.body, f.point);
    }
  }

  std::vector<Event> found;
  auto compare = [&](std::map<PairKey, PairState>& prev, const std::map<PairKey, Found>& now,
                     EventKind enter, EventKind stay, EventKind exit) {
    for (const auto& [key, f] : now) {
      Event e;
      e.kind = prev.count(key) ? stay : enter;
      e.a = f.sides.a;
      e.b = f.sides.b;
      e.point = toGlm(f.point);
      e.normal = toGlm(f.normal);
      e.relativeVelocity = toGlm(f.relVel);
      found.push_back(e);
    }
    for (const auto& [key, p] : prev) {
      if (now.count(key)) continue;
      Event e;
      e.kind = exit;
      e.a = p.a;
      e.b = p.b;
      found.push_back(e);
    }
    // Stores the sides as well as the keys, because a later exit has no contact to take them from.
    prev.clear();
    for (const auto& [key, f] : now) prev.emplace(key, f.sides);
  };
  compare(triggerPairs, triggers, EventKind::TriggerEnter, EventKind::TriggerStay, EventKind::TriggerExit);
  compare(contactPairs, contacts, EventKind::ContactEnter, EventKind::ContactStay, EventKind::ContactExit);
  // Orders by kind, then by ids, so the result does not depend on Bullet's manifold order.
  std::stable_sort(found.begin(), found.end(), [](const Event& x, const Event& y) {
    if (x.kind != y.kind) return x.kind < y.kind;
    if (x.a.collider != y.a.collider) return x.a.collider < y.a.collider;
    return x.b.collider < y.b.collider;
  });
  events = std::move(pendingExits);
  pendingExits.clear();
  events.insert(events.end(), found.begin(), found.end());
}

void PhysicsWorld::step(float dt) {
  // Also catches NaN. A refused step leaves the previous events in place.
  if (!(dt > 0) || !std::isfinite(dt)) {
    logLine("physics: step: the time step must be above 0, got " + std::to_string(dt));
    return;
  }
  impl_->prepareStep(dt);
  // With 0 substeps Bullet advances once by dt itself, without splitting or interpolating.
  impl_->world->stepSimulation(dt, 0, dt);
  // The bodies have moved, so their triggers must follow before the bounds are refreshed.
  impl_->syncAttachedTriggers();
  impl_->world->updateAabbs();  // bounds at the new poses, for ray casts before the next step
  impl_->gatherEvents();
}

const std::vector<Event>& PhysicsWorld::events() const { return impl_->events; }

}  // namespace gp::phys
