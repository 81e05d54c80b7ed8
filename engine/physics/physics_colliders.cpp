// Colliders: shape building, static and attached colliders, triggers, enable and remove, the
// layer matrix. Solid attached colliders live in their body's compound; static colliders and
// all triggers are their own Bullet objects.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace gp::phys {

namespace {

// A heightfield that skips the triangle walk when the box asked about lies wholly above the
// ground under it: the contacts of anything flying over the terrain cost a few height reads.
class Terrain : public btHeightfieldTerrainShape {
 public:
  // The height array is not copied here: both this class and Bullet keep the pointer, so it must
  // outlive the shape. The 1 makes y the up axis.
  Terrain(int columns, int rows, const float* heights, float lo, float hi)
      : btHeightfieldTerrainShape(columns, rows, heights, lo, hi, 1, false), heights_(heights) {}

  void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                           const btVector3& aabbMax) const override {
    // Grid coordinates: columns along x, rows along z, raw heights along y.
    const btVector3 lo = aabbMin / m_localScaling + m_localOrigin;
    // Dividing by the scaling undoes the cell size and adding the local origin undoes Bullet's
    // centring. With 5 columns and a cell size of 2 the local origin is 2 in x, so a local x of -4
    // becomes column -2 + 2 = 0.
    const btVector3 hi = aabbMax / m_localScaling + m_localOrigin;
    // The range is one point wider than the box on each side, so every corner of a touched cell is
    // read: x from 3.2 to 4.6 gives columns 2 to 6.
    const int x0 = clampIndex(std::floor(lo.x()) - 1, m_heightStickWidth);
    const int x1 = clampIndex(std::ceil(hi.x()) + 1, m_heightStickWidth);
    const int z0 = clampIndex(std::floor(lo.z()) - 1, m_heightStickLength);
    const int z1 = clampIndex(std::ceil(hi.z()) + 1, m_heightStickLength);
    float top = -std::numeric_limits<float>::infinity();
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) top = std::max(top, heights_[size_t(z) * size_t(m_heightStickWidth) + size_t(x)]);
    // A triangle never rises above its highest corner, so the highest point read bounds them all.
    // The comparison is strict: a box resting exactly at that height still gets the full walk.
    if (lo.y() > top) return;  // every triangle here lies below the box
    btHeightfieldTerrainShape::processAllTriangles(callback, aabbMin, aabbMax);
  }

 private:
  // Clamps before the cast, because converting a float beyond the range of int is undefined. A box
  // off the grid ends up on an edge column or row, so at least one height is read.
  static int clampIndex(btScalar v, int count) { return int(std::clamp(v, btScalar(0), btScalar(count - 1))); }
  const float* heights_;
};


// Returns nothing, so callers can log and return an empty value in one statement through the comma
// operator.
void complain(const std::string& what) { logLine("physics: " + what); }

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Builds the Bullet shape of a collider; an empty text means success.
std::string buildShape(const Shape& s, ColliderRec& c) {
  c.type = s.type;
  switch (s.type) {
    case ShapeType::Box:
      if (!finite(s.halfExtents) || !(s.halfExtents.x > 0 && s.halfExtents.y > 0 && s.halfExtents.z > 0))
        return "a box needs half extents above 0";
      c.halfExtents = s.halfExtents;
      c.shape = std::make_unique<btBoxShape>(toBt(s.halfExtents));
      break;
    case ShapeType::Sphere:
      // Written as a negated "above 0" so that NaN, which fails every comparison, is rejected too.
      if (!(s.radius > 0) || !std::isfinite(s.radius)) return "a sphere needs a radius above 0";
      c.radius = s.radius;
      c.shape = std::make_unique<btSphereShape>(s.radius);
      break;
    case ShapeType::Capsule: {
      if (!(s.radius > 0) || !std::isfinite(s.radius) || !std::isfinite(s.height))
        return "a capsule needs a radius above 0 and a finite height";
      // The height given runs from tip to tip, while Bullet wants only the part between the two
      // cap centres. Radius 0.5 and height 2 leave 1, so halfSegment is 0.5; height 0.8 would
      // leave -0.2 and is clamped to 0, which acts as a sphere.
      float straight = std::max(0.0f, s.height - 2 * s.radius);
      c.radius = s.radius;
      c.halfSegment = straight / 2;
      c.shape = std::make_unique<btCapsuleShape>(s.radius, straight);
      break;
    }
    case ShapeType::Mesh: {
      if (s.indices.empty() || s.indices.size() % 3 != 0) return "a mesh needs whole triangles";
      // Bullet reads vertices by index without a bounds check, so a bad index must be stopped
      // here.
      for (std::uint32_t i : s.indices)
        if (i >= s.vertices.size()) return "a mesh index is past the last vertex";
      for (glm::vec3 v : s.vertices)
        if (!finite(v)) return "a mesh vertex is not finite";
      // The index array built below refers to these vectors instead of copying them. They live in
      // the record and must not be resized while the shape exists.
      for (glm::vec3 v : s.vertices) c.meshVertices.insert(c.meshVertices.end(), {v.x, v.y, v.z});
      c.meshIndices.assign(s.indices.begin(), s.indices.end());
      c.meshData = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(c.meshIndices.size() / 3), c.meshIndices.data(), 3 * sizeof(int),
          static_cast<int>(s.vertices.size()), c.meshVertices.data(), 3 * sizeof(float));
      c.shape = std::make_unique<btBvhTriangleMeshShape>(c.meshData.get(), true, true);
      break;
    }
    case ShapeType::Heightfield: {
      const HeightfieldDesc& h = s.heightfield;
      if (h.columns < 2 || h.rows < 2) return "a heightfield needs at least 2 x 2 points";
      // Widened before multiplying, so a large grid cannot overflow int and match a wrong count.
      if (h.heights.size() != static_cast<size_t>(h.columns) * static_cast<size_t>(h.rows))
        return "a heightfield needs columns x rows heights";
      if (!(h.cellSize > 0) || !std::isfinite(h.cellSize)) return "a heightfield needs a cell size above 0";
      // At least four heights exist by now, so the first can seed both bounds.
      float lo = h.heights[0], hi = h.heights[0];
      for (float v : h.heights) {
        if (!std::isfinite(v)) return "a heightfield height is not finite";
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
      // The copy comes first because the shape keeps a pointer into the record's own vector, not
      // into the caller's description.
      c.heights = h.heights;
      auto hf = std::make_unique<Terrain>(h.columns, h.rows, c.heights.data(), lo, hi);
      // Only the spacing is scaled; y stays at 1, so heights are used as given.
      hf->setLocalScaling(btVector3(h.cellSize, 1, h.cellSize));
      hf->buildAccelerator();
      // Bullet centres the grid on its bounding box; move grid point (0, 0) to the origin.
      c.shapeOffset += btVector3((h.columns - 1) * h.cellSize / 2, (lo + hi) / 2, (h.rows - 1) * h.cellSize / 2);
      c.shape = std::move(hf);
      break;
    }
  }
  // The pointer stays good when addCollider moves its unique_ptr into the map, since the record
  // itself does not move.
  c.shape->setUserPointer(&c);
  return {};
}

}  // namespace

// The factories only fill in the fields their type uses. Sizes are checked later by buildShape, so
// a bad value shows up as a failed addCollider.
Shape Shape::box(glm::vec3 halfExtents) {
  Shape s;
  s.type = ShapeType::Box;
  s.halfExtents = halfExtents;
  return s;
}

Shape Shape::sphere(float radius) {
  Shape s;
  s.type = ShapeType::Sphere;
  s.radius = radius;
  return s;
}

// The height includes both round caps.
Shape Shape::capsule(float radius, float height) {
  Shape s;
  s.type = ShapeType::Capsule;
  s.radius = radius;
  s.height = height;
  return s;
}

Shape Shape::mesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
  Shape s;
  s.type = ShapeType::Mesh;
  s.vertices = std::move(vertices);
  s.indices = std::move(indices);
  return s;
}

Shape Shape::terrain(HeightfieldDesc heightfield) {
  Shape s;
  s.type = ShapeType::Heightfield;
  s.heightfield = std::move(heightfield);
  return s;
}

// A solid collider on a body gets no object of its own: rebuilding the body takes care of its
// compound. Everything else is set up fully before it enters the world, which computes the bounds
// from shape and transform on insertion.
void PhysicsWorld::Impl::addColliderObject(ColliderRec& c) {
  if (c.body && !c.trigger) return rebuildBody(*c.body);
  c.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *c.object;
  o.setCollisionShape(c.shape.get());
  // The tag tells resolve and the ray casts which record type the user pointer leads to.
  o.setUserIndex(kTagCollider);
  o.setUserPointer(&c);
  int flags = c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
  if (c.body) {
    // A trigger on a body follows it and takes part like the body does.
    o.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    o.setWorldTransform(c.body->rb->getWorldTransform() * c.shapeTransform());
    // Bullet skips a pair when both objects are inactive, so a trigger that never sleeps still
    // detects a sleeping body.
    o.setActivationState(DISABLE_DEACTIVATION);
  } else {
    o.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
    o.setWorldTransform(c.shapeTransform());
    o.setActivationState(ISLAND_SLEEPING);  // no per-step bounds update
  }
  world->addCollisionObject(&o);
}

void PhysicsWorld::Impl::removeColliderObject(ColliderRec& c) {
  if (c.object) {
    // The world holds a raw pointer, so the object must leave it before being destroyed.
    world->removeCollisionObject(c.object.get());
    c.object.reset();
  }
  c.childIndex = -1;
  if (c.body && !c.trigger) rebuildBody(*c.body);
}

void PhysicsWorld::Impl::syncAttachedTriggers() {
  for (auto& [id, b] : bodies) syncAttachedTriggers(*b);
}

// Solid colliders and disabled triggers have no object and are skipped. Bullet does not know these
// objects belong to the body, so both transform and bounds must be carried over by hand.
void PhysicsWorld::Impl::syncAttachedTriggers(BodyRec& b) {
  for (ColliderId cid : b.attached) {
    ColliderRec* c = collider(cid);
    if (!c || !c->object) continue;
    c->object->setWorldTransform(b.rb->getWorldTransform() * c->shapeTransform());
    world->updateSingleAabb(c->object.get());
  }
}

// Copies ids instead of pointers, so an event or stored pair stays readable after its collider is
// gone.
EventSide PhysicsWorld::Impl::side(const ColliderRec& c) const {
  EventSide s;
  s.collider = c.id;
  s.colliderUserId = c.userId;
  if (c.body) {
    s.body = c.body->id;
    s.bodyUserId = c.body->userId;
  }
  return s;
}

// Uses the sides stored with each pair and queues the exits for the front of the next step's
// events. Erasing the pair keeps gatherEvents from reporting the same exit twice; if the two still
// touch later, that counts as a new enter.
void PhysicsWorld::Impl::flushPairs(ColliderId id) {
  auto flush = [&](std::map<PairKey, PairState>& pairs, EventKind exitKind) {
    for (auto it = pairs.begin(); it != pairs.end();) {
      if (it->first.first != id.value && it->first.second != id.value) {
        ++it;
        continue;
      }
      Event e;
      e.kind = exitKind;
      e.a = it->second.a;
      e.b = it->second.b;
      pendingExits.push_back(e);
      it = pairs.erase(it);
    }
  };
  flush(triggerPairs, EventKind::TriggerExit);
  flush(contactPairs, EventKind::ContactExit);
}

// All checks come before an id is taken or a record is stored, so a refused description leaves the
// world as it was and yields an empty id.
ColliderId PhysicsWorld::addCollider(const ColliderDesc& d) {
  if (d.layer < 0 || d.layer > 31) return complain("addCollider: the layer must be 0..31"), ColliderId{};
  if (!finite(d.center) || !finite(d.pose.position) ||
      !(glm::length(glm::vec4(d.pose.rotation.w, d.pose.rotation.x, d.pose.rotation.y, d.pose.rotation.z)) > 1e-6f))
    return complain("addCollider: the pose and centre must be finite with a non-zero rotation"), ColliderId{};
  BodyRec* b = nullptr;
  if (d.body) {
    b = impl_->body(d.body);
    if (!b) return complain("addCollider: no body " + std::to_string(d.body.value)), ColliderId{};
    if (d.shape.type == ShapeType::Mesh || d.shape.type == ShapeType::Heightfield)
      return complain("addCollider: meshes and heightfields can only be static colliders"), ColliderId{};
  }
  auto c = std::make_unique<ColliderRec>();
  c->world = impl_.get();
  // Set before buildShape, which adds the heightfield's shift on top of it.
  c->shapeOffset = toBt(d.center);
  if (std::string err = buildShape(d.shape, *c); !err.empty())
    return complain("addCollider: " + err), ColliderId{};
  c->id = ColliderId{impl_->nextCollider++};
  c->userId = d.userId;
  c->body = b;
  c->pose = {d.pose.position, glm::normalize(d.pose.rotation)};
  c->layer = d.layer;
  c->trigger = d.isTrigger;
  // The unique_ptr is empty after the move below, so the record is reached through this reference.
  ColliderRec& ref = *c;
  impl_->colliders.emplace(c->id.value, std::move(c));
  // Ids come from a rising counter, so appending keeps the list in id order.
  if (b) b->attached.push_back(ref.id);
  impl_->addColliderObject(ref);
  return ref.id;
}

void PhysicsWorld::removeCollider(ColliderId id) {
  ColliderRec* c = impl_->collider(id);
  if (!c) return complain("removeCollider: no collider " + std::to_string(id.value));
  impl_->flushPairs(id);
  BodyRec* b = c->body;
  if (c->object) impl_->world->removeCollisionObject(c->object.get());
  c->object.reset();
  bool inCompound = b && !c->trigger && c->enabled;
  if (b) std::erase(b->attached, id);
  // Keeps the record and its shape alive to the end of the function: the body's compound may still
  // point at the shape until the rebuild below.
  auto owned = std::move(impl_->colliders[id.value]);
  impl_->colliders.erase(id.value);
  if (inCompound) impl_->rebuildBody(*b);
}

bool PhysicsWorld::hasCollider(ColliderId id) const { return impl_->collider(id) != nullptr; }

void PhysicsWorld::setColliderEnabled(ColliderId id, bool on) {
  ColliderRec* c = impl_->collider(id);
  if (!c) return complain("setColliderEnabled: no collider " + std::to_string(id.value));
  if (c->enabled == on) return;
  if (!on) {
    impl_->flushPairs(id);
    // Cleared before the removal, so that a body rebuild it sets off already sees the collider as
    // disabled.
    c->enabled = false;
    impl_->removeColliderObject(*c);
  } else {
    c->enabled = true;
    impl_->addColliderObject(*c);
  }
}

bool PhysicsWorld::colliderEnabled(ColliderId id) const {
  ColliderRec* c = impl_->collider(id);
  return c && c->enabled;
}

void PhysicsWorld::setTrigger(ColliderId id, bool on) {
  ColliderRec* c = impl_->collider(id);
  if (!c) return complain("setTrigger: no collider " + std::to_string(id.value));
  if (c->trigger == on) return;
  // Done before the flag changes, so open pairs end with the exit kind they were entered under.
  impl_->flushPairs(id);
  if (c->enabled) impl_->removeColliderObject(*c);
  c->trigger = on;
  if (c->enabled) impl_->addColliderObject(*c);
}

bool PhysicsWorld::isTrigger(ColliderId id) const {
  ColliderRec* c = impl_->collider(id);
  return c && c->trigger;
}

void PhysicsWorld::setColliderPose(ColliderId id, const Pose& p) {
  ColliderRec* c = impl_->collider(id);
  if (!c) return complain("setColliderPose: no collider " + std::to_string(id.value));
  if (!finite(p.position) ||
      !(glm::length(glm::vec4(p.rotation.w, p.rotation.x, p.rotation.y, p.rotation.z)) > 1e-6f))
    return complain("setColliderPose: the pose must be finite with a non-zero rotation");
  // Stored even for a disabled collider, which takes up the new pose when it is enabled again.
  c->pose = {p.position, glm::normalize(p.rotation)};
  if (!c->enabled) return;
  if (c->object) {
    btTransform t = c->body ? c->body->rb->getWorldTransform() * c->shapeTransform() : c->shapeTransform();
    c->object->setWorldTransform(t);
    impl_->world->updateSingleAabb(c->object.get());
  } else if (c->body && c->childIndex >= 0) {
    c->body->compound->updateChildTransform(c->childIndex, c->shapeTransform(), true);
    // Moving a child can change the compound's extent, so the body's box in the broadphase is
    // refreshed too.
    impl_->world->updateSingleAabb(c->body->rb.get());
  }
}

// Leaves out shapeOffset, so neither the centre offset nor the heightfield shift appears in the
// result.
Pose PhysicsWorld::colliderWorldPose(ColliderId id) const {
  ColliderRec* c = impl_->collider(id);
  if (!c) return complain("colliderWorldPose: no collider " + std::to_string(id.value)), Pose{};
  btTransform t = toBt(c->pose);
  if (c->body) t = c->body->rb->getWorldTransform() * t;
  return toPose(t);
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return complain("setLayerCollision: layers are 0..31");
  // Skips the costly re-adding when nothing changes.
  if (impl_->layersCollide(a, b) == collide) return;
  // The matrix must stay symmetric, so both rows are written: layers 2 and 5 set bit 5 of row 2
  // and bit 2 of row 5.
  auto set = [&](int row, int col) {
    if (collide) impl_->layerMatrix[row] |= 1u << col;
    else impl_->layerMatrix[row] &= ~(1u << col);
  };
  set(a, b);
  set(b, a);
  impl_->readdAll();  // the broadphase filters pairs only when they appear
}

bool PhysicsWorld::layersCollide(int a, int b) const {
  // Besides answering for unknown layers, this keeps the array index and the shift in range.
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return impl_->layersCollide(a, b);
}

}  // namespace gp::phys
