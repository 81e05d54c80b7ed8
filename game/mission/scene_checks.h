#pragma once
// Scene-load checks for arrays the mission components index into: a short array refuses the
// scene with a message naming the field, instead of being read out of bounds later.
#include <string>
#include <vector>

#include "engine/core/registry.h"

namespace gp {

// A field reader for std::vector<T> members that need at least `minimum` entries.
template <class C, class T>
std::function<void(C&, const nlohmann::json&, LoadContext&)> atLeast(const char* name, std::vector<T> C::*member,
                                                                   size_t minimum) {
  return [name, member, minimum](C& c, const nlohmann::json& v, LoadContext& ctx) {
    if (!v.is_array() || v.size() < minimum)
      fieldError(std::string(name) + " needs at least " + std::to_string(minimum) + " entries, the scene gives " +
                 std::to_string(v.is_array() ? v.size() : 0));
    FieldCodec<std::vector<T>>::read(c.*member, v, ctx);
  };
}

}  // namespace gp
