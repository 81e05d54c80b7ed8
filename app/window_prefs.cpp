#include "app/window_prefs.h"

#include <nlohmann/json.hpp>

#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/local_files.h"

namespace gp {
namespace {
using json = nlohmann::json;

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
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    problem = "not a JSON object";
    return {};
  }
  if (!readSize(j, "width", prefs.width, problem) || !readSize(j, "height", prefs.height, problem)) return {};
  if (j.contains("fullscreen")) {
    if (!j["fullscreen"].is_boolean()) {
      problem = "fullscreen " + clipped(j["fullscreen"].dump()) + " is not true or false";
      return {};
    }
    prefs.fullscreen = j["fullscreen"].get<bool>();
  }
  return prefs;
}

std::string windowPrefsText(const WindowPrefs& prefs) {
  return json{{"width", prefs.width}, {"height", prefs.height}, {"fullscreen", prefs.fullscreen}}.dump(2) + "\n";
}

}  // namespace gp
