/*
 * Runs the `check` sub-command: it builds the scenes, then the templates nothing places, runs the
 * rule checks over what was built and finishes with the layout checks. Every stage adds its faults
 * to one shared CheckReport, and a file that cannot be read or built is reported and skipped so
 * the rest still get their turn. The report is tidied only when its lines are asked for, and
 * whether any remain decides the exit status.
 */
#include "app/check.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <set>

#include <nlohmann/json.hpp>

#include "app/layout_checks.h"
#include "app/run_world.h"
#include "engine/core/local_files.h"
#include "engine/core/component.h"
#include "engine/core/resources.h"
#include "game/progress/mission_table.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/settings/paths.h"

namespace gp {
namespace {
using json = nlohmann::json;

// Every template name placed anywhere in `j`.
void placedTemplates(const json& j, std::set<std::string>& out) {
  if (j.is_object()) {
    if (j.contains("template") && j["template"].is_string()) out.insert(j["template"].get<std::string>());
    // The walk goes on inside an object that names a template, since its other values can place
    // more.
    for (auto& [k, v] : j.items()) placedTemplates(v, out);
  } else if (j.is_array()) {
    for (auto& v : j) placedTemplates(v, out);
  }
}

// Reads and builds one file; its loader faults go into the report.
bool build(World& world, const std::string& file, const json& objects, int buildIndex, CheckReport& report,
           std::vector<CheckedScene>& out) {
  CheckedScene s;
  s.file = file;
  s.buildIndex = buildIndex;
  try {
    s.objects = SceneBuilder::build(world, objects, file, [&](const Component* c, const std::string& what) {
      if (c)
        report.add(file, &c->gameObject(), what);
      else
        report.add(file, "(top)", what);
    });
  } catch (const std::exception& e) {
    report.add(file, "", e.what());  // the loader names the file and the place itself
    return false;
  }
  for (auto& g : s.objects)
    if (!g->parent()) s.roots.push_back(g.get());
  // The move leaves the roots valid: they point at the objects themselves, which stay put while
  // the vector that owns them changes hands.
  out.push_back(std::move(s));
  return true;
}

// An empty result has already been reported, so callers simply skip the file.
std::optional<json> readJson(const std::string& file, CheckReport& report) {
  std::string path = assetPath(file);
  if (path.empty()) {
    report.add(file, "(top)", "file not found in " + assetDir());
    return std::nullopt;
  }
  std::string error;
  std::optional<json> j = readJsonFile(path, kSceneFileLimits, error);
  if (!j) report.add(file, "(top)", error);
  return j;
}
}  // namespace

// Built from the object upwards, each parent put in front: "Object", then "Child/Object", then
// "Root/Child/Object".
std::string objectPath(const GameObject& g) {
  std::string path = g.name();
  for (const GameObject* p = g.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

void CheckReport::add(const std::string& file, const GameObject* where, const std::string& what) {
  add(file, where ? objectPath(*where) : std::string("(top)"), what);
}

// With an empty place the text stands alone, without the file in front. lines() sorts by what
// precedes the first colon, so such a line joins its file's others only if it begins with that
// file's name.
void CheckReport::add(const std::string& file, const std::string& where, const std::string& what) {
  lines_.push_back(where.empty() ? what : file + ": " + where + ": " + what);
}

// Of equal lines the first is kept. The sort compares file names only and must be stable, so that
// the lines of one file stay in the order they were found.
std::vector<std::string> CheckReport::lines() const {
  std::vector<std::string> out;
  std::set<std::string> seen;
  for (const auto& l : lines_)
    if (seen.insert(l).second) out.push_back(l);
  std::stable_sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
    return a.substr(0, a.find(':')) < b.substr(0, b.find(':'));
  });
  return out;
}

std::vector<CheckedScene> buildAllForCheck(World& world, CheckReport& report) {
  std::vector<CheckedScene> out;
  std::set<std::string> placed;
  for (int i = 0; i < SceneManager::sceneCount(); ++i) {
    std::string file = SceneManager::sceneFile(i);
    auto j = readJson(file, report);
    if (!j) continue;
    if (!j->is_object()) {
      report.add(file, "(top)", "expected an object");
      continue;
    }
    // Noted before the build, so a scene that then fails to build still counts as placing its
    // templates.
    placedTemplates(*j, placed);
    // The index is the scene's place in the game's list, so a skipped file does not shift the
    // others. A file without "objects" gives an empty scene, not a fault.
    build(world, file, j->value("objects", json::array()), i, report, out);
  }
  // Templates: those the scenes place are checked where they stand; the others (spawned at run
  // time) on their own.
  std::vector<std::string> names;
  // With an error code given, a missing templates folder yields an empty listing instead of an
  // exception.
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(assetDir() + "/templates", ec))
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  // A directory is listed in no fixed order; sorting keeps the report the same from run to run.
  std::sort(names.begin(), names.end());
  // All templates are read before any is built: one placed only inside another template counts as
  // placed too, and that is known only once the last file has been searched.
  for (const auto& n : names) {
    auto j = readJson("templates/" + n + ".json", report);
    if (j) placedTemplates(*j, placed);
  }
  for (const auto& n : names) {
    if (placed.count(n)) continue;
    // Wrapped as a scene of one object, for example [{"template": "explosion"}], so it goes
    // through the same loader. The index -1 is how the summary tells templates from scenes.
    build(world, "templates/" + n + ".json", json::array({{{"template", n}}}), -1, report, out);
  }
  return out;
}

int runCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (!args.empty()) {
    err << "glidepath check: takes no arguments (set GP_ASSET_DIR to check another asset folder)\n";
    return 2;
  }
  if (assetDir().empty()) {
    err << "glidepath check: the game's assets were not found; build them or set GP_ASSET_DIR\n";
    return 1;
  }
  CheckReport report;
  // Without its mission table the game has a splash and a menu and nothing to fly.
  if (!MissionTable::get().error().empty()) report.add("missions.json", "(table)", MissionTable::get().error());
  RunWorld run;  // the scenes are built against its world, never placed in it
  // Declared after `run`, so destroyed before it: the objects go while the world they were built
  // against still exists.
  std::vector<CheckedScene> scenes = buildAllForCheck(*run.world, report);
  // These checks see only what could be built; a file that failed is present in the report alone.
  for (const Check& c : checks()) c.run(scenes, report);
  // Then what a player sees and presses: each scene played through its panels.
  const std::string configDir = defaultConfigDir();
  // Without a config folder the path stays empty rather than becoming "/bindings.json" at the root
  // of the disk.
  runLayoutChecks(report, configDir.empty() ? std::string() : configDir + "/bindings.json");
  std::vector<std::string> lines = report.lines();
  for (const auto& l : lines) out << l << "\n";
  size_t templates = std::count_if(scenes.begin(), scenes.end(), [](const CheckedScene& s) { return s.buildIndex < 0; });
  // The summary goes to `err`, which leaves `out` with nothing but fault lines. Its counts cover
  // what was built, so a scene that failed to load is missing from them.
  err << "glidepath check: " << scenes.size() - templates << " scenes and " << templates
      << " unplaced templates in " << assetDir() << ": "
      << (lines.empty() ? std::string("all is well") : std::to_string(lines.size()) + " problem(s)") << "\n";
  return lines.empty() ? 0 : 1;
}

}  // namespace gp
