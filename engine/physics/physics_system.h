#pragma once
// Binds Rigidbody and Collider components to the Bullet world: creates bodies and colliders
// from the components before each step, pushes poses set by code, writes simulated poses back
// and delivers trigger and contact events to the components of both objects.
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"

namespace gp {

class PhysicsSystem : public PhysicsHook {
 public:
  // Installs itself into `world` (services().physics and the fixed-step hook).
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;

  void step(float dt) override;
  void objectDestroyed(GameObject& g) override;

  // Component side.
  void bodyChanged(Rigidbody& rb);
  void bodyRemoved(Rigidbody& rb);
  void colliderChanged(Collider& c);
  void colliderRemoved(Collider& c);
  void springChanged(SpringJoint& j);
  void springRemoved(SpringJoint& j);
  phys::PhysicsWorld& raw() { return world_; }
  phys::BodyId bodyOf(const Rigidbody& rb) const;

  bool raycast(const Vec3& origin, const Vec3& dir, RaycastHit* hit, float maxDistance, int layerMask);
  std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& dir, float maxDistance, int layerMask);

  // Triangle meshes for MeshCollider by name (the render layer supplies generated meshes).
  using MeshProvider = std::function<bool(const std::string& name, std::vector<Vec3>& vertices,
                                          std::vector<uint32_t>& indices)>;
  static void setMeshProvider(MeshProvider p);

  // Creates pending bodies and colliders, and rebuilds those whose trigger flag, size or centre
  // changed, now (tests, before the first step). Steps and ray casts take in new colliders at
  // once and look for changed ones once a frame.
  void sync();

 private:
  struct BodyRec {
    Rigidbody* rb;
    phys::BodyId id;
    uint64_t version = 0;  // transform version last written or read
  };
  // The component values a collider was built from; a change made by code rebuilds it.
  struct ShapeKey {
    bool trigger = false;
    Vec3 center{0};
    Vec4 extent{0};  // box size, or radius, height and direction
    bool operator==(const ShapeKey&) const = default;
  };
  static ShapeKey shapeKey(const Collider& c);
  struct ColRec {
    Collider* c;
    phys::ColliderId id;
    Rigidbody* body = nullptr;
    uint64_t version = 0;
    ShapeKey shape;
  };
  void rebuildChangedColliders();
  void createPending();
  void syncFrame();
  void createBody(Rigidbody& rb);
  void createCollider(Collider& c);
  void destroyBody(Rigidbody& rb);
  void destroyCollider(Collider& c);
  void deliver();
  RaycastHit hitOf(const phys::RayHit& r) const;
  phys::Pose worldPose(const Transform& t) const;

  World& owner_;
  phys::PhysicsWorld world_;
  std::unordered_set<Rigidbody*> pendingBodies_;
  std::unordered_set<Collider*> pendingColliders_;
  std::unordered_set<SpringJoint*> pendingSprings_;
  std::unordered_map<Rigidbody*, BodyRec> bodies_;
  std::unordered_map<Collider*, ColRec> colliders_;
  std::unordered_map<uint64_t, Collider*> byUser_;
  std::unordered_map<SpringJoint*, phys::SpringId> springs_;
  std::vector<Rigidbody*> bodyOrder_;
  std::vector<ColRec*> staticOrder_;  // static colliders' records (in colliders_), in creation order
  uint64_t nextUser_ = 0;
  struct Scanned {
    Collider* c;
    ShapeKey shape;
  };
  std::vector<Scanned> scan_;  // colliders_ as a flat list, rebuilt when it changes
  bool scanDirty_ = false;
  long long scannedFrame_ = -1;  // the frame that last looked for changed colliders
};

}  // namespace gp
