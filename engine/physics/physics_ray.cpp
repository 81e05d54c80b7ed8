// Ray casts: the nearest collider along a ray, skipping colliders that contain the origin
// (convex shapes by a containment test, meshes and heightfields by ignoring back faces),
// triggers unless asked for, and layers outside the mask.
#include <algorithm>
#include <cmath>
#include <string>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace gp::phys {

namespace {

// World transform of a collider's shape.
btTransform shapeWorld(const ColliderRec& c) {
  if (c.object) return c.object->getWorldTransform();
  return c.body->rb->getWorldTransform() * c.shapeTransform();
}

bool containsPoint(const ColliderRec& c, const btVector3& world) {
  btVector3 p = shapeWorld(c).invXform(world);
  switch (c.type) {
    case ShapeType::Box:
      return std::abs(p.x()) <= c.halfExtents.x && std::abs(p.y()) <= c.halfExtents.y &&
             std::abs(p.z()) <= c.halfExtents.z;
    case ShapeType::Sphere: return p.length2() <= c.radius * c.radius;
    case ShapeType::Capsule: {
      float y = std::clamp(p.y(), -c.halfSegment, c.halfSegment);
      return (p - btVector3(0, y, 0)).length2() <= c.radius * c.radius;
    }
    default: return false;  // surfaces: back faces are not hit
  }
}

// Exact ray against a box (slab method in the box's frame). Bullet's convex ray cast loses
// precision on very large boxes (a sea or a ground slab kilometres wide): hits come back
// metres off, or for rays that pass above the box.
bool exactBoxHit(const ColliderRec& c, const btVector3& from, const btVector3& to, btScalar& t, btVector3& n) {
  const btTransform tr = shapeWorld(c);
  const btVector3 p0 = tr.invXform(from), p1 = tr.invXform(to), d = p1 - p0;
  const btScalar h[3] = {c.halfExtents.x, c.halfExtents.y, c.halfExtents.z};
  btScalar tmin = 0, tmax = 1;
  int axis = -1;
  btScalar sign = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < btScalar(1e-12)) {
      if (std::abs(p0[i]) > h[i]) return false;
      continue;
    }
    btScalar t1 = (-h[i] - p0[i]) / d[i], t2 = (h[i] - p0[i]) / d[i];
    btScalar s = -1;
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      sign = s;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (axis < 0) return false;  // starts inside: not a hit
  btVector3 local(0, 0, 0);
  local[axis] = sign;
  t = tmin;
  n = tr.getBasis() * local;
  return true;
}

struct NearestRay : btCollisionWorld::RayResultCallback {
  const PhysicsWorld::Impl& w;
  btVector3 from, to;
  std::uint32_t mask;
  bool triggers;
  const ColliderRec* best = nullptr;
  btVector3 normal{0, 0, 0};

  NearestRay(const PhysicsWorld::Impl& world, btVector3 f, btVector3 t, std::uint32_t m, bool trig)
      : w(world), from(f), to(t), mask(m), triggers(trig) {
    m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  }

  bool accepts(const ColliderRec& c) const {
    return c.enabled && ((mask >> c.layer) & 1u) && (triggers || !c.trigger);
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == kTagBody)
      return (static_cast<const BodyRec*>(o->getUserPointer())->layerBits & mask) != 0;
    return accepts(*static_cast<const ColliderRec*>(o->getUserPointer()));
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const ColliderRec* c = w.resolve(r.m_collisionObject, child);
    if (!c || !accepts(*c)) return m_closestHitFraction;
    if (c->type != ShapeType::Box && r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    if (containsPoint(*c, from)) return m_closestHitFraction;
    if (c->type == ShapeType::Box) {
      btScalar t;
      btVector3 n;
      if (!exactBoxHit(*c, from, to, t, n) || t >= m_closestHitFraction) return m_closestHitFraction;
      m_closestHitFraction = t;
      m_collisionObject = r.m_collisionObject;
      normal = n;
      best = c;
      return t;
    }
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    best = c;
    return r.m_hitFraction;
  }
};

}  // namespace

std::optional<RayHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                            std::uint32_t layerMask, bool hitTriggers) const {
  float len = glm::length(direction);
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z) ||
      !std::isfinite(len) || len < 1e-12f) {
    logLine("physics: raycast: needs a finite origin and a non-zero direction");
    return std::nullopt;
  }
  if (std::isnan(maxDistance) || maxDistance <= 0) return std::nullopt;
  glm::vec3 dir = direction / len;
  float reach = maxDistance;
  if (std::isinf(maxDistance)) {
    // Unlimited: just past the far side of everything in the world.
    btVector3 lo, hi;
    impl_->broadphase->getBroadphaseAabb(lo, hi);
    if (lo.x() > hi.x()) return std::nullopt;
    btVector3 centre = (lo + hi) * 0.5f;
    reach = (toBt(origin) - centre).length() + (hi - lo).length() * 0.5f + 1.0f;
  }
  btVector3 from = toBt(origin), to = toBt(origin + dir * reach);
  NearestRay cb(*impl_, from, to, layerMask, hitTriggers);
  impl_->world->rayTest(from, to, cb);
  if (!cb.best) return std::nullopt;
  RayHit hit;
  hit.collider = cb.best->id;
  hit.userId = cb.best->userId;
  if (cb.best->body) {
    hit.body = cb.best->body->id;
    hit.bodyUserId = cb.best->body->userId;
  }
  hit.distance = cb.m_closestHitFraction * reach;
  hit.point = origin + dir * hit.distance;
  btVector3 n = cb.normal.length2() > 0 ? cb.normal.normalized() : btVector3(0, 0, 0);
  hit.normal = toGlm(n);
  return hit;
}

}  // namespace gp::phys
