#pragma once
// Physics world on Bullet with a plain-data API: bodies, colliders (solid or trigger, static or
// attached to a body), fixed steps, trigger and contact events, ray casts, a layer collision
// matrix and spring joints. Everything is addressed by ids; callers pass their own 64-bit user
// ids, which come back in events and ray hits. Poses and vectors pass through unchanged.
// Deterministic: the same calls in the same order give bit-identical results.
#include <compare>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace gp::phys {

struct BodyId {
  std::uint32_t value = 0;  // 0: none
  explicit operator bool() const { return value != 0; }
  auto operator<=>(const BodyId&) const = default;
};
struct ColliderId {
  std::uint32_t value = 0;  // 0: none
  explicit operator bool() const { return value != 0; }
  auto operator<=>(const ColliderId&) const = default;
};
struct SpringId {
  std::uint32_t value = 0;  // 0: none
  explicit operator bool() const { return value != 0; }
  auto operator<=>(const SpringId&) const = default;
};

struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // w, x, y, z
};

struct Axes {
  bool x = false, y = false, z = false;
  static Axes all() { return {true, true, true}; }
};

struct BodyDesc {
  std::uint64_t userId = 0;
  Pose pose;
  float mass = 1.0f;  // > 0
  bool kinematic = false;
  bool useGravity = true;
  float linearDamping = 0.0f;    // drag: v *= 1 / (1 + dt * damping) each step; >= 0
  float angularDamping = 0.05f;  // same for the angular velocity
  Axes freezePosition;           // world axes along which the body does not move
  Axes freezeRotation;           // world axes about which the body does not turn
  bool continuous = false;       // swept collision for fast bodies
};

// A grid of heights: heights[row * columns + column]; grid point (column, row) lies at local
// (column * cellSize, height, row * cellSize). At least 2 x 2 points.
struct HeightfieldDesc {
  int columns = 0;  // along x
  int rows = 0;     // along z
  float cellSize = 1.0f;
  std::vector<float> heights;
};

enum class ShapeType : std::uint8_t { Box, Sphere, Capsule, Mesh, Heightfield };

struct Shape {
  ShapeType type = ShapeType::Box;
  glm::vec3 halfExtents{0.5f};  // box
  float radius = 0.5f;          // sphere, capsule
  float height = 2.0f;          // capsule: total height along local y, caps included
  std::vector<glm::vec3> vertices;       // mesh
  std::vector<std::uint32_t> indices;    // mesh: triangles; front face by (v1 - v0) x (v2 - v0)
  HeightfieldDesc heightfield;           // heightfield

  static Shape box(glm::vec3 halfExtents);
  static Shape sphere(float radius);
  static Shape capsule(float radius, float height);
  static Shape mesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
  static Shape terrain(HeightfieldDesc heightfield);
};

struct ColliderDesc {
  Shape shape;
  glm::vec3 center{0.0f};  // offset of the shape in the collider's own frame
  bool isTrigger = false;
  int layer = 0;  // 0..31
  std::uint64_t userId = 0;
  BodyId body;  // none: a static collider
  Pose pose;    // relative to the body when attached, in the world when static
};

enum class ForceMode : std::uint8_t { Force, Impulse, VelocityChange, Acceleration };

enum class EventKind : std::uint8_t {
  TriggerEnter, TriggerStay, TriggerExit, ContactEnter, ContactStay, ContactExit
};

struct EventSide {
  ColliderId collider;
  std::uint64_t colliderUserId = 0;
  BodyId body;  // the body the collider belongs to, if any
  std::uint64_t bodyUserId = 0;
};

// One pair, reported once per kind: side a has the lower collider id.
struct Event {
  EventKind kind = EventKind::TriggerEnter;
  EventSide a, b;
  glm::vec3 point{0.0f};             // contacts: the deepest point of the pair
  glm::vec3 normal{0.0f};            // contacts: unit normal pointing from b towards a
  glm::vec3 relativeVelocity{0.0f};  // contacts: velocity of a minus b at the point, before the step
};

struct RayHit {
  ColliderId collider;
  std::uint64_t userId = 0;  // the collider's user id
  BodyId body;
  std::uint64_t bodyUserId = 0;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
};

struct SpringDesc {
  BodyId bodyA;
  glm::vec3 anchorA{0.0f};  // in A's frame
  BodyId bodyB;             // none: anchored to the world
  glm::vec3 anchorB{0.0f};  // in B's frame, or a world point without B
  float spring = 10.0f;     // force per unit of distance outside [minDistance, maxDistance]
  float damper = 0.2f;      // force per unit of separating speed while outside
  float minDistance = 0.0f;
  float maxDistance = 0.0f;
};

constexpr float kUnlimited = std::numeric_limits<float>::infinity();
constexpr std::uint32_t kAllLayers = 0xffffffffu;

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void setGravity(glm::vec3 g);
  glm::vec3 gravity() const;

  // Bodies. Removing a body removes its colliders and springs.
  BodyId addBody(const BodyDesc& desc);
  void removeBody(BodyId id);
  bool hasBody(BodyId id) const;
  Pose pose(BodyId id) const;
  void setPose(BodyId id, const Pose& pose);  // before the next step; kinematic bodies move to it
  glm::vec3 linearVelocity(BodyId id) const;
  glm::vec3 angularVelocity(BodyId id) const;  // radians per second
  void setLinearVelocity(BodyId id, glm::vec3 v);
  void setAngularVelocity(BodyId id, glm::vec3 w);
  void addForce(BodyId id, glm::vec3 force, ForceMode mode = ForceMode::Force);
  void addTorque(BodyId id, glm::vec3 torque, ForceMode mode = ForceMode::Force);
  void setUseGravity(BodyId id, bool on);
  bool useGravity(BodyId id) const;
  void setKinematic(BodyId id, bool on);
  bool isKinematic(BodyId id) const;
  void setFreeze(BodyId id, Axes position, Axes rotation);
  void setDamping(BodyId id, float linear, float angular);
  void setMass(BodyId id, float mass);

  // Colliders. Meshes and heightfields are static only.
  ColliderId addCollider(const ColliderDesc& desc);
  void removeCollider(ColliderId id);
  bool hasCollider(ColliderId id) const;
  void setColliderEnabled(ColliderId id, bool on);
  bool colliderEnabled(ColliderId id) const;
  void setTrigger(ColliderId id, bool on);
  bool isTrigger(ColliderId id) const;
  void setColliderPose(ColliderId id, const Pose& pose);  // world when static, local when attached
  Pose colliderWorldPose(ColliderId id) const;

  void setLayerCollision(int a, int b, bool collide);
  bool layersCollide(int a, int b) const;

  SpringId addSpring(const SpringDesc& desc);
  void removeSpring(SpringId id);

  // One fixed step; then events() lists what it found (and exits from removals since the last
  // step, first), sorted by kind and collider ids.
  void step(float dt);
  const std::vector<Event>& events() const;

  // Nearest hit along a ray. Colliders that contain the origin are not hit; triggers only with
  // hitTriggers; only colliders whose layer is in layerMask.
  std::optional<RayHit> raycast(glm::vec3 origin, glm::vec3 direction,
                                float maxDistance = kUnlimited, std::uint32_t layerMask = kAllLayers,
                                bool hitTriggers = false) const;
  // Every hit along the ray, nearest first, by the same rules.
  std::vector<RayHit> raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance = kUnlimited,
                                 std::uint32_t layerMask = kAllLayers, bool hitTriggers = false) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace gp::phys
