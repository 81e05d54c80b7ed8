/*
 * Looks up what component classes have registered about themselves and turns scene JSON into
 * member values and operation arguments. Fields and operations are found by walking from a class
 * up its base chain. Plain values are checked and converted at once, and a misfit throws through
 * fieldError. References take two steps: the JSON is parsed immediately, then a closure queued
 * with ctx.defer finds the target and assigns it. Component references build on object references,
 * so both share that path and its error handling.
 */
#include "engine/core/registry.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace gp {

const FieldInfo* ClassInfo::findField(std::string_view n) const {
  // The nearest class wins: an entry in a subclass hides one of the same name in its base.
  for (const ClassInfo* c = this; c; c = c->base) {
    auto it = c->fields.find(n);
    if (it != c->fields.end()) return &it->second;
  }
  return nullptr;
}

const OpInfo* ClassInfo::findOp(std::string_view n) const {
  for (const ClassInfo* c = this; c; c = c->base) {
    auto it = c->ops.find(n);
    if (it != c->ops.end()) return &it->second;
  }
  return nullptr;
}

bool ClassInfo::isA(const ClassInfo& other) const {
  // Compares addresses, not names, so this relies on each class having a single ClassInfo. A class
  // counts as being itself.
  for (const ClassInfo* c = this; c; c = c->base)
    if (c == &other) return true;
  return false;
}

Registry& Registry::get() {
  // Built on the first call, so the static registrars of other .cpp files can add classes whatever
  // order their initialisers run in.
  static Registry r;
  return r;
}

// Stores a pointer without taking ownership, so info must outlive the registry's use of it. A
// second class with the same name replaces the first.
void Registry::add(ClassInfo& info) { classes_[info.name] = &info; }

const ClassInfo* Registry::find(std::string_view name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> Registry::all() const {
  std::vector<const ClassInfo*> out;
  for (auto& [n, c] : classes_) out.push_back(c);
  return out;
}

void Registry::resetAllStatics() const {
  for (auto& [n, c] : classes_)
    for (auto& fn : c->resetStatics) fn();
}

void fieldError(const std::string& what) { throw std::runtime_error(what); }

float sceneFloat(const nlohmann::json& v) {
  double d = v.get<double>();
  // Tested as a double, before narrowing: 1e39 would not fit a float. Exactly 1e7 or -1e7 still
  // passes.
  if (!std::isfinite(d) || std::abs(d) > kMaxSceneNumber)
    fieldError(v.dump() + " is out of range (scene numbers stay within 1e7 either side of 0)");
  return static_cast<float>(d);
}

void checkFieldRange(const nlohmann::json& v, double min, double max) {
  // INDEX: the element's place in an array (-1 for a single value), named only in the error.
  auto check = [&](const nlohmann::json& n, long index) {
    if (!n.is_number()) return;  // the field's reader says what is wrong with it
    double d = n.get<double>();
    // Written as a negated "inside" test so that NaN, which fails every comparison, is refused
    // too.
    if (!(d >= min && d <= max)) {
      std::ostringstream range;
      if (index >= 0) range << "[" << index << "]: ";
      range << n.dump() << " is out of range (" << min << " to " << max << ")";
      fieldError(range.str());
    }
  };
  if (!v.is_array()) return check(v, -1);
  for (size_t i = 0; i < v.size(); ++i) check(v[i], long(i));
}

Arg convertArg(const Arg& a, ArgKind kind) {
  switch (kind) {
    case ArgKind::Int:
      // The cast drops the fraction: 2.9 becomes 2 and -2.9 becomes -2.
      if (auto* f = std::get_if<float>(&a)) return int(*f);
      if (auto* b = std::get_if<bool>(&a)) return int(*b);
      // Anything without a conversion, such as a string, comes back unchanged. ClassBuilder::add
      // then finds no int in it and passes 0.
      return a;
    case ArgKind::Float:
      if (auto* i = std::get_if<int>(&a)) return float(*i);
      if (auto* b = std::get_if<bool>(&a)) return float(*b);
      return a;
    case ArgKind::Bool:
      if (auto* i = std::get_if<int>(&a)) return *i != 0;
      if (auto* f = std::get_if<float>(&a)) return *f != 0;
      return a;
    default:
      return a;
  }
}

Arg argFromJson(const nlohmann::json& v, ArgKind kind, LoadContext* ctx) {
  // Null gives an empty argument for every kind, before any type check can throw.
  if (v.is_null()) return {};
  switch (kind) {
    case ArgKind::None:
      return {};
    case ArgKind::Int:
      if (!v.is_number() && !v.is_boolean()) fieldError("expected an integer argument");
      return v.is_boolean() ? int(v.get<bool>()) : v.get<int>();
    case ArgKind::Float:
      if (!v.is_number()) fieldError("expected a number argument");
      return v.get<float>();
    case ArgKind::Bool:
      if (!v.is_boolean() && !v.is_number()) fieldError("expected a true/false argument");
      return v.is_boolean() ? v.get<bool>() : v.get<double>() != 0;
    case ArgKind::String:
      if (!v.is_string()) fieldError("expected a string argument");
      return v.get<std::string>();
    case ArgKind::Object:
      return {};  // object arguments are resolved by the caller through the context
  }
  return {};
}

void resolveObjectRef(const nlohmann::json& v, LoadContext& ctx, std::function<void(GameObject*)> assign) {
  std::string path;
  if (v.is_string()) {
    path = v.get<std::string>();
  } else if (v.is_object() && v.contains("object") && v["object"].is_string()) {
    path = v["object"].get<std::string>();
  } else {
    fieldError("expected an object path");
  }
  GameObject* base = ctx.base;
  // Captured now with the base, because the closure runs later, when the context may be at another
  // place in the scene.
  std::string place = ctx.placeText();
  LoadContext* c = &ctx;
  ctx.defer([c, path, base, place, assign] {
    // The path is resolved against the base that held when the reference was read, then the
    // context's own base is put back for whatever runs next.
    GameObject* saved = c->base;
    c->base = base;
    GameObject* g = c->resolvePath(path);
    c->base = saved;
    if (!g) {
      // Without a problem handler the first missing object ends the load; with one, the fault is
      // reported and assign is skipped, so a member that its codec set to null stays null.
      if (!c->onProblem) throw SceneError(c->file() + ": " + place + ": no object at \"" + clipped(path) + "\"");
      c->fieldFault("no object at \"" + clipped(path) + "\"");
      return;
    }
    assign(g);
  });
}

void resolveComponentRef(const nlohmann::json& v, LoadContext& ctx, std::string_view type,
                         std::function<void(Component*)> assign) {
  int index = 0;
  if (v.is_object() && v.contains("index")) index = v["index"].get<int>();
  // An owned copy, since the closure can outlive the text that the view points to.
  std::string typeName(type);
  std::string place = ctx.placeText();
  LoadContext* c = &ctx;
  resolveObjectRef(v, ctx, [c, index, typeName, place, assign](GameObject* g) {
    // An unregistered type name gives null here, so nothing matches below and it ends in the same
    // "has no" error.
    const ClassInfo* want = Registry::get().find(typeName);
    int seen = 0;
    for (auto& comp : g->components()) {
      if (want && comp->classInfo().isA(*want)) {
        // The index counts matching components only: with components A, B, A and type A, index 1
        // picks the third.
        if (seen++ == index) {
          assign(comp.get());
          return;
        }
      }
    }
    if (!c->onProblem) throw SceneError(c->file() + ": " + place + ": object \"" + g->name() + "\" has no " + typeName);
    c->fieldFault("object \"" + g->name() + "\" has no " + typeName);
  });
}

}  // namespace gp
