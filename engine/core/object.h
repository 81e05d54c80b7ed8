#pragma once
// Scene objects and their transforms.
//
// A GameObject has a name, a tag, a layer, an own active flag, a transform and components. It
// is shown when its own flag is set (activeSelf) and visible when it and all its parents are
// (activeInHierarchy). Objects are owned by the World; destroy() removes them at the end of the
// frame. Ref<T> holds a reference that stops resolving once the object is gone.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace gp {

class Component;
class GameObject;
class World;

enum class Space { Self, World };

// A class that declares its own class entry (GP_COMPONENT), not only one inherited.
template <class T>
concept DeclaresClassInfo = requires { &T::classInfo; } &&
                            std::is_same_v<decltype(&T::classInfo), const ClassInfo& (T::*)() const>;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  GameObject& gameObject() const { return owner_; }
  Transform* parent() const;

  // Local values, relative to the parent.
  const Vec3& localPosition() const { return localPosition_; }
  void setLocalPosition(const Vec3& p) { localPosition_ = p; changed(); }
  const Quat& localRotation() const { return localRotation_; }
  void setLocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); changed(); }
  const Vec3& localScale() const { return localScale_; }
  void setLocalScale(const Vec3& s) { localScale_ = s; changed(); }
  Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
  void setLocalEulerAngles(const Vec3& e) { setLocalRotation(quatFromEuler(e)); }

  // World values.
  Vec3 position() const;
  void setPosition(const Vec3& p);
  Quat rotation() const;
  void setRotation(const Quat& q);
  Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
  void setEulerAngles(const Vec3& e) { setRotation(quatFromEuler(e)); }
  Vec3 lossyScale() const;
  Mat4 localToWorld() const;
  Mat4 worldToLocal() const;

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 up() const { return rotation() * kUp; }
  Vec3 right() const { return rotation() * kRight; }

  Vec3 transformPoint(const Vec3& p) const;
  Vec3 inverseTransformPoint(const Vec3& p) const;
  Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

  // Turns the forward axis towards `target`, keeping up as close to `worldUp` as possible.
  void lookAt(const Vec3& target, const Vec3& worldUp = kUp);
  // Rotates by Euler angles (degrees) about the object's own axes or the world's.
  void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  void rotate(const Vec3& axis, float degrees, Space space = Space::Self);
  // Rotates position and orientation about a world point.
  void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void translate(const Vec3& delta, Space space = Space::Self);

  // Re-parents; with keepWorld the world place stays as it is. nullptr makes it a root.
  void setParent(Transform* parent, bool keepWorld = true);
  void detachChildren();
  size_t childCount() const;
  Transform* child(size_t i) const;
  // Child by path "a/b/c" (names, not recursive beyond the path); nullptr when absent.
  Transform* find(std::string_view path) const;

  // Changes on every change here or in a parent: lets physics see moves made by code.
  uint64_t version() const;

 private:
  friend class GameObject;
  void changed();
  // True when nothing here or in a parent changed after `stamp`.
  bool unchangedSince(uint64_t stamp) const;
  GameObject& owner_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  uint64_t version_ = 0;  // the stamp of the last change (stamps only grow, across all transforms)
  // World values as last computed, each with the stamp it was computed at (0: never).
  mutable Mat4 world_{1};
  mutable Mat4 inverse_{1};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable uint64_t worldAt_ = 0, inverseAt_ = 0, rotationAt_ = 0;
};

class GameObject {
 public:
  GameObject(World& world, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  World& world() const { return world_; }
  uint64_t id() const { return id_; }

  const std::string& name() const { return name_; }
  void setName(std::string name);
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  bool compareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int l) { layer_ = l; }

  // Shown: the object's own flag.
  bool activeSelf() const { return active_; }
  // Visible: the own flag of this object and every parent.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool on);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  // Descendant by path "a/b"; nullptr when absent.
  GameObject* find(std::string_view path) const;
  // Every descendant, depth first, this object first.
  void walk(const std::function<void(GameObject&)>& fn);

  // A component as a T, or nullptr. A registered component class is checked against the
  // chain of class entries (a few pointer compares); other types take a dynamic_cast.
  template <class T, class C = Component>
  static T* as(C* c) {
    if constexpr (DeclaresClassInfo<T>) {
      const ClassInfo& want = T::staticClass();
      for (const ClassInfo* i = &c->classInfo(); i; i = i->base)
        if (i == &want) return static_cast<T*>(c);
      return nullptr;
    } else {
      return dynamic_cast<T*>(c);
    }
  }

  // Components.
  template <class T>
  T* get() const {
    for (auto& c : components_)
      if (auto* t = as<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getAll() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = as<T>(c.get())) out.push_back(t);
    return out;
  }
  // First T on this object or below (depth first); inactive objects only when asked.
  template <class T>
  T* getInChildren(bool includeInactive = false) {
    T* found = nullptr;
    findInChildren([&](Component& c) {
      if (!found) found = as<T>(&c);
      return found != nullptr;
    }, includeInactive);
    return found;
  }
  template <class T>
  std::vector<T*> getAllInChildren(bool includeInactive = false) {
    std::vector<T*> out;
    findInChildren([&](Component& c) {
      if (auto* t = as<T>(&c)) out.push_back(t);
      return false;
    }, includeInactive);
    return out;
  }
  template <class T>
  T* getInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
      if (T* t = g->get<T>()) return t;
    return nullptr;
  }
  template <class T>
  T* add() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    addComponent(std::move(c));
    return raw;
  }
  // Adds a component of a registered class by name; nullptr if no such class.
  Component* addByName(std::string_view className);
  Component* getByName(std::string_view className) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Named messages: every component here (and, for broadcast, on every object below) that has
  // an operation of that name runs it. No error when none has. Exceptions are logged.
  void sendMessage(std::string_view op, const Arg& arg = {});
  void broadcastMessage(std::string_view op, const Arg& arg = {});

  // Removal at the end of this frame, or after `delay` seconds of game time.
  void destroy(float delay = 0);
  bool destroyed() const { return destroyed_; }
  // Keeps this object (a root) through scene changes.
  void dontDestroyOnLoad();
  bool survivesLoad() const { return survives_; }
  // The scene this object was loaded with (its build index; -1 for runtime objects).
  int sceneIndex() const { return sceneIndex_; }

  // Engine use.
  void addComponent(std::unique_ptr<Component> c);
  void setParentInternal(GameObject* p, size_t index = SIZE_MAX);
  void updateActiveInHierarchy(bool notify);
  void setActiveSilently(bool on) { active_ = on; }
  void setSceneIndex(int i) { sceneIndex_ = i; }
  void markDestroyed() { destroyed_ = true; }
  bool registered() const { return registered_; }
  void setRegistered(bool r) { registered_ = r; }
  uint32_t slot() const { return slot_; }
  void setSlot(uint32_t s) { slot_ = s; }

 private:
  void findInChildren(const std::function<bool(Component&)>& fn, bool includeInactive);

  World& world_;
  uint64_t id_;
  uint32_t slot_ = 0;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_ = true;
  bool activeInHierarchy_ = false;  // false until it joins the world
  bool destroyed_ = false;
  bool survives_ = false;
  bool registered_ = false;
  int sceneIndex_ = -1;
  Transform transform_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// A reference to an object (or a component on it) that resolves to nullptr once it is gone.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(GameObject* g);  // NOLINT: implicit on purpose
  GameObject* get() const;
  explicit operator bool() const { return get() != nullptr; }
  GameObject* operator->() const { return get(); }

 private:
  World* world_ = nullptr;
  uint64_t id_ = 0;
};

}  // namespace gp
