/*
 * Converts window preferences to and from JSON text, leaving file access to the caller. Parsing
 * starts from a default WindowPrefs and overwrites only the keys present; the first bad value ends
 * it with fresh defaults and a filled `problem`.
 */
#include "app/window_prefs.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/local_files.h"

namespace gp {
namespace {
using json = nlohmann::json;

// A missing key counts as success and leaves `out` alone. Only JSON integers pass, so 1280.0 is
// refused; the range is checked as long long before narrowing to int.
bool readSize(const json& j, const char* key, int& out, std::string& problem) {
  if (!j.contains(key)) return true;
  const json& v = j[key];
  if (v.is_number_integer() && v.get<long long>() >= WindowPrefs::kMinSize &&
      v.get<long long>() <= WindowPrefs::kMaxSize) {
    out = int(v.get<long long>());
    return true;
  }
  problem = std::string(key) + " " + clipped(v.dump()) + " is not a size from " + std::to_string(WindowPrefs::kMinSize) +
            " to " + std::to_string(WindowPrefs::kMaxSize);
  return false;
}
}  // namespace

WindowPrefs parseWindowPrefs(const std::string& text, std::string& problem) {
  problem.clear();
  WindowPrefs prefs;
  if (problem = jsonNestingProblem(text, kConfigFileLimits.maxDepth); !problem.empty()) return {};
  // The false turns off exceptions, so malformed text comes back as a discarded value.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    problem = "not a JSON object";
    return {};
  }
  // Returns {} rather than prefs, so a good width is dropped when the height is bad.
  if (!readSize(j, "width", prefs.width, problem) || !readSize(j, "height", prefs.height, problem)) return {};
  for (auto [key, into] : {std::pair<const char*, bool*>{"fullscreen", &prefs.fullscreen}, {"vsync", &prefs.vsync}}) {
    if (!j.contains(key)) continue;
    if (!j[key].is_boolean()) {
      problem = std::string(key) + " " + clipped(j[key].dump()) + " is not true or false";
      return {};
    }
    *into = j[key].get<bool>();
  }
  if (j.contains("frame_cap")) {
    const json& v = j["frame_cap"];
    // Compared before narrowing: 4294967326 would typically become 30 as an int and pass.
    const bool known = v.is_number_integer() && std::find(std::begin(kFrameCaps), std::end(kFrameCaps),
                                                          v.get<long long>()) != std::end(kFrameCaps);
    if (!known) {
      problem = "frame_cap " + clipped(v.dump()) + " is not 30, 60, 120 or 0 (none)";
      return {};
    }
    prefs.frameCap = int(v.get<long long>());
  }
  return prefs;
}

std::string windowPrefsText(const WindowPrefs& prefs) {
  // These keys must match the ones parseWindowPrefs looks up, since it ignores unknown keys.
  return json{{"width", prefs.width},          {"height", prefs.height},     {"fullscreen", prefs.fullscreen},
              {"vsync", prefs.vsync},          {"frame_cap", prefs.frameCap}}
             .dump(2) +
         "\n";
}

}  // namespace gp
