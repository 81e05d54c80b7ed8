// Physics world set-up and rigid bodies. Every body is a Bullet rigid body whose shape is a
// compound of its solid colliders; its triggers are separate objects that follow it.
#include <cmath>
#include <string>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace gp::phys {

namespace {

// Returns void, so a void method can end with return complain(...), and a method with a result can
// log and give a default through the comma operator.
void complain(const std::string& what) { logLine("physics: " + what); }

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The length test matters because a zero rotation cannot be normalised: the division would give
// NaN, which Bullet would carry into the simulation.
bool validPose(const Pose& p) {
  return finite(p.position) && std::isfinite(p.rotation.w) && std::isfinite(p.rotation.x) &&
         std::isfinite(p.rotation.y) && std::isfinite(p.rotation.z) &&
         glm::length(glm::vec4(p.rotation.w, p.rotation.x, p.rotation.y, p.rotation.z)) > 1e-6f;
}

// Callers check validPose first. A rotation of (2, 0, 0, 0) becomes (1, 0, 0, 0).
Pose normalised(Pose p) {
  p.rotation = glm::normalize(p.rotation);
  return p;
}

// Child shapes of a compound collide only when their layers do (the broadphase sees the whole
// body). Shapes carry their collider record as user pointer.
bool childShapesCollide(const btCollisionShape* s0, const btCollisionShape* s1) {
  auto* c0 = static_cast<const ColliderRec*>(s0->getUserPointer());
  auto* c1 = static_cast<const ColliderRec*>(s1->getUserPointer());
  // A shape without a record has no layer to test, so the pair is let through.
  if (!c0 || !c1 || !c0->world) return true;
  return c0->world->layersCollide(c0->layer, c1->layer);
}

// Bullet multiplies changes of velocity by this factor per axis: freezing y gives (1, 0, 1).
btVector3 axesFactor(Axes frozen) {
  return {frozen.x ? 0.0f : 1.0f, frozen.y ? 0.0f : 1.0f, frozen.z ? 0.0f : 1.0f};
}

}  // namespace

// Which pairs of Bullet objects the broadphase lets through: at least one side on a body, never
// two parts of one body, solid pairs only with a dynamic body, and layers that collide.
class OverlapFilter : public btOverlapFilterCallback {
 public:
  explicit OverlapFilter(const PhysicsWorld::Impl& w) : w_(w) {}

  // What the filter needs to know about one side of a pair. A null owner means a static collider;
  // layers and mask are bit sets with one bit per layer.
  struct Info {
    const BodyRec* owner = nullptr;
    bool trigger = false;
    std::uint32_t layers = 0, mask = 0;
  };

  Info info(const btCollisionObject* o) const {
    Info i;
    // The user index tells which record the user pointer holds, so both must be set before an
    // object enters the world. A body stands for all its solid colliders at once: with children on
    // layers 0 and 3 its layer bits are 1 + 8 = 9.
    if (o->getUserIndex() == kTagBody) {
      i.owner = static_cast<const BodyRec*>(o->getUserPointer());
      i.layers = i.owner->layerBits;
      i.mask = i.owner->collideMask;
    } else {
      auto* c = static_cast<const ColliderRec*>(o->getUserPointer());
      // A trigger names its body as owner, which keeps it from pairing with that body's own
      // shapes.
      i.owner = c->body;
      i.trigger = c->trigger;
      i.layers = 1u << c->layer;
      i.mask = w_.layerMatrix[c->layer];
    }
    return i;
  }

  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    Info a = info(static_cast<const btCollisionObject*>(p0->m_clientObject));
    Info b = info(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a.owner && !b.owner) return false;
    // Two null owners have already returned, so equal owners here mean the same body.
    if (a.owner == b.owner) return false;
    // Triggers skip this test, so a kinematic body can still set off a static trigger.
    if (!a.trigger && !b.trigger) {
      bool dynamicA = a.owner && !a.owner->kinematic;
      bool dynamicB = b.owner && !b.owner->kinematic;
      if (!dynamicA && !dynamicB) return false;
    }
    // Tested one way only, so the answer is independent of the pair's order only while the layer
    // matrix is symmetric. For bodies this is a coarse test; childShapesCollide decides per shape.
    return (a.mask & b.layers) != 0;
  }

 private:
  const PhysicsWorld::Impl& w_;
};

PhysicsWorld::Impl::Impl() {
  // Bullet's default pools (4096 manifolds and algorithms, some 4 MB) dwarf a mission's needs;
  // a pool that runs out falls back to the heap.
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  // Built in order of need: the dispatcher takes the configuration, and the world takes all four
  // parts by raw pointer, so they must outlive it.
  config = std::make_unique<btDefaultCollisionConfiguration>(info);
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                    solver.get(), config.get());
  world->setGravity(gravity);
  world->setForceUpdateAllAabbs(false);  // static objects sleep; moved ones are updated by hand
  filter = std::make_unique<OverlapFilter>(*this);
  world->getPairCache()->setOverlapFilterCallback(filter.get());
  // All bits set: at the start each of the layers collides with all others and itself.
  layerMatrix.fill(0xffffffffu);
  // These two callbacks are global in Bullet and shared by all worlds, which is why
  // childShapesCollide finds its world through the collider record.
  gCompoundChildShapePairCallback = childShapesCollide;
  gCompoundCompoundChildShapePairCallback = childShapesCollide;
}

// Objects leave the Bullet world while it and they still exist. Colliders without an object of
// their own, or with one that is not in the broadphase, have nothing to remove.
PhysicsWorld::Impl::~Impl() {
  for (auto& [id, c] : colliders)
    if (c->object && c->object->getBroadphaseHandle()) world->removeCollisionObject(c->object.get());
  for (auto& [id, b] : bodies) world->removeRigidBody(b->rb.get());
}

BodyRec* PhysicsWorld::Impl::body(BodyId id) const {
  auto it = bodies.find(id.value);
  return it == bodies.end() ? nullptr : it->second.get();
}

ColliderRec* PhysicsWorld::Impl::collider(ColliderId id) const {
  auto it = colliders.find(id.value);
  return it == colliders.end() ? nullptr : it->second.get();
}

// Bullet hands the world's gravity to a body when it is added and when the world's gravity
// changes, unless the flag forbids it. The flag and the body's own gravity are therefore set
// together, and callers run this after addRigidBody.
void PhysicsWorld::Impl::applyGravitySetting(BodyRec& b) {
  btRigidBody& rb = *b.rb;
  if (b.useGravity && !b.kinematic) {
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(gravity);
  } else {
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
}

// Brings the Bullet body in line with the record: kind, mass, inertia, frozen axes and continuous
// collision. It reads the compound, so it must run again when the shapes change.
void PhysicsWorld::Impl::applyMassAndFlags(BodyRec& b) {
  btRigidBody& rb = *b.rb;
  if (b.kinematic) {
    rb.setCollisionFlags((rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                         ~btCollisionObject::CF_STATIC_OBJECT);
    // Mass 0 gives Bullet an inverse mass of 0, so contacts and forces cannot move a kinematic
    // body.
    rb.setMassProps(0, btVector3(0, 0, 0));
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
  } else {
    rb.setCollisionFlags(rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                    btCollisionObject::CF_STATIC_OBJECT));
    btVector3 inertia(0, 0, 0);
    // Without solid shapes the inertia stays zero, which Bullet treats as an inverse of zero: such
    // a body does not turn under torque.
    if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(b.mass, inertia);
    rb.setMassProps(b.mass, inertia);
  }
  // Recomputes the world-space inverse inertia, which would otherwise still reflect the old mass
  // properties.
  rb.updateInertiaTensor();
  rb.setLinearFactor(axesFactor(b.freezePosition));
  rb.setAngularFactor(axesFactor(b.freezeRotation));
  rb.setDamping(0, 0);  // drag is applied by the world before each step
  // Keeps Bullet from putting the body to sleep, so it goes on reacting without being woken by
  // hand.
  rb.setActivationState(DISABLE_DEACTIVATION);
  if (b.continuous && b.compound->getNumChildShapes() > 0) {
    btVector3 lo, hi;
    b.compound->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 half = (hi - lo) * 0.5f;
    // The thinnest half extent sets the scale. With half extents (0.5, 0.2, 1), r is 0.2: a motion
    // above 0.1 in one step is swept with a sphere of radius 0.08.
    float r = std::max(0.01f, std::min(half.x(), std::min(half.y(), half.z())));
    rb.setCcdMotionThreshold(r * 0.5f);
    rb.setCcdSweptSphereRadius(r * 0.4f);
  } else {
    rb.setCcdMotionThreshold(0);
    rb.setCcdSweptSphereRadius(0);
  }
}

// Makes a new compound from the attached solid colliders. Taking the body out and adding it again
// discards its cached pairs, so the broadphase filters them afresh with the new layer bits.
void PhysicsWorld::Impl::rebuildBody(BodyRec& b) {
  world->removeRigidBody(b.rb.get());
  auto compound = std::make_unique<btCompoundShape>(false, 4);
  b.children.clear();
  b.layerBits = 0;
  b.collideMask = 0;
  for (ColliderId cid : b.attached) {
    ColliderRec* c = collider(cid);
    // Triggers are left out because they are objects of their own; a disabled collider simply
    // contributes no shape.
    if (!c || !c->enabled || c->trigger) continue;
    // The index must match the child's place in the compound, so both lists grow together and
    // skipped colliders take no number.
    c->childIndex = static_cast<int>(b.children.size());
    compound->addChildShape(c->shapeTransform(), c->shape.get());
    b.children.push_back(c);
    b.layerBits |= 1u << c->layer;
    b.collideMask |= layerMatrix[c->layer];
  }
  // The body must point at the new shape before the assignment below frees the old compound.
  b.rb->setCollisionShape(compound.get());
  b.compound = std::move(compound);
  // Comes after the compound is stored, since the inertia is computed from it, and before the body
  // is added, so that Bullet sees the right flags.
  applyMassAndFlags(b);
  world->addRigidBody(b.rb.get());
  applyGravitySetting(b);
}

// Applies a changed layer matrix to what already exists. Bodies get new collide masks from
// rebuildBody, and collider objects already in the broadphase are taken out and put back so that
// their pairs are filtered again.
void PhysicsWorld::Impl::readdAll() {
  for (auto& [id, b] : bodies) rebuildBody(*b);
  for (auto& [id, c] : colliders) {
    if (!c->object || !c->object->getBroadphaseHandle()) continue;
    removeColliderObject(*c);
    addColliderObject(*c);
  }
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(glm::vec3 g) {
  if (!finite(g)) return complain("setGravity: the gravity must be a finite vector");
  impl_->gravity = toBt(g);
  impl_->world->setGravity(impl_->gravity);
  // Done per body, so that kinematic bodies and those without gravity keep zero.
  for (auto& [id, b] : impl_->bodies) impl_->applyGravitySetting(*b);
}

glm::vec3 PhysicsWorld::gravity() const { return toGlm(impl_->gravity); }

// Bad input is logged and gives an empty id, with nothing added. The new body starts with an empty
// compound; its shapes come with its colliders.
BodyId PhysicsWorld::addBody(const BodyDesc& d) {
  if (!validPose(d.pose)) return complain("addBody: the pose must be finite with a non-zero rotation"), BodyId{};
  // Written as a negated comparison so that NaN fails too; the damping tests below work the same
  // way.
  if (!(d.mass > 0) || !std::isfinite(d.mass)) return complain("addBody: the mass must be above 0"), BodyId{};
  if (!(d.linearDamping >= 0) || !(d.angularDamping >= 0))
    return complain("addBody: damping must be 0 or more"), BodyId{};
  auto b = std::make_unique<BodyRec>();
  b->id = BodyId{impl_->nextBody++};
  b->userId = d.userId;
  b->mass = d.mass;
  b->kinematic = d.kinematic;
  b->useGravity = d.useGravity;
  b->linearDamping = d.linearDamping;
  b->angularDamping = d.angularDamping;
  b->freezePosition = d.freezePosition;
  b->freezeRotation = d.freezeRotation;
  b->continuous = d.continuous;
  b->compound = std::make_unique<btCompoundShape>(false, 4);
  // The null motion state means poses are read from and written to the body's world transform
  // directly.
  btRigidBody::btRigidBodyConstructionInfo info(d.mass, nullptr, b->compound.get());
  b->rb = std::make_unique<btRigidBody>(info);
  b->rb->setWorldTransform(toBt(normalised(d.pose)));
  // Both transforms start equal; a kinematic body would otherwise seem to have moved here from the
  // origin in its first step.
  b->rb->setInterpolationWorldTransform(b->rb->getWorldTransform());
  b->rb->setUserIndex(kTagBody);
  b->rb->setUserPointer(b.get());
  // The record lives on the heap, so this reference and the user pointer stay valid when the
  // unique_ptr moves into the map.
  BodyRec& ref = *b;
  impl_->bodies.emplace(b->id.value, std::move(b));
  impl_->applyMassAndFlags(ref);
  impl_->world->addRigidBody(ref.rb.get());
  impl_->applyGravitySetting(ref);
  return ref.id;
}

void PhysicsWorld::removeBody(BodyId id) {
  BodyRec* b = impl_->body(id);
  if (!b) return complain("removeBody: no body " + std::to_string(id.value));
  // A copy, so the loop does not depend on the body's own list while colliders are being removed.
  std::vector<ColliderId> attached = b->attached;
  for (ColliderId c : attached) removeCollider(c);
  // A spring holds body ids, so those that name this body at either end go with it.
  for (auto it = impl_->springs.begin(); it != impl_->springs.end();) {
    if (it->second.bodyA == id || it->second.bodyB == id) it = impl_->springs.erase(it);
    else ++it;
  }
  // Bullet holds a raw pointer to the body, so it leaves the world before its record is freed.
  impl_->world->removeRigidBody(b->rb.get());
  impl_->bodies.erase(id.value);
}

bool PhysicsWorld::hasBody(BodyId id) const { return impl_->body(id) != nullptr; }

Pose PhysicsWorld::pose(BodyId id) const {
  BodyRec* b = impl_->body(id);
  // An unknown id is logged and gives a default pose, so callers that must tell the difference
  // should ask hasBody first.
  if (!b) return complain("pose: no body " + std::to_string(id.value)), Pose{};
  return toPose(b->rb->getWorldTransform());
}

void PhysicsWorld::setPose(BodyId id, const Pose& p) {
  BodyRec* b = impl_->body(id);
  if (!b) return complain("setPose: no body " + std::to_string(id.value));
  if (!validPose(p)) return complain("setPose: the pose must be finite with a non-zero rotation");
  btTransform t = toBt(normalised(p));
  b->rb->setWorldTransform(t);
  // A kinematic body keeps its interpolation transform: the step derives its velocity from
  // the move. A dynamic body is placed there.
  if (!b->kinematic) b->rb->setInterpolationWorldTransform(t);
  // Moves the broadphase box now, so that a ray cast before the next step finds the body in its
  // new place. Attached triggers are separate objects and must be moved along.
  impl_->world->updateSingleAabb(b->rb.get());
  impl_->syncAttachedTriggers(*b);
}

glm::vec3 PhysicsWorld::linearVelocity(BodyId id) const {
  BodyRec* b = impl_->body(id);
  if (!b) return complain("linearVelocity: no body " + std::to_string(id.value)), glm::vec3(0);
  return toGlm(b->rb->getLinearVelocity());
}

glm::vec3 PhysicsWorld::angularVelocity(BodyId id) const {
  BodyRec* b = impl_->body(id);
  if (!b) return complain("angularVelocity: no body " + std::to_string(id.value)), glm::vec3(0);
  return toGlm(b->rb->getAngularVelocity());
}

void PhysicsWorld::setLinearVelocity(BodyId id, glm::vec3 v) {
  BodyRec* b = impl_->body(id);
  if (!b) return complain("setLinearVelocity: no body " + std::to_string(id.value));
  if (!finite(v)) return complain("setLinearVelocity: the velocity must be finite");
  if (b->kinematic) return;  // a kinematic body moves only by its pose
  // The factor is 0 on frozen axes: with y frozen, (3, 4, 0) becomes (3, 0, 0).
  b->rb->setLinearVelocity(toBt(v) * b->rb->getLinearFactor());
}

void PhysicsWorld::setAngularVelocity(BodyId id, glm::vec3 w) {
  BodyRec* b = impl_->body(id);
  if (!b) return complain("setAngularVelocity: no body " + std::to_string(id.value));
  if (!finite(w)) return complain("setAngularVelocity: the velocity must be finite");
  if (b->kinematic) return;
  b->rb->setAngularVelocity(toBt(w) * b->rb->getAngularFactor());
}

// Force and Acceleration add up until the next step; Impulse and VelocityChange alter the velocity
// at once. For mass 2 and f = (10, 0, 0), Force accelerates by 5 and Acceleration by 10, while
// Impulse adds 5 to the velocity and VelocityChange adds 10.
void PhysicsWorld::addForce(BodyId id, glm::vec3 f, ForceMode mode) {
  BodyRec* b = impl_->body(id);
  if (!b) return complain("addForce: no body " + std::to_string(id.value));
  if (!finite(f)) return complain("addForce: the force must be finite");
  if (b->kinematic) return;
  btRigidBody& rb = *b->rb;
  switch (mode) {
    case ForceMode::Force: rb.applyCentralForce(toBt(f)); break;
    case ForceMode::Acceleration: rb.applyCentralForce(toBt(f) * b->mass); break;
    case ForceMode::Impulse: rb.applyCentralImpulse(toBt(f)); break;
    case ForceMode::VelocityChange:
      rb.setLinearVelocity(rb.getLinearVelocity() + toBt(f) * rb.getLinearFactor());
      break;
  }
}

void PhysicsWorld::addTorque(BodyId id, glm::vec3 t, ForceMode mode) {
  BodyRec* b = impl_->body(id);
  if (!b) return complain("addTorque: no body " + std::to_string(id.value));
  if (!finite(t)) return complain("addTorque: the torque must be finite");
  if (b->kinematic) return;
  btRigidBody& rb = *b->rb;
  switch (mode) {
    case ForceMode::Force: rb.applyTorque(toBt(t)); break;
    case ForceMode::Impulse: rb.applyTorqueImpulse(toBt(t)); break;
    case ForceMode::VelocityChange:
      rb.setAngularVelocity(rb.getAngularVelocity() + toBt(t) * rb.getAngularFactor());
      break;
    case ForceMode::Acceleration: {
      // Torque = world inertia * angular acceleration; axes without inertia get none.
      btVector3 inv = rb.getInvInertiaDiagLocal();
      // Bullet stores the inverse, so it is turned back per axis: (0.5, 0, 1) gives (2, 0, 1).
      btVector3 inertia(inv.x() ? 1 / inv.x() : 0, inv.y() ? 1 / inv.y() : 0, inv.z() ? 1 / inv.z() : 0);
      btMatrix3x3 r = rb.getWorldTransform().getBasis();
      // The inertia is diagonal only in the body's own frame. The transpose of a rotation is its
      // inverse, so the vector goes into that frame, is scaled there and is turned back.
      btVector3 local = r.transpose() * toBt(t);
      rb.applyTorque(r * (local * inertia));
      break;
    }
  }
}

void PhysicsWorld::setUseGravity(BodyId id, bool on) {
  BodyRec* b = impl_->body(id);
  if (!b) return complain("setUseGravity: no body " + std::to_string(id.value));
  b->useGravity = on;
  impl_->applyGravitySetting(*b);
}

bool PhysicsWorld::useGravity(BodyId id) const {
  BodyRec* b = impl_->body(id);
  return b && b->useGravity;
}

void PhysicsWorld::setKinematic(BodyId id, bool on) {
  BodyRec* b = impl_->body(id);
  if (!b) return complain("setKinematic: no body " + std::to_string(id.value));
  if (b->kinematic == on) return;
  b->kinematic = on;
  // A kinematic body's velocity comes from the gap between the two transforms, so the gap is
  // closed before the switch.
  b->rb->setInterpolationWorldTransform(b->rb->getWorldTransform());
  impl_->rebuildBody(*b);  // re-filters its pairs
}

bool PhysicsWorld::isKinematic(BodyId id) const {
  BodyRec* b = impl_->body(id);
  return b && b->kinematic;
}

// The factors only limit later changes. Velocity the body already has along a newly frozen axis
// would carry on, so it is cut here as well.
void PhysicsWorld::setFreeze(BodyId id, Axes position, Axes rotation) {
  BodyRec* b = impl_->body(id);
  if (!b) return complain("setFreeze: no body " + std::to_string(id.value));
  b->freezePosition = position;
  b->freezeRotation = rotation;
  btRigidBody& rb = *b->rb;
  rb.setLinearFactor(axesFactor(position));
  rb.setAngularFactor(axesFactor(rotation));
  rb.setLinearVelocity(rb.getLinearVelocity() * rb.getLinearFactor());
  rb.setAngularVelocity(rb.getAngularVelocity() * rb.getAngularFactor());
}

// Only the record changes; Bullet's own damping stays at 0.
void PhysicsWorld::setDamping(BodyId id, float linear, float angular) {
  BodyRec* b = impl_->body(id);
  if (!b) return complain("setDamping: no body " + std::to_string(id.value));
  if (!(linear >= 0) || !(angular >= 0)) return complain("setDamping: damping must be 0 or more");
  b->linearDamping = linear;
  b->angularDamping = angular;
}

// The inertia depends on the mass and is worked out again. For a kinematic body the value is only
// kept in the record and takes effect when the body turns dynamic.
void PhysicsWorld::setMass(BodyId id, float mass) {
  BodyRec* b = impl_->body(id);
  if (!b) return complain("setMass: no body " + std::to_string(id.value));
  if (!(mass > 0) || !std::isfinite(mass)) return complain("setMass: the mass must be above 0");
  b->mass = mass;
  impl_->applyMassAndFlags(*b);
  impl_->applyGravitySetting(*b);
}

SpringId PhysicsWorld::addSpring(const SpringDesc& d) {
  if (!impl_->body(d.bodyA)) return complain("addSpring: bodyA is not a body"), SpringId{};
  // An empty bodyB is allowed; a set one must exist.
  if (d.bodyB && !impl_->body(d.bodyB)) return complain("addSpring: bodyB is not a body"), SpringId{};
  if (d.bodyA == d.bodyB) return complain("addSpring: a spring needs two different ends"), SpringId{};
  // The negated comparisons also refuse NaN. An infinite maxDistance passes.
  if (!(d.spring >= 0) || !(d.damper >= 0) || !(d.minDistance >= 0) ||
      !(d.maxDistance >= d.minDistance) || !finite(d.anchorA) || !finite(d.anchorB))
    return complain("addSpring: need spring, damper >= 0 and 0 <= minDistance <= maxDistance"), SpringId{};
  SpringId id{impl_->nextSpring++};
  // The description is stored as plain data; no Bullet constraint is made here.
  impl_->springs.emplace(id.value, d);
  return id;
}

void PhysicsWorld::removeSpring(SpringId id) {
  // erase returns the number of entries removed, so 0 means the id was unknown, perhaps because
  // removeBody had already dropped the spring.
  if (!impl_->springs.erase(id.value)) complain("removeSpring: no spring " + std::to_string(id.value));
}

}  // namespace gp::phys
