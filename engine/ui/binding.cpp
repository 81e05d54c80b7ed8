// UI event bindings: {"target": path, "op": name, "arg": value} read from scenes and sent to the
// target object's components through the class registry (named-message semantics).
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/ui.h"

namespace gp {

namespace {
Arg argOf(const nlohmann::json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number_integer()) return v.get<int>();
  if (v.is_number()) return v.get<float>();
  if (v.is_string()) return v.get<std::string>();
  return {};
}
}  // namespace

void UiBinding::invoke(const Arg& value) const {
  GameObject* g = target.get();
  if (!g || op.empty()) return;
  g->sendMessage(op, arg.is_null() ? value : argOf(arg));
}

void invokeAll(const UiEvent& ev, const Arg& value) {
  // A handler may change the event's list (or remove its owner); run a copy.
  UiEvent copy = ev;
  for (const UiBinding& b : copy) b.invoke(value);
}

void FieldCodec<UiBinding>::read(UiBinding& o, const nlohmann::json& v, LoadContext& ctx) {
  if (!v.is_object()) fieldError("expected {\"target\": path, \"op\": name}");
  if (!v.contains("target")) fieldError("binding without \"target\"");
  if (!v.contains("op") || !v["op"].is_string() || v["op"].get<std::string>().empty())
    fieldError("binding without an operation name in \"op\"");
  o.op = v["op"].get<std::string>();
  o.arg = nullptr;
  if (v.contains("arg")) {
    const auto& a = v["arg"];
    if (!a.is_null() && !a.is_boolean() && !a.is_number() && !a.is_string())
      fieldError("binding \"arg\" must be a number, true/false or a string");
    o.arg = a;
  }
  resolveObjectRef(v["target"], ctx, [&o](GameObject* g) { o.target = g; });
}

}  // namespace gp
