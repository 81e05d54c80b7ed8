#include "engine/core/json_text.h"

#include <cmath>
#include <cstdint>
#include <string>

#include <simdjson.h>

namespace gp {
namespace {
using json = nlohmann::json;
namespace dom = simdjson::dom;

// simdjson's element as nlohmann's value; false where nlohmann's parser must read the text.
bool toNlohmann(dom::element e, json& out) {
  switch (e.type()) {
    case dom::element_type::ARRAY: {
      dom::array items = e.get_array().value_unsafe();
      out = json::array();
      auto& array = out.get_ref<json::array_t&>();
      array.reserve(items.size());
      for (dom::element item : items) {
        array.emplace_back();
        if (!toNlohmann(item, array.back())) return false;
      }
      return true;
    }
    case dom::element_type::OBJECT: {
      dom::object members = e.get_object().value_unsafe();
      out = json::object();
      auto& object = out.get_ref<json::object_t&>();
      // A repeated key: the later value replaces the earlier, as nlohmann's parser does.
      for (dom::key_value_pair member : members)
        if (!toNlohmann(member.value, object[std::string(member.key)])) return false;
      return true;
    }
    case dom::element_type::INT64: {
      const std::int64_t v = e.get_int64().value_unsafe();
      if (v >= 0)
        out = std::uint64_t(v);  // nlohmann keeps every integer without a sign as unsigned
      else
        out = v;
      return true;
    }
    case dom::element_type::UINT64:
      out = e.get_uint64().value_unsafe();
      return true;
    case dom::element_type::DOUBLE: {
      const double v = e.get_double().value_unsafe();
      // simdjson reads "-0" as the double -0.0, nlohmann as the integer 0.
      if (v == 0 && std::signbit(v)) return false;
      out = v;
      return true;
    }
    case dom::element_type::STRING:
      out = std::string(e.get_string().value_unsafe());
      return true;
    case dom::element_type::BOOL:
      out = e.get_bool().value_unsafe();
      return true;
    case dom::element_type::NULL_VALUE:
      out = nullptr;
      return true;
  }
  return false;
}

}  // namespace

std::string jsonNestingProblem(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > maxDepth) return "nested deeper than " + std::to_string(maxDepth) + " levels";
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return "";
}

json parseJson(std::string_view text) {
  // A parser per call: its buffers (some 15 bytes per byte of text, 2.6 MB for a mission) go
  // back once the values are built, and no state outlives the call.
  dom::parser parser;
  dom::element root;
  json out;
  if (parser.parse(text.data(), text.size()).get(root) == simdjson::SUCCESS && toNlohmann(root, out)) return out;
  return json::parse(text.begin(), text.end());
}

}  // namespace gp
