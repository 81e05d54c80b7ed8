#pragma once
// `glidepath check`: builds every scene and template of the asset folder with the game's loader
// and reports what a scene gets wrong, one line each: "FILE: OBJECT PATH: what is wrong".
// Faults the loader finds (references to nothing, arrays too short, bad values) are reported
// and the build goes on, so one run lists them all; the checks of kChecks (check_rules.cpp)
// then look at what was built. Exit status 0 only when nothing is reported.
//
// A new check is one function `void (const std::vector<CheckedScene>&, CheckReport&)` and one
// line in kChecks.
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace gp {

class GameObject;
class Component;
class World;

// One scene or template as built by the loader (not in a world: nothing of it has run).
struct CheckedScene {
  std::string file;   // relative to the asset folder: "scenes/mission4.json", "templates/explosion.json"
  int buildIndex = -1;  // -1 for a template checked on its own
  std::vector<std::unique_ptr<GameObject>> objects;  // every object, flat
  std::vector<GameObject*> roots;

  // Calls fn(component) for every component of every object, in file order.
  template <class F>
  void eachComponent(F&& fn) const;
};

class CheckReport {
 public:
  void add(const std::string& file, const GameObject* where, const std::string& what);
  void add(const std::string& file, const std::string& where, const std::string& what);
  // The lines, in file order, each once.
  std::vector<std::string> lines() const;
  bool empty() const { return lines_.empty(); }

 private:
  std::vector<std::string> lines_;
};

struct Check {
  const char* name;
  void (*run)(const std::vector<CheckedScene>& scenes, CheckReport& report);
};
// Every check, in the order they run (check_rules.cpp).
std::span<const Check> checks();

// "Root/Child/Object".
std::string objectPath(const GameObject& g);

// Builds every scene and template of assetDir() against `world`, which outlives what it returns
// (loader faults go into `report`).
std::vector<CheckedScene> buildAllForCheck(World& world, CheckReport& report);
// The sub-command: reports on `out`, a summary and usage errors on `err`; 0 clean, 1 faults,
// 2 bad usage.
int runCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace gp

#include "engine/core/object.h"

template <class F>
void gp::CheckedScene::eachComponent(F&& fn) const {
  for (const auto& g : objects)
    for (const auto& c : g->components()) fn(*c);
}
