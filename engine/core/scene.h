#pragma once
// Scenes are JSON data files addressed by build index: 0 splash, 1 "Menu", then the missions (the
// game's build list, SceneManager::useBuildList).
//
// Scene file:
//   { "name": "Menu",
//     "objects": [ OBJECT, ... ] }
// OBJECT:
//   { "name": "Main_Menu", "tag": "Untagged", "layer": 0, "active": true,
//     "position": [x,y,z], "rotation": [ex,ey,ez] (degrees), "scale": [x,y,z],
//     "components": [ { "type": "Menu_Manager", "enabled": true, "fields": { ... } } ],
//     "children": [ OBJECT, ... ] }
// or a template placed with overrides:
//   { "template": "explosion", "name": "...", "position": ..., (any object keys),
//     "override": { "Child/Path": { "active": false, "components": { "Type": { fields } } } } }
//   ("" in override addresses the template's root).
// References in fields are object paths from a root: "Canvas/pauseDialogue"; inside a template
// they are relative to the template's root (so are the values of its "override"), and
// "/Canvas/x" reaches the scene's roots. A scene may reference the objects of the world only
// when they survive the load. A
// component reference names the object; the first component of the field's type on it is used
// ({"object": path, "index": n} picks the n-th of that type).
//
// A bad file is refused with the file, the place and what is wrong; nothing of it stays behind.
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace gp {

class World;
class GameObject;
class Component;

class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Collects deferred reference fix-ups while a scene or template is instantiated.
class LoadContext {
 public:
  LoadContext(World& world, std::string file) : world_(world), file_(std::move(file)) {}
  World& world() { return world_; }
  const std::string& file() const { return file_; }

  // The place being read, for messages: "objects[3].components[0].fields.speed".
  std::vector<std::string> place;
  std::string placeText() const;

  // Roots against which absolute paths resolve, and the base for relative ones.
  std::vector<GameObject*> sceneRoots;
  GameObject* base = nullptr;
  // Scene loads: of the world's objects only survivors may be referenced (the rest go away).
  bool survivorsOnly = false;

  // The scene checker's mode: a field's bad value, an unknown field or a reference that does not
  // resolve is handed here with its component ("Type.field: what") and the load goes on;
  // without it such a fault refuses the load.
  std::function<void(const Component*, const std::string&)> onProblem;
  // Reports a fault in the field being set (through onProblem, or by refusing the load).
  void fieldFault(const std::string& what);

  // The field being set: setting the same field again (a template's value, then an override)
  // drops the fix-ups of the earlier value, which point into storage the new value replaced.
  void beginField(const Component* c, const std::string& field);
  void endField();
  void defer(std::function<void()> fixup);
  void runFixups();
  GameObject* resolvePath(const std::string& path) const;

  // Every object created by this load, flat; roots have no parent. Freed if the load fails.
  std::vector<std::unique_ptr<GameObject>> created;

 private:
  World& world_;
  std::string file_;
  struct Fixup {
    const Component* component;
    std::string field;
    std::function<void()> fn;
  };
  std::vector<Fixup> fixups_;
  std::unordered_map<const Component*, std::vector<size_t>> fixupsOf_;  // indices into fixups_
  const Component* fieldComponent_ = nullptr;
  std::string fieldName_;
};

// Builds detached objects from scene JSON (used by the scene manager and spawn).
class SceneBuilder {
 public:
  // Instantiates every object of `objects` (flat list, roots first of their trees); throws
  // SceneError with file and place.
  // With `onProblem` faults in fields are reported there and the build goes on (see LoadContext).
  static std::vector<std::unique_ptr<GameObject>> build(
      World& world, const nlohmann::json& objects, const std::string& file,
      std::function<void(const Component*, const std::string&)> onProblem = {});
  // One object (and its template) into ctx.created, unattached.
  static GameObject* buildObject(const nlohmann::json& obj, LoadContext& ctx, int depth = 0,
                                 bool templateRoot = false);

 private:
  // The "children" of `obj`, built and placed under `parent`.
  static void buildChildren(const nlohmann::json& obj, LoadContext& ctx, GameObject& parent, int depth);
};

class SceneManager {
 public:
  explicit SceneManager(World& world);

  // The game's build list: the file of each build index ("scenes/splash.json", "scenes/menu.json",
  // "scenes/mission1.json", ...; empty past the end) and how many there are. Set once, while the
  // program starts; without one there are the splash (0) and the menu (1).
  static void useBuildList(std::string (*fileOf)(int buildIndex), int (*count)());
  static int sceneCount();
  static std::string sceneFile(int buildIndex);
  // Overrides where scene files are read from (tests): a function from index to JSON text path.
  void setSceneFileResolver(std::function<std::string(int)> fn) { resolver_ = std::move(fn); }

  // Loads at once; the current scene (but its survivors) is removed. Throws SceneError; on error
  // the current scene stays. Called from inside a frame (update, a timed call, a sequence, a
  // callback of a load) the file is read and checked at once and the switch happens at the end
  // of the frame, so nothing is removed under a running callback.
  void loadScene(int buildIndex);
  // Loads from JSON (tests); same rules.
  void loadSceneFromJson(const nlohmann::json& scene, int buildIndex, const std::string& file);

  // Asynchronous load: the file is read and built over the next frames; at the end of the frame
  // it completes, the new scene replaces the current one. Returns false when a load is running.
  bool loadSceneAsync(int buildIndex);
  bool loading() const { return pending_ >= 0; }
  float progress() const { return progress_; }
  // The last asynchronous load that failed (its file could not be read or was refused), kept
  // until the next load starts; the current scene stays.
  struct LoadFailure {
    int index = -1;
    std::string message;  // the file and what is wrong with it
  };
  const std::optional<LoadFailure>& loadFailure() const { return failure_; }

  int currentIndex() const { return current_; }
  const std::string& currentName() const { return currentName_; }
  // Called every end of frame by the world.
  void tick();

 private:
  void commit(std::vector<std::unique_ptr<GameObject>> objects, int index, const std::string& name);
  std::string resolve(int index) const;

  struct Built {
    std::vector<std::unique_ptr<GameObject>> objects;
    int index = -1;
    std::string name;
  };

  World& world_;
  std::function<std::string(int)> resolver_;
  bool committing_ = false;
  std::unique_ptr<Built> deferred_;
  int current_ = -1;
  std::string currentName_;
  int pending_ = -1;
  int stage_ = 0;
  float progress_ = 0;
  std::optional<LoadFailure> failure_;
  nlohmann::json pendingJson_;
  std::vector<std::unique_ptr<GameObject>> pendingObjects_;
  std::string pendingName_;
};

}  // namespace gp
