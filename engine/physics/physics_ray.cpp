// Ray casts: the nearest collider along a ray, skipping colliders that contain the origin
// (convex shapes by a containment test, meshes and heightfields by ignoring back faces),
// triggers unless asked for, and layers outside the mask. Boxes and spheres are tested exactly
// here; Bullet's own convex cast is slow and loses precision on large boxes.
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

// Exact ray against a sphere.
bool exactSphereHit(const ColliderRec& c, const btVector3& from, const btVector3& to, btScalar& t, btVector3& n) {
  const btVector3 centre = shapeWorld(c).getOrigin(), d = to - from, m = from - centre;
  const btScalar a = d.length2(), b = m.dot(d), k = m.length2() - c.radius * c.radius;
  if (a <= 0 || k <= 0) return false;  // starts inside: not a hit
  const btScalar disc = b * b - a * k;
  if (b > 0 || disc < 0) return false;
  const btScalar s = (-b - std::sqrt(disc)) / a;
  if (s < 0 || s > 1) return false;
  t = s;
  n = (m + d * s) / c.radius;
  return true;
}

// The nearest hit of one shape that Bullet tests (capsules, meshes, heightfields), as the
// fraction along the whole ray.
struct ShapeRay : btCollisionWorld::RayResultCallback {
  btTransform frame;  // the shape's world transform: its local normals turn by it
  btVector3 normal{0, 0, 0};
  explicit ShapeRay(const btTransform& f) : frame(f) { m_flags = btTriangleRaycastCallback::kF_FilterBackfaces; }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = normalInWorldSpace ? r.m_hitNormalLocal : frame.getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

// Walks the broadphase's boxes along the ray and tests each accepted collider itself: boxes and
// spheres exactly, the rest through Bullet's single-shape test.
struct NearestRay : btBroadphaseRayCallback {
  btVector3 from, to;
  std::uint32_t mask;
  bool triggers;
  const ColliderRec* best = nullptr;
  btScalar fraction = 1;
  btVector3 normal{0, 0, 0};
  struct Found {
    btScalar fraction;
    btVector3 normal;
    const ColliderRec* collider;
  };
  std::vector<Found>* all = nullptr;  // set: every hit goes here, not only the nearest

  NearestRay(btVector3 f, btVector3 t, std::uint32_t m, bool trig) : from(f), to(t), mask(m), triggers(trig) {
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }

  bool accepts(const ColliderRec& c) const {
    return c.enabled && ((mask >> c.layer) & 1u) && (triggers || !c.trigger);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == kTagBody) {
      const auto* b = static_cast<const BodyRec*>(o->getUserPointer());
      if (!(b->layerBits & mask)) return true;
      for (const ColliderRec* c : b->children) test(*c, o);
    } else {
      test(*static_cast<const ColliderRec*>(o->getUserPointer()), o);
    }
    return true;
  }

  void test(const ColliderRec& c, btCollisionObject* o) {
    if (!accepts(c) || containsPoint(c, from)) return;
    btScalar t = 1;
    btVector3 n;
    switch (c.type) {
      case ShapeType::Box:
        if (!exactBoxHit(c, from, to, t, n)) return;
        break;
      case ShapeType::Sphere:
        if (!exactSphereHit(c, from, to, t, n)) return;
        break;
      default: {
        const btTransform frame = shapeWorld(c);
        ShapeRay r(frame);
        r.m_closestHitFraction = all ? 1 : fraction;
        btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
        btCollisionWorld::rayTestSingle(a, b, o, c.shape.get(), frame, r);
        if (!r.hasHit()) return;
        t = r.m_closestHitFraction;
        n = r.normal;
      }
    }
    if (all) {
      all->push_back({t, n, &c});
      return;
    }
    if (t >= fraction) return;
    fraction = t;
    normal = n;
    best = &c;
  }
};

// The ray's ends for a cast; false (and a log line for a bad ray) when it can hit nothing.
bool rayEnds(const PhysicsWorld::Impl& w, glm::vec3 origin, glm::vec3 direction, float maxDistance,
             glm::vec3& dir, float& reach) {
  float len = glm::length(direction);
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z) ||
      !std::isfinite(len) || len < 1e-12f) {
    logLine("physics: raycast: needs a finite origin and a non-zero direction");
    return false;
  }
  if (std::isnan(maxDistance) || maxDistance <= 0) return false;
  dir = direction / len;
  reach = maxDistance;
  if (std::isinf(maxDistance)) {
    // Unlimited: just past the far side of everything in the world.
    btVector3 lo, hi;
    w.broadphase->getBroadphaseAabb(lo, hi);
    if (lo.x() > hi.x()) return false;
    btVector3 centre = (lo + hi) * 0.5f;
    reach = (toBt(origin) - centre).length() + (hi - lo).length() * 0.5f + 1.0f;
  }
  return true;
}

RayHit hitOf(const ColliderRec& c, glm::vec3 origin, glm::vec3 dir, float distance, const btVector3& normal) {
  RayHit hit;
  hit.collider = c.id;
  hit.userId = c.userId;
  if (c.body) {
    hit.body = c.body->id;
    hit.bodyUserId = c.body->userId;
  }
  hit.distance = distance;
  hit.point = origin + dir * distance;
  btVector3 n = normal.length2() > 0 ? normal.normalized() : btVector3(0, 0, 0);
  hit.normal = toGlm(n);
  return hit;
}

}  // namespace

std::optional<RayHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                            std::uint32_t layerMask, bool hitTriggers) const {
  glm::vec3 dir;
  float reach;
  if (!rayEnds(*impl_, origin, direction, maxDistance, dir, reach)) return std::nullopt;
  btVector3 from = toBt(origin), to = toBt(origin + dir * reach);
  NearestRay cb(from, to, layerMask, hitTriggers);
  impl_->broadphase->rayTest(from, to, cb);
  if (!cb.best) return std::nullopt;
  return hitOf(*cb.best, origin, dir, cb.fraction * reach, cb.normal);
}

std::vector<RayHit> PhysicsWorld::raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                             std::uint32_t layerMask, bool hitTriggers) const {
  std::vector<RayHit> hits;
  glm::vec3 dir;
  float reach;
  if (!rayEnds(*impl_, origin, direction, maxDistance, dir, reach)) return hits;
  btVector3 from = toBt(origin), to = toBt(origin + dir * reach);
  std::vector<NearestRay::Found> found;
  NearestRay cb(from, to, layerMask, hitTriggers);
  cb.all = &found;
  impl_->broadphase->rayTest(from, to, cb);
  std::sort(found.begin(), found.end(), [](const NearestRay::Found& a, const NearestRay::Found& b) {
    return a.fraction != b.fraction ? a.fraction < b.fraction : a.collider->id < b.collider->id;
  });
  for (const NearestRay::Found& f : found) hits.push_back(hitOf(*f.collider, origin, dir, f.fraction * reach, f.normal));
  return hits;
}

}  // namespace gp::phys
