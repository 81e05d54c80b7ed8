/*
 * Ties the collider, rigidbody and spring components, and the query facade, to the physics system
 * of their world. The registrations bind named data fields to members, and the lifecycle callbacks
 * then report each component to the system as changed or removed. Rigidbody calls do not cache a
 * body: they look up its id through live() every time and then act on the raw physics world.
 * Without a physics system the reports are skipped, velocities read as zero and raycasts find
 * nothing.
 */
#include "engine/physics/physics.h"

#include "engine/core/services.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/render/scene_renderer.h"

namespace gp {
namespace {
PhysicsSystem* sys(const Component& c) {
  // An object that is not registered yields null before its world is asked for; callers take null
  // to mean there is no physics to tell.
  if (!c.gameObject().registered()) return nullptr;
  return reinterpret_cast<PhysicsSystem*>(c.world().services().physics);
}
// Translates by name, so the two enums need not share numeric values. A value outside the four
// cases falls through to Force.
phys::ForceMode mode(ForceMode m) {
  switch (m) {
    case ForceMode::Force: return phys::ForceMode::Force;
    case ForceMode::Impulse: return phys::ForceMode::Impulse;
    case ForceMode::VelocityChange: return phys::ForceMode::VelocityChange;
    case ForceMode::Acceleration: return phys::ForceMode::Acceleration;
  }
  return phys::ForceMode::Force;
}
}  // namespace

GP_REGISTER(Collider) {
  c.field("isTrigger", &Collider::isTrigger);
  c.field("center", &Collider::center);
}
GP_REGISTER(BoxCollider) { c.field("size", &BoxCollider::size); }
GP_REGISTER(SphereCollider) { c.field("radius", &SphereCollider::radius); }
GP_REGISTER(CapsuleCollider) {
  c.field("radius", &CapsuleCollider::radius);
  c.field("height", &CapsuleCollider::height);
  c.field("direction", &CapsuleCollider::direction);
}
GP_REGISTER(MeshCollider) {
  // Read through a function instead of a member pointer so that the mesh name can be checked while
  // loading, where the problem can be reported against this field.
  c.field("mesh", [](MeshCollider& m, const nlohmann::json& v, LoadContext& ctx) {
    FieldCodec<std::string>::read(m.mesh, v, ctx);
    if (std::string problem = SceneRenderer::meshNameProblem(m.mesh); !problem.empty()) fieldError(problem);
  });
}
GP_REGISTER(TerrainCollider) {
  c.field("terrain", &TerrainCollider::terrain);
  // Physics casts rays down the whole height range: a few kilometres, not millions.
  c.field("resolution", &TerrainCollider::resolution, 0, 4097);
  // The lower bound keeps the spacing above zero; at zero all grid points would fall on one spot.
  c.field("cellSize", &TerrainCollider::cellSize, 0.01, 1000);
  c.field("heights", &TerrainCollider::heights, -10000, 10000);
}
GP_REGISTER(Rigidbody) {
  c.field("mass", &Rigidbody::mass);
  c.field("drag", &Rigidbody::drag);
  c.field("angularDrag", &Rigidbody::angularDrag);
  c.field("useGravity", &Rigidbody::useGravity);
  c.field("isKinematic", &Rigidbody::isKinematic);
  // One integer holding Constraints bits; setConstraints shows how they split into position and
  // rotation axes.
  c.field("constraints", &Rigidbody::constraints);
  c.field("continuous", &Rigidbody::continuous);
}
GP_REGISTER(SpringJoint) {
  c.field("connectedBody", &SpringJoint::connectedBody);
  c.field("anchor", &SpringJoint::anchor);
  c.field("connectedAnchor", &SpringJoint::connectedAnchor);
  c.field("spring", &SpringJoint::spring);
  c.field("damper", &SpringJoint::damper);
  c.field("minDistance", &SpringJoint::minDistance);
  c.field("maxDistance", &SpringJoint::maxDistance);
}

// ---- Collider -----------------------------------------------------------------------------

Rigidbody* Collider::attachedRigidbody() const { return gameObject().getInParent<Rigidbody>(); }

void Collider::onEnable() {
  if (auto* s = sys(*this)) s->colliderChanged(*this);
}
void Collider::onDisable() {
  if (auto* s = sys(*this)) s->colliderRemoved(*this);
}
void Collider::onDestroy() {
  // Can repeat the report already made by onDisable, so colliderRemoved must accept a collider
  // that it has already let go. The same holds for bodyRemoved below.
  if (auto* s = sys(*this)) s->colliderRemoved(*this);
}

// ---- Rigidbody ----------------------------------------------------------------------------

void Rigidbody::onEnable() {
  if (auto* s = sys(*this)) s->bodyChanged(*this);
}
void Rigidbody::onDisable() {
  if (auto* s = sys(*this)) s->bodyRemoved(*this);
}
void Rigidbody::onDestroy() {
  if (auto* s = sys(*this)) s->bodyRemoved(*this);
}

namespace {
// The body's id, creating pending bodies first; empty when it is not in a physics world.
phys::BodyId live(const Rigidbody& rb, PhysicsSystem*& s) {
  // Assigned on every path, so callers may pass an uninitialised pointer; they may use it only
  // when the returned id is set.
  s = sys(rb);
  if (!s) return {};
  phys::BodyId id = s->bodyOf(rb);
  // An enabled body may still be waiting to be created. Syncing now lets a force or velocity set
  // right after onEnable take effect instead of being lost. A disabled body does not trigger a
  // sync.
  if (!id && rb.enabledCalled()) {
    s->sync();
    id = s->bodyOf(rb);
  }
  return id;
}
}  // namespace

Vec3 Rigidbody::velocity() const {
  PhysicsSystem* s;
  phys::BodyId id = live(*this, s);
  return id ? s->raw().linearVelocity(id) : Vec3(0);
}
void Rigidbody::setVelocity(const Vec3& v) {
  PhysicsSystem* s;
  // Without a live body the value is dropped, because no field stores it; gravity, kinematic and
  // constraint settings do keep theirs.
  if (phys::BodyId id = live(*this, s)) s->raw().setLinearVelocity(id, v);
}
Vec3 Rigidbody::angularVelocity() const {
  PhysicsSystem* s;
  phys::BodyId id = live(*this, s);
  return id ? s->raw().angularVelocity(id) : Vec3(0);
}
void Rigidbody::setAngularVelocity(const Vec3& v) {
  PhysicsSystem* s;
  if (phys::BodyId id = live(*this, s)) s->raw().setAngularVelocity(id, v);
}
void Rigidbody::addForce(const Vec3& f, ForceMode m) {
  PhysicsSystem* s;
  if (phys::BodyId id = live(*this, s)) s->raw().addForce(id, f, mode(m));
}
// Turns a vector in the object's own axes into world axes. For an object turned 180 degrees about
// y, (0, 0, 1) is applied as (0, 0, -1).
void Rigidbody::addRelativeForce(const Vec3& f, ForceMode m) { addForce(transform().rotation() * f, m); }
void Rigidbody::addTorque(const Vec3& t, ForceMode m) {
  PhysicsSystem* s;
  if (phys::BodyId id = live(*this, s)) s->raw().addTorque(id, t, mode(m));
}
void Rigidbody::setUseGravity(bool on) {
  // Stored before live() is called, so the setting survives when there is no body, and a body
  // created by the sync inside live() can already read it. setKinematic and setConstraints keep
  // the same order.
  useGravity = on;
  PhysicsSystem* s;
  if (phys::BodyId id = live(*this, s)) s->raw().setUseGravity(id, on);
}
void Rigidbody::setKinematic(bool on) {
  isKinematic = on;
  PhysicsSystem* s;
  if (phys::BodyId id = live(*this, s)) s->raw().setKinematic(id, on);
}
void Rigidbody::setConstraints(int cst) {
  constraints = cst;
  PhysicsSystem* s;
  if (phys::BodyId id = live(*this, s)) {
    // FreezePositionY | FreezeRotationX gives p = (false, true, false) and r = (true, false,
    // false). All six axes are passed each time, so an axis missing from cst is passed as free.
    phys::Axes p{(cst & Constraints::FreezePositionX) != 0, (cst & Constraints::FreezePositionY) != 0,
                 (cst & Constraints::FreezePositionZ) != 0};
    phys::Axes r{(cst & Constraints::FreezeRotationX) != 0, (cst & Constraints::FreezeRotationY) != 0,
                 (cst & Constraints::FreezeRotationZ) != 0};
    s->raw().setFreeze(id, p, r);
  }
}
void Rigidbody::setFreezeRotation(bool on) {
  // Position bits pass through unchanged. Switching off clears the whole FreezeRotation mask,
  // including rotation bits that were set earlier through setConstraints.
  setConstraints(on ? (constraints | Constraints::FreezeRotation) : (constraints & ~Constraints::FreezeRotation));
}
Vec3 Rigidbody::position() const { return transform().position(); }
// Writes the transform and makes no call to the physics system here, so it also works without a
// live body.
void Rigidbody::movePosition(const Vec3& p) { transform().setPosition(p); }

// ---- SpringJoint --------------------------------------------------------------------------

void SpringJoint::start() {
  // Reported from start, which the world runs after onEnable, so a connected body enabled in the
  // same batch has been reported by then. As start runs once, enabling the joint again does not
  // repeat this.
  if (auto* s = sys(*this)) s->springChanged(*this);
}
void SpringJoint::onDestroy() {
  if (auto* s = sys(*this)) s->springRemoved(*this);
}

// ---- queries ------------------------------------------------------------------------------

Physics::Physics(const World& w) : sys_(w.services().physics) {}
Physics::Physics(const Component& c) : Physics(c.world()) {}

bool Physics::raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                      int layerMask) const {
  // Without a physics system the result is false and hit is left untouched.
  return sys_ && sys_->raycast(origin, direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            int layerMask) const {
  return sys_ ? sys_->raycastAll(origin, direction, maxDistance, layerMask) : std::vector<RaycastHit>{};
}

// Falls back to 9.81 downwards, not zero, so code that computes with gravity still gets a usable
// value in a world without physics.
Vec3 Physics::gravity() const { return sys_ ? sys_->raw().gravity() : Vec3(0, -9.81f, 0); }

}  // namespace gp
