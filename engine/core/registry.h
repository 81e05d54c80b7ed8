#pragma once
// The class registry: every component class describes itself once, beside its fields.
//
//   class Throttle : public gp::Component {
//     GP_COMPONENT(Throttle, gp::Component)
//    public:
//     float maxSpeed = 10;
//     void boost();
//   };
//   GP_REGISTER(Throttle) {           // in the .cpp
//     c.field("maxSpeed", &Throttle::maxSpeed);
//     c.op("boost", &Throttle::boost);
//     c.statics([] { /* put class-wide fields back to their initial values */ });
//   }
//
// That one table serves the scene loader (fields), named messages, timed calls, UI bindings
// (operations), the scene checker (what a field holds after a load, which fields may stay unset,
// which name sounds, which tags the class's triggers wait for) and the tests' reset of
// class-wide state. Subclasses inherit their base's entries.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace gp {

class Component;
class GameObject;
class LoadContext;

// The argument an operation called by name may take.
using Arg = std::variant<std::monostate, int, float, bool, std::string, GameObject*>;
enum class ArgKind { None, Int, Float, Bool, String, Object };

// Converts a JSON value to the argument an operation of kind `kind` takes (numbers to int or
// float, etc.). Throws std::runtime_error with a readable message when it does not fit.
Arg argFromJson(const nlohmann::json& v, ArgKind kind, LoadContext* ctx);
// Converts between argument kinds where that is meaningful (int ↔ float ↔ bool).
Arg convertArg(const Arg& a, ArgKind kind);

// What a field holds after a load, as the scene checker sees it.
struct FieldState {
  bool reference = false;  // holds scene objects or components (or an array of them)
  bool array = false;
  size_t size = 0;   // entries of an array
  size_t unset = 0;  // references (or array entries) that hold nothing
  // Operations called by name that the field holds (UI bindings): target object and name.
  struct Call {
    const GameObject* target = nullptr;
    std::string op;
  };
  std::vector<Call> calls;
  // The texts it holds (sound clip names in fields marked clip()).
  std::vector<std::string> texts;
  // Nothing set: no reference, no call, no clip name, or an empty array.
  bool empty() const { return array ? size == 0 || unset == size : (reference || !calls.empty()) && unset > 0; }
};

// The objects and components a removal takes away, for fields that refer to them.
struct Dying {
  const std::unordered_set<GameObject*>& objects;
  const std::unordered_set<Component*>& components;
};

struct FieldInfo {
  std::string name;
  // Sets the member from a scene value; references are resolved later through the context.
  std::function<void(Component&, const nlohmann::json&, LoadContext&)> set;
  // Describes the member (null for fields with a custom reader).
  std::function<void(const Component&, FieldState&)> probe;
  bool optional = false;  // the component copes with the field unset
  bool clip = false;      // the text names a sound clip (assets/sounds/NAME.ogg or .wav)
  size_t minSize = 0;     // an array the component indexes: the loader refuses fewer entries
  // Reference fields only: clears the member where it names something removed, so a removed
  // object reads as null to the components that held it.
  std::function<void(Component&, const Dying&)> forget;
};

struct OpInfo {
  std::string name;
  ArgKind kind = ArgKind::None;
  std::function<void(Component&, const Arg&)> call;
};

// Which per-frame calls a class overrides; the world dispatches only to those.
enum FrameCalls : uint8_t { kCallsUpdate = 1, kCallsFixedUpdate = 2, kCallsLateUpdate = 4, kCallsGui = 8 };

class ClassInfo {
 public:
  std::string name;
  uint8_t frameCalls = 0;  // FrameCalls bits
  const ClassInfo* base = nullptr;
  std::function<std::unique_ptr<Component>()> create;  // null for abstract classes
  std::map<std::string, FieldInfo, std::less<>> fields;
  std::map<std::string, OpInfo, std::less<>> ops;
  std::vector<std::string> triggerTags;  // see ClassBuilder::triggers
  std::vector<std::function<void()>> resetStatics;

  const FieldInfo* findField(std::string_view n) const;
  const OpInfo* findOp(std::string_view n) const;
  bool isA(const ClassInfo& other) const;
};

class Registry {
 public:
  static Registry& get();
  void add(ClassInfo& info);
  const ClassInfo* find(std::string_view name) const;
  std::vector<const ClassInfo*> all() const;
  // Puts every class-wide field of every class back to its initial value (tests, new runs).
  void resetAllStatics() const;

 private:
  std::map<std::string, ClassInfo*, std::less<>> classes_;
};

// Reads a scene value into a member. Specialised for the types scenes may set; references to
// objects and components are resolved once every object of the load exists.
template <class T, class Enable = void>
struct FieldCodec;

void resolveObjectRef(const nlohmann::json& v, LoadContext& ctx, std::function<void(GameObject*)> assign);
void resolveComponentRef(const nlohmann::json& v, LoadContext& ctx, std::string_view type,
                         std::function<void(Component*)> assign);
[[noreturn]] void fieldError(const std::string& what);

// Scene numbers that a float holds and that no scene needs beyond: a larger magnitude (1e39, a
// terrain height of 9e15) is a damaged value, refused before it reaches physics or rendering.
inline constexpr double kMaxSceneNumber = 1e7;
// The number as a float; refuses what is not finite or beyond kMaxSceneNumber.
float sceneFloat(const nlohmann::json& v);
// Refuses a number (or any number of an array) outside [min, max], naming the value.
void checkFieldRange(const nlohmann::json& v, double min, double max);

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T> ||
                                      std::is_same_v<T, std::string>>> {
  static void read(T& out, const nlohmann::json& v, LoadContext&) {
    if constexpr (std::is_same_v<T, bool>) {
      if (!v.is_boolean() && !v.is_number()) fieldError("expected true or false");
      out = v.is_boolean() ? v.get<bool>() : v.get<double>() != 0;
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!v.is_string()) fieldError("expected a string");
      out = v.get<std::string>();
    } else if constexpr (std::is_enum_v<T>) {
      if (!v.is_number_integer()) fieldError("expected an integer");
      out = static_cast<T>(v.get<int>());
    } else {
      if (!v.is_number() && !v.is_boolean()) fieldError("expected a number");
      if constexpr (std::is_integral_v<T>) {
        if (v.is_number_float()) {
          double d = v.get<double>();
          if (d != static_cast<double>(static_cast<long long>(d))) fieldError("expected an integer");
        }
        if (v.is_boolean()) {
          out = T(v.get<bool>());
        } else {
          double d = v.get<double>();
          if (d < double(std::numeric_limits<T>::min()) || d > double(std::numeric_limits<T>::max()))
            fieldError("out of range");
          out = v.is_number_float() ? static_cast<T>(d) : static_cast<T>(v.get<long long>());
        }
      } else {
        out = static_cast<T>(sceneFloat(v));
      }
    }
  }
};

template <int N>
void readFloats(float* out, const nlohmann::json& v) {
  if (!v.is_array() || v.size() != N) fieldError("expected an array of " + std::to_string(N) + " numbers");
  for (int i = 0; i < N; ++i) {
    if (!v[i].is_number()) fieldError("expected numbers");
    out[i] = sceneFloat(v[i]);
  }
}

template <>
struct FieldCodec<Vec2> {
  static void read(Vec2& o, const nlohmann::json& v, LoadContext&) { readFloats<2>(&o.x, v); }
};
template <>
struct FieldCodec<Vec3> {
  static void read(Vec3& o, const nlohmann::json& v, LoadContext&) { readFloats<3>(&o.x, v); }
};
template <>
struct FieldCodec<Vec4> {
  static void read(Vec4& o, const nlohmann::json& v, LoadContext&) {
    if (v.is_array() && v.size() == 3) {
      readFloats<3>(&o.x, v);
      o.w = 1;
    } else {
      readFloats<4>(&o.x, v);
    }
  }
};
// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
  static void read(Quat& o, const nlohmann::json& v, LoadContext&) {
    Vec3 e;
    readFloats<3>(&e.x, v);
    o = quatFromEuler(e);
  }
};

template <>
struct FieldCodec<GameObject*> {
  static void read(GameObject*& o, const nlohmann::json& v, LoadContext& ctx) {
    o = nullptr;
    if (v.is_null()) return;
    resolveObjectRef(v, ctx, [&o](GameObject* g) { o = g; });
  }
};

template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static void read(T*& o, const nlohmann::json& v, LoadContext& ctx) {
    o = nullptr;
    if (v.is_null()) return;
    resolveComponentRef(v, ctx, T::staticClass().name, [&o](Component* c) { o = dynamic_cast<T*>(c); });
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void read(std::vector<T>& o, const nlohmann::json& v, LoadContext& ctx) {
    if (!v.is_array()) fieldError("expected an array");
    // References assign into elements later, so the vector must not reallocate after this.
    o.clear();
    o.resize(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      try {
        FieldCodec<T>::read(o[i], v[i], ctx);
      } catch (const std::exception& e) {
        fieldError("[" + std::to_string(i) + "]: " + e.what());
      }
    }
  }
};

// Describes a member for the scene checker; values say nothing, references count what is unset.
template <class T, class Enable = void>
struct FieldProbe {
  static void probe(const T&, FieldState&) {}
};
template <>
struct FieldProbe<GameObject*> {
  static void probe(GameObject* const& o, FieldState& s) {
    s.reference = true;
    if (!o) ++s.unset;
  }
};
template <class T>
struct FieldProbe<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static void probe(T* const& o, FieldState& s) {
    s.reference = true;
    if (!o) ++s.unset;
  }
};
template <>
struct FieldProbe<std::string> {
  static void probe(const std::string& o, FieldState& s) {
    if (o.empty())
      ++s.unset;
    else
      s.texts.push_back(o);
  }
};
template <class T>
struct FieldProbe<std::vector<T>> {
  static void probe(const std::vector<T>& o, FieldState& s) {
    s.array = true;
    s.size = o.size();
    for (const T& e : o) FieldProbe<T>::probe(e, s);
  }
};

// Clears references to removed objects and components in a member; other types have none.
template <class M, class Enable = void>
struct RefForget {
  static constexpr bool kRefers = false;
  static void forget(M&, const Dying&) {}
};
template <>
struct RefForget<GameObject*> {
  static constexpr bool kRefers = true;
  static void forget(GameObject*& o, const Dying& d) {
    if (o && d.objects.count(o)) o = nullptr;
  }
};
template <class T>
struct RefForget<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr bool kRefers = true;
  static void forget(T*& o, const Dying& d) {
    if (o && d.components.count(static_cast<Component*>(o))) o = nullptr;
  }
};
template <class T>
struct RefForget<std::vector<T>> {
  static constexpr bool kRefers = RefForget<T>::kRefers;
  static void forget(std::vector<T>& v, const Dying& d) {
    for (T& e : v) RefForget<T>::forget(e, d);
  }
};

template <class T>
struct OpTraits;

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  template <class M>
  ClassBuilder& field(const char* name, M T::*member) {
    FieldInfo& f = info_.fields[name] = FieldInfo{};
    f.name = name;
    f.set = [member](Component& c, const nlohmann::json& v, LoadContext& ctx) {
      FieldCodec<M>::read(static_cast<T&>(c).*member, v, ctx);
    };
    f.probe = [member](const Component& c, FieldState& s) {
      FieldProbe<M>::probe(static_cast<const T&>(c).*member, s);
    };
    if constexpr (RefForget<M>::kRefers)
      f.forget = [member](Component& c, const Dying& d) { RefForget<M>::forget(static_cast<T&>(c).*member, d); };
    last_ = &f;
    return *this;
  }

  // A number field (or a list of numbers) that a scene may set only within [min, max].
  template <class M>
  ClassBuilder& field(const char* name, M T::*member, double min, double max) {
    field(name, member);
    last_->set = [member, min, max](Component& c, const nlohmann::json& v, LoadContext& ctx) {
      checkFieldRange(v, min, max);
      FieldCodec<M>::read(static_cast<T&>(c).*member, v, ctx);
    };
    return *this;
  }

  // Custom reader for a field whose scene form is not a plain member.
  ClassBuilder& field(const char* name, std::function<void(T&, const nlohmann::json&, LoadContext&)> fn) {
    last_ = &(info_.fields[name] = FieldInfo{});
    last_->name = name;
    last_->set = [fn](Component& c, const nlohmann::json& v, LoadContext& ctx) { fn(static_cast<T&>(c), v, ctx); };
    return *this;
  }
  // Marks the field described last: the component copes with it unset (the scene checker
  // reports a reference field that no scene sets unless it is optional).
  ClassBuilder& optional() {
    if (last_) last_->optional = true;
    return *this;
  }
  // Marks the array field described last as indexed up to n − 1 by the component.
  ClassBuilder& atLeast(size_t n) {
    if (last_) last_->minSize = n;
    return *this;
  }
  // Marks the field described last as naming sound clips.
  ClassBuilder& clip() {
    if (last_) last_->clip = true;
    return *this;
  }
  // The tags of the colliders whose trigger contacts the class acts on.
  ClassBuilder& triggers(std::initializer_list<const char*> tags) {
    for (const char* t : tags) info_.triggerTags.emplace_back(t);
    return *this;
  }

  template <class C>
  ClassBuilder& op(const char* name, void (C::*fn)()) {
    info_.ops[name] = OpInfo{name, ArgKind::None, [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); }};
    return *this;
  }
  template <class C>
  ClassBuilder& op(const char* name, void (C::*fn)(int)) {
    return add<int, C>(name, ArgKind::Int, fn);
  }
  template <class C>
  ClassBuilder& op(const char* name, void (C::*fn)(float)) {
    return add<float, C>(name, ArgKind::Float, fn);
  }
  template <class C>
  ClassBuilder& op(const char* name, void (C::*fn)(bool)) {
    return add<bool, C>(name, ArgKind::Bool, fn);
  }
  template <class C>
  ClassBuilder& op(const char* name, void (C::*fn)(const std::string&)) {
    info_.ops[name] = OpInfo{name, ArgKind::String, [fn](Component& c, const Arg& a) {
                               const std::string* s = std::get_if<std::string>(&a);
                               (static_cast<T&>(c).*fn)(s ? *s : std::string());
                             }};
    return *this;
  }
  template <class C>
  ClassBuilder& op(const char* name, void (C::*fn)(GameObject*)) {
    info_.ops[name] = OpInfo{name, ArgKind::Object, [fn](Component& c, const Arg& a) {
                               GameObject* const* g = std::get_if<GameObject*>(&a);
                               (static_cast<T&>(c).*fn)(g ? *g : nullptr);
                             }};
    return *this;
  }

  // An operation without arguments that runs fn on the component: for a family of operations
  // named from a table ("level1_Button", "level2_Button", ...).
  ClassBuilder& op(const std::string& name, std::function<void(T&)> fn) {
    info_.ops[name] = OpInfo{name, ArgKind::None, [fn](Component& c, const Arg&) { fn(static_cast<T&>(c)); }};
    return *this;
  }

  // Resets the class-wide fields; run by Registry::resetAllStatics().
  ClassBuilder& statics(std::function<void()> reset) {
    info_.resetStatics.push_back(std::move(reset));
    return *this;
  }

 private:
  template <class A, class C>
  ClassBuilder& add(const char* name, ArgKind kind, void (C::*fn)(A)) {
    info_.ops[name] = OpInfo{name, kind, [fn, kind](Component& c, const Arg& a) {
                               Arg conv = convertArg(a, kind);
                               const A* v = std::get_if<A>(&conv);
                               (static_cast<T&>(c).*fn)(v ? *v : A{});
                             }};
    return *this;
  }
  ClassInfo& info_;
  FieldInfo* last_ = nullptr;
};

namespace detail {
template <class T>
struct Registrar {
  Registrar() { Registry::get().add(const_cast<ClassInfo&>(T::staticClass())); }
};
// A member that a class does not override keeps the base class's pointer type.
template <class T>
constexpr uint8_t frameCallsOf() {
  uint8_t m = 0;
  if (!std::is_same_v<decltype(&T::update), void (Component::*)()>) m |= kCallsUpdate;
  if (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) m |= kCallsFixedUpdate;
  if (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) m |= kCallsLateUpdate;
  if (!std::is_same_v<decltype(&T::onGUI), void (Component::*)()>) m |= kCallsGui;
  return m;
}
template <class T>
std::unique_ptr<Component> makeComponent() {
  if constexpr (std::is_abstract_v<T>) {
    return nullptr;
  } else {
    return std::make_unique<T>();
  }
}
}  // namespace detail

}  // namespace gp

// Inside the class body: declares the class's registry entry.
#define GP_COMPONENT(Type, Base)                                   \
 public:                                                           \
  using Super = Base;                                              \
  static const ::gp::ClassInfo& staticClass();                     \
  const ::gp::ClassInfo& classInfo() const override { return staticClass(); } \
  static void gpDescribe(::gp::ClassBuilder<Type>& c);               \
                                                                   \
 private:

// In one .cpp file: defines the entry; the braces that follow are the description.
#define GP_REGISTER(Type)                                                        \
  const ::gp::ClassInfo& Type::staticClass() {                                   \
    static_assert(std::is_base_of_v<Super, Type>, #Type " must derive from its named base"); \
    static const ::gp::ClassInfo* const info = [] {                                          \
      auto* i = new ::gp::ClassInfo();                                           \
      i->name = #Type;                                                           \
      i->base = &Super::staticClass();                                           \
      i->create = &::gp::detail::makeComponent<Type>;                            \
      i->frameCalls = ::gp::detail::frameCallsOf<Type>();                        \
      ::gp::ClassBuilder<Type> b(*i);                                            \
      Type::gpDescribe(b);                                                         \
      return i;                                                                  \
    }();                                                                         \
    return *info;                                                                \
  }                                                                              \
  static const ::gp::detail::Registrar<Type> gp_registrar_##Type;                      \
  void Type::gpDescribe([[maybe_unused]] ::gp::ClassBuilder<Type>& c)

// The same for a class inside a namespace: GP_REGISTER_NS(ns, Type) with the class ns::Type.
#define GP_REGISTER_NS(Ns, Type, Name)                                           \
  const ::gp::ClassInfo& Ns::Type::staticClass() {                               \
    static const ::gp::ClassInfo* const info = [] {                                          \
      auto* i = new ::gp::ClassInfo();                                           \
      i->name = Name;                                                            \
      i->base = &Super::staticClass();                                           \
      i->create = &::gp::detail::makeComponent<Ns::Type>;                        \
      i->frameCalls = ::gp::detail::frameCallsOf<Ns::Type>();                    \
      ::gp::ClassBuilder<Ns::Type> b(*i);                                        \
      Ns::Type::gpDescribe(b);                                                     \
      return i;                                                                  \
    }();                                                                         \
    return *info;                                                                \
  }                                                                              \
  static const ::gp::detail::Registrar<Ns::Type> gp_registrar_##Ns##_##Type;           \
  void Ns::Type::gpDescribe([[maybe_unused]] ::gp::ClassBuilder<Ns::Type>& c)
