#pragma once
// Physics components over the physics world (Bullet): rigid bodies, colliders, triggers,
// contacts, ray casts and spring joints.
//
// A Rigidbody takes every solid collider on its object and below (down to the next Rigidbody)
// as one compound body. Colliders without a body are static; moving their transform by code
// moves them. Events after each physics step go to the components of both objects: triggers
// (onTriggerEnter/Stay/Exit with the other collider) and contacts (onCollisionEnter/Stay/Exit);
// contacts of a body's child colliders reach the body's object too. Trigger colliders give
// trigger events only. A ray cast does not hit a collider it starts inside.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace gp {

class Rigidbody;

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

namespace Constraints {
inline constexpr int None = 0;
inline constexpr int FreezePositionX = 1 << 1, FreezePositionY = 1 << 2, FreezePositionZ = 1 << 3;
inline constexpr int FreezeRotationX = 1 << 4, FreezeRotationY = 1 << 5, FreezeRotationZ = 1 << 6;
inline constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
inline constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
inline constexpr int FreezeAll = FreezePosition | FreezeRotation;
}  // namespace Constraints

class Collider : public Component {
  GP_COMPONENT(Collider, Component)
 public:
  bool isTrigger = false;
  Vec3 center{0};
  Rigidbody* attachedRigidbody() const;
  // The other side's tag, for the game's checks.
  const std::string& tag() const { return gameObject().tag(); }
  // The shape's own measures (box size; sphere radius; capsule radius, height, direction), which
  // the physics compares each step to rebuild a collider changed by code.
  virtual Vec4 extent() const { return Vec4(0); }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  uint32_t handle = 0;  // physics-world id, 0 when not in the world
};

class BoxCollider : public Collider {
  GP_COMPONENT(BoxCollider, Collider)
 public:
  Vec3 size{1, 1, 1};
  Vec4 extent() const override { return Vec4(size, 0); }
};

class SphereCollider : public Collider {
  GP_COMPONENT(SphereCollider, Collider)
 public:
  float radius = 0.5f;
  Vec4 extent() const override { return Vec4(radius, 0, 0, 0); }
};

class CapsuleCollider : public Collider {
  GP_COMPONENT(CapsuleCollider, Collider)
 public:
  float radius = 0.5f;
  float height = 2;
  int direction = 1;  // 0 x, 1 y, 2 z
  Vec4 extent() const override { return Vec4(radius, height, float(direction), 0); }
};

// A static triangle mesh: a generated mesh by name (the renderer's mesh library).
class MeshCollider : public Collider {
  GP_COMPONENT(MeshCollider, Collider)
 public:
  std::string mesh;
};

// A heightfield: `heights` row-major (resolution × resolution), spacing `cellSize`, centred on
// the object; or the named terrain of the scene's generator.
class TerrainCollider : public Collider {
  GP_COMPONENT(TerrainCollider, Collider)
 public:
  std::string terrain;
  int resolution = 0;
  float cellSize = 1;
  std::vector<float> heights;
};

class Rigidbody : public Component {
  GP_COMPONENT(Rigidbody, Component)
 public:
  float mass = 1;
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  int constraints = Constraints::None;
  bool continuous = false;

  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& v);
  void addForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  void addRelativeForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  void addTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
  void setUseGravity(bool on);
  void setKinematic(bool on);
  void setConstraints(int c);
  void setFreezeRotation(bool on);
  Vec3 position() const;
  void movePosition(const Vec3& p);

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  uint32_t handle = 0;
};

class SpringJoint : public Component {
  GP_COMPONENT(SpringJoint, Component)
 public:
  Rigidbody* connectedBody = nullptr;  // null: anchored to the world
  Vec3 anchor{0};
  Vec3 connectedAnchor{0};
  float spring = 10;
  float damper = 0.2f;
  float minDistance = 0;
  float maxDistance = 0;
  void start() override;
  void onDestroy() override;
  uint32_t handle = 0;
};

struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
};

// Queries on the physics of a component's own world: `Physics(*this).raycast(...)`. Without a
// physics service a ray hits nothing and gravity is the standard one.
class PhysicsSystem;
class World;
class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  static constexpr int kAllLayers = -1;
  explicit Physics(const World& w);
  explicit Physics(const Component& c);
  // Nearest solid collider along the ray within maxDistance and the layer mask.
  bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit = nullptr, float maxDistance = kInfinity,
               int layerMask = kAllLayers) const;
  // Every solid collider along the ray, nearest first.
  std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                     int layerMask = kAllLayers) const;
  Vec3 gravity() const;

 private:
  PhysicsSystem* sys_;
};

}  // namespace gp
