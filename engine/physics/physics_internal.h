#pragma once
// Internal records of the physics world (Bullet objects and their bookkeeping). Only the
// physics_*.cpp files include this.
#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "engine/physics/physics_world.h"

namespace gp::phys {

inline btVector3 toBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform toBt(const Pose& p) { return btTransform(toBt(p.rotation), toBt(p.position)); }
inline Pose toPose(const btTransform& t) { return {toGlm(t.getOrigin()), toGlm(t.getRotation())}; }

// What a Bullet object's user index says its user pointer is.
enum : int { kTagBody = 1, kTagCollider = 2 };

struct BodyRec;

struct ColliderRec {
  ColliderId id;
  std::uint64_t userId = 0;
  BodyRec* body = nullptr;  // null: static
  ShapeType type = ShapeType::Box;
  glm::vec3 halfExtents{0.0f};  // kept for the ray-origin containment test
  float radius = 0.0f;
  float halfSegment = 0.0f;  // capsule: half the length of the straight part
  Pose pose;                 // local to the body, or world
  btVector3 shapeOffset{0, 0, 0};  // centre offset (plus the heightfield's own origin shift)
  int layer = 0;
  bool trigger = false;
  bool enabled = true;
  int childIndex = -1;  // index in the body's compound while in it
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // static colliders and triggers
  std::vector<float> heights;                 // heightfield data (Bullet keeps a pointer)
  std::vector<float> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshData;
  PhysicsWorld::Impl* world = nullptr;

  // Transform of the shape relative to the body (attached) or the world (static).
  btTransform shapeTransform() const {
    btTransform t = toBt(pose);
    return t * btTransform(btQuaternion::getIdentity(), shapeOffset);
  }
};

struct BodyRec {
  BodyId id;
  std::uint64_t userId = 0;
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderRec*> children;  // solid colliders in compound order
  std::vector<ColliderId> attached;    // every collider attached, in id order
  float mass = 1.0f;
  bool kinematic = false;
  bool useGravity = true;
  float linearDamping = 0.0f;
  float angularDamping = 0.0f;
  Axes freezePosition, freezeRotation;
  bool continuous = false;
  std::uint32_t layerBits = 0;    // layers of the solid children
  std::uint32_t collideMask = 0;  // layers any solid child collides with
  // Snapshot before the step, for relative velocities of contacts.
  btVector3 preOrigin{0, 0, 0}, preLinear{0, 0, 0}, preAngular{0, 0, 0};
};

struct PairState {
  EventSide a, b;
};
using PairKey = std::pair<std::uint32_t, std::uint32_t>;  // (lower, higher) collider id

class OverlapFilter;

struct PhysicsWorld::Impl {
  Impl();
  ~Impl();

  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<OverlapFilter> filter;
  btVector3 gravity{0, -9.81f, 0};

  std::map<std::uint32_t, std::unique_ptr<BodyRec>> bodies;
  std::map<std::uint32_t, std::unique_ptr<ColliderRec>> colliders;
  std::map<std::uint32_t, SpringDesc> springs;
  std::uint32_t nextBody = 1, nextCollider = 1, nextSpring = 1;
  std::array<std::uint32_t, 32> layerMatrix{};  // bit b of row a: layers a and b collide

  std::map<PairKey, PairState> triggerPairs, contactPairs;
  std::vector<Event> pendingExits;  // from removals since the last step
  std::vector<Event> events;

  BodyRec* body(BodyId id) const;
  ColliderRec* collider(ColliderId id) const;
  bool layersCollide(int a, int b) const { return (layerMatrix[a] >> b) & 1u; }

  void applyGravitySetting(BodyRec& b);
  void applyMassAndFlags(BodyRec& b);
  void rebuildBody(BodyRec& b);  // compound, inertia, filter masks; re-adds to the world
  void addColliderObject(ColliderRec& c);
  void removeColliderObject(ColliderRec& c);
  void syncAttachedTriggers();
  void syncAttachedTriggers(BodyRec& b);  // the triggers attached to one body
  void flushPairs(ColliderId id);  // exits for every pair of this collider
  void readdAll();

  ColliderRec* resolve(const btCollisionObject* o, int childIndex) const;
  EventSide side(const ColliderRec& c) const;
  void prepareStep(float dt);
  void gatherEvents();
};

}  // namespace gp::phys
