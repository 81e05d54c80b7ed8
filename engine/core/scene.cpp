/*
 * Turns scene and template JSON into detached game objects and swaps them into the world as the
 * current scene. Building recurses through the JSON with one LoadContext, which owns the objects
 * made so far, tracks the place for error messages and queues references until the trees exist. A
 * fault that refuses the file throws before the world is changed, and the context frees what was
 * built. Commit then removes the roots that do not survive a load and hands the new objects to the
 * world. Inside a frame that switch waits for tick(), which also advances an asynchronous load one
 * stage per call.
 */
#include "engine/core/local_files.h"
#include "engine/core/scene.h"

#include "engine/core/component.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"

namespace gp {
namespace {
using json = nlohmann::json;

// Keeps ctx.place in step with the recursion: the destructor pops the entry on a throw as well as
// on a normal return.
struct PlaceGuard {
  LoadContext& ctx;
  PlaceGuard(LoadContext& c, std::string p) : ctx(c) { ctx.place.push_back(std::move(p)); }
  ~PlaceGuard() { ctx.place.pop_back(); }
};

// The place is put into the message here, before the throw unwinds the guards that hold it.
[[noreturn]] void fail(LoadContext& ctx, const std::string& what) {
  throw SceneError(ctx.file() + ": " + ctx.placeText() + ": " + what);
}

Vec3 readVec3(LoadContext& ctx, const json& v, const char* key) {
  PlaceGuard g(ctx, key);
  if (!v.is_array() || v.size() != 3) fail(ctx, "expected [x, y, z]");
  Vec3 out;
  for (int i = 0; i < 3; ++i) {
    if (!v[i].is_number()) fail(ctx, "expected numbers");
    // An exception from the conversion carries no place, so it is turned into one that names the
    // file and the key.
    try {
      out[i] = sceneFloat(v[i]);
    } catch (const std::exception& e) {
      fail(ctx, e.what());
    }
  }
  return out;
}

// Keys that are absent leave the object as it is, which lets the same function fill a new object,
// a placed template and an override target. A template at [1, 0, 0] placed with just a "name"
// keeps that position.
void applyObjectKeys(LoadContext& ctx, GameObject& g, const json& obj) {
  if (obj.contains("name")) {
    if (!obj["name"].is_string()) fail(ctx, "\"name\" must be a string");
    g.setName(obj["name"].get<std::string>());
  }
  if (obj.contains("tag")) {
    if (!obj["tag"].is_string()) fail(ctx, "\"tag\" must be a string");
    g.setTag(obj["tag"].get<std::string>());
  }
  if (obj.contains("layer")) {
    if (!obj["layer"].is_number_integer()) fail(ctx, "\"layer\" must be an integer");
    g.setLayer(obj["layer"].get<int>());
  }
  if (obj.contains("active")) {
    if (!obj["active"].is_boolean()) fail(ctx, "\"active\" must be true or false");
    // Sets the flag alone; World::adopt() works out what is visible once the trees are complete,
    // and runs the callbacks then.
    g.setActiveSilently(obj["active"].get<bool>());
  }
  if (obj.contains("position")) g.transform().setLocalPosition(readVec3(ctx, obj["position"], "position"));
  if (obj.contains("rotation")) g.transform().setLocalEulerAngles(readVec3(ctx, obj["rotation"], "rotation"));
  if (obj.contains("scale")) g.transform().setLocalScale(readVec3(ctx, obj["scale"], "scale"));
}

void setFields(LoadContext& ctx, Component& c, const json& fields) {
  PlaceGuard pg(ctx, "fields");
  if (!fields.is_object()) fail(ctx, "expected an object of field values");
  const ClassInfo& info = c.classInfo();
  for (auto& [k, v] : fields.items()) {
    PlaceGuard fg(ctx, clipped(k));
    const FieldInfo* f = info.findField(k);
    if (!f) {
      // An unknown field refuses the load unless onProblem is set; then it is reported and the
      // remaining fields are still applied.
      if (!ctx.onProblem) fail(ctx, info.name + " has no field \"" + clipped(k) + "\"");
      ctx.onProblem(&c, info.name + " has no field \"" + clipped(k) + "\"");
      continue;
    }
    // Must come before the setter: it drops the references queued by an earlier value of this
    // field and labels those the setter is about to queue.
    ctx.beginField(&c, k);
    try {
      if (f->minSize && v.is_array() && v.size() < f->minSize)
        fieldError("needs at least " + std::to_string(f->minSize) + " entries, the scene gives " +
                   std::to_string(v.size()));
      f->set(c, v, ctx);
    } catch (const SceneError&) {
      // Already carries the file and place, so it passes through unwrapped; other exceptions get
      // theirs from fieldFault(), by which time the guards opened inside the setter are popped.
      throw;
    } catch (const std::exception& e) {
      ctx.fieldFault(e.what());
    }
    ctx.endField();
  }
}

// Appends to whatever the object already has, so "components" beside a "template" adds to the
// template's own components instead of replacing them.
void addComponents(LoadContext& ctx, GameObject& g, const json& list) {
  PlaceGuard pg(ctx, "components");
  if (!list.is_array()) fail(ctx, "expected an array of components");
  for (size_t i = 0; i < list.size(); ++i) {
    PlaceGuard ig(ctx, "[" + std::to_string(i) + "]");
    const json& cj = list[i];
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
      fail(ctx, "a component needs a \"type\"");
    std::string type = cj["type"].get<std::string>();
    const ClassInfo* info = Registry::get().find(type);
    if (!info) fail(ctx, "unknown component type \"" + clipped(type) + "\"");
    // A class can be registered without a create function; such a type is known but cannot appear
    // in a scene.
    if (!info->create) fail(ctx, "component type \"" + type + "\" cannot be placed");
    auto c = info->create();
    if (cj.contains("enabled")) {
      if (!cj["enabled"].is_boolean()) fail(ctx, "\"enabled\" must be true or false");
      c->setEnabledSilently(cj["enabled"].get<bool>());
    }
    // Taken before ownership moves into the object; moving the unique_ptr does not move the
    // component, so the pointer stays good for setFields().
    Component* raw = c.get();
    g.addComponent(std::move(c));
    if (cj.contains("fields")) setFields(ctx, *raw, cj["fields"]);
  }
}

// Changes what the template already has and creates nothing: a path or component type that is
// missing refuses the load, even when onProblem is set.
void applyOverrides(LoadContext& ctx, GameObject& root, const json& ov) {
  PlaceGuard pg(ctx, "override");
  if (!ov.is_object()) fail(ctx, "expected an object of paths");
  // Relative references in overrides start at the template's root, like the template's own.
  struct BaseGuard {
    LoadContext& ctx;
    GameObject* saved;
    // Restores the outer base on a throw too, since templates nest and each has its own.
    ~BaseGuard() { ctx.base = saved; }
  } bg{ctx, ctx.base};
  ctx.base = &root;
  for (auto& [path, spec] : ov.items()) {
    PlaceGuard pp(ctx, "\"" + clipped(path) + "\"");
    GameObject* target = path.empty() ? &root : root.find(path);
    if (!target) fail(ctx, "the template has no object \"" + clipped(path) + "\"");
    if (!spec.is_object()) fail(ctx, "expected an object");
    applyObjectKeys(ctx, *target, spec);
    if (spec.contains("components")) {
      PlaceGuard cg(ctx, "components");
      const json& comps = spec["components"];
      if (!comps.is_object()) fail(ctx, "expected an object of component types");
      for (auto& [type, fields] : comps.items()) {
        PlaceGuard tg(ctx, type);
        Component* c = target->getByName(type);
        if (!c) fail(ctx, "object \"" + target->name() + "\" has no " + type);
        setFields(ctx, *c, fields);
      }
    }
  }
}
}  // namespace

// ---- LoadContext --------------------------------------------------------------------------

std::string LoadContext::placeText() const {
  // Joins the entries with dots, except before an index: "objects", "[3]", "components", "[0]"
  // gives "objects[3].components[0]".
  std::string s;
  for (auto& p : place) {
    if (!s.empty() && p[0] != '[') s += '.';
    s += p;
  }
  return s.empty() ? "(top)" : s;
}

// Cancelled fix-ups are emptied and stay in the list, because fixupsOf_ holds indices that erasing
// would shift.
void LoadContext::beginField(const Component* c, const std::string& field) {
  if (auto it = fixupsOf_.find(c); it != fixupsOf_.end())
    for (size_t i : it->second)
      if (fixups_[i].field == field) fixups_[i].fn = nullptr;
  fieldComponent_ = c;
  fieldName_ = field;
}

void LoadContext::fieldFault(const std::string& what) {
  if (!onProblem) throw SceneError(file() + ": " + placeText() + ": " + what);
  onProblem(fieldComponent_, (fieldComponent_ ? fieldComponent_->classInfo().name + "." : std::string()) + fieldName_ +
                                 ": " + what);
}

void LoadContext::endField() {
  fieldComponent_ = nullptr;
  fieldName_.clear();
}

// Files the fix-up under the field being set, so that a later beginField() can cancel it and
// runFixups() can report its faults against the right field. The index is read before the push,
// when the size equals the new entry's position.
void LoadContext::defer(std::function<void()> fixup) {
  fixupsOf_[fieldComponent_].push_back(fixups_.size());
  fixups_.push_back(Fixup{fieldComponent_, fieldName_, std::move(fixup)});
}

void LoadContext::runFixups() {
  // Fix-ups may add more (component refs resolve their object first); each runs as part of the
  // field that deferred it.
  for (size_t i = 0; i < fixups_.size(); ++i) {
    // Moved out before it runs: a fix-up that defers another may make the vector reallocate, which
    // would destroy the function while it is executing. An empty one was cancelled by
    // beginField().
    auto f = std::move(fixups_[i].fn);
    if (!f) continue;
    fieldComponent_ = fixups_[i].component;
    fieldName_ = fixups_[i].field;
    f();
  }
  endField();
  fixups_.clear();
  fixupsOf_.clear();
}

// A path with a leading "/" looks through the scene's roots, then the world's. Other paths start
// at the base if there is one, with no fallback to the roots, and otherwise search the roots in
// the same order. Returns null when nothing matches.
GameObject* LoadContext::resolvePath(const std::string& path) const {
  auto fromRoots = [this](const std::vector<GameObject*>& roots, std::string_view p) -> GameObject* {
    size_t slash = p.find('/');
    std::string_view head = p.substr(0, slash);
    for (GameObject* r : roots) {
      if (r->name() != head || r->destroyed()) continue;
      // Registered objects are already in the world, while those of the scene being built are not
      // yet, so this skips just the world objects that the switch will remove.
      if (survivorsOnly && r->registered() && !r->survivesLoad()) continue;
      if (slash == std::string_view::npos) return r;
      // Several roots may share a name, so a miss below one moves on to the next.
      if (GameObject* g = r->find(p.substr(slash + 1))) return g;
    }
    return nullptr;
  };
  if (!path.empty() && path[0] == '/') {
    std::string_view p(path);
    p.remove_prefix(1);
    if (GameObject* g = fromRoots(sceneRoots, p)) return g;
    return fromRoots(world_.roots(), p);
  }
  if (base) {
    if (path.empty() || path == ".") return base;
    return base->find(path);
  }
  if (GameObject* g = fromRoots(sceneRoots, path)) return g;
  return fromRoots(world_.roots(), path);
}

// ---- SceneBuilder -------------------------------------------------------------------------

GameObject* SceneBuilder::buildObject(const json& obj, LoadContext& ctx, int depth, bool templateRoot) {
  // Both children and nested templates add to the depth. A template that places itself is built at
  // depths 0, 1, 2 and so on, and is refused at 33 instead of exhausting the stack.
  if (depth > 32) fail(ctx, "objects or templates nested too deeply (a template that places itself?)");
  if (!obj.is_object()) fail(ctx, "expected an object");
  GameObject* g = nullptr;
  if (obj.contains("template")) {
    if (!obj["template"].is_string()) fail(ctx, "\"template\" must be a name");
    std::string name = obj["template"].get<std::string>();
    json tj;
    try {
      tj = loadJsonAsset("templates/" + name + ".json");
    } catch (const std::exception& e) {
      fail(ctx, "template \"" + clipped(name) + "\": " + e.what());
    }
    // A template file holds either the object itself or the object under an "object" key.
    if (tj.contains("object")) {
      json inner = std::move(tj["object"]);
      tj = std::move(inner);
    }
    {
      // Faults inside the template show both places, as in "objects[2].template
      // explosion.components[0]".
      PlaceGuard tg(ctx, "template " + name);
      g = buildObject(tj, ctx, depth + 1, true);
    }
    // The order matters: the placing object's keys replace the template's values, then overrides
    // reach into the template, and just then are extra components and children added. Override
    // paths therefore see the template's content, not what this placement adds.
    applyObjectKeys(ctx, *g, obj);
    if (obj.contains("override")) applyOverrides(ctx, *g, obj["override"]);
    if (obj.contains("components")) addComponents(ctx, *g, obj["components"]);
  } else {
    std::string name = obj.contains("name") && obj["name"].is_string() ? obj["name"].get<std::string>() : "Object";
    // The context owns the object from here on, so a throw further down frees it. Pushing before
    // the children are built also puts parents ahead of their children in the list.
    ctx.created.push_back(std::make_unique<GameObject>(ctx.world(), name));
    g = ctx.created.back().get();
    applyObjectKeys(ctx, *g, obj);
    // Inside a template, relative references start at the template's root.
    GameObject* saved = ctx.base;
    // Objects below inherit this base; a template nested further down sets its own and puts this
    // one back when its root is done.
    if (templateRoot) ctx.base = g;
    if (obj.contains("components")) addComponents(ctx, *g, obj["components"]);
    buildChildren(obj, ctx, *g, depth);
    ctx.base = saved;
    return g;
  }
  buildChildren(obj, ctx, *g, depth);
  return g;
}

void SceneBuilder::buildChildren(const json& obj, LoadContext& ctx, GameObject& parent, int depth) {
  if (!obj.contains("children")) return;
  PlaceGuard cg(ctx, "children");
  const json& kids = obj["children"];
  if (!kids.is_array()) fail(ctx, "expected an array of objects");
  for (size_t i = 0; i < kids.size(); ++i) {
    PlaceGuard ig(ctx, "[" + std::to_string(i) + "]");
    GameObject* child = buildObject(kids[i], ctx, depth + 1);
    // Linked after the child's whole subtree is built. Ownership stays in ctx.created; this sets
    // the hierarchy alone.
    child->setParentInternal(&parent);
  }
}

std::vector<std::unique_ptr<GameObject>> SceneBuilder::build(
    World& world, const json& objects, const std::string& file,
    std::function<void(const Component*, const std::string&)> onProblem) {
  LoadContext ctx(world, file);
  ctx.onProblem = std::move(onProblem);
  ctx.survivorsOnly = true;
  if (!objects.is_array()) {
    ctx.place.push_back("objects");
    fail(ctx, "expected an array of objects");
  }
  PlaceGuard og(ctx, "objects");
  for (size_t i = 0; i < objects.size(); ++i) {
    PlaceGuard ig(ctx, "[" + std::to_string(i) + "]");
    GameObject* g = buildObject(objects[i], ctx, 0);
    ctx.sceneRoots.push_back(g);
  }
  // Runs after the last root is in sceneRoots, so a reference may name an object that comes later
  // in the file.
  ctx.runFixups();
  // The explicit move is needed: a member of a local is not moved implicitly on return, and a
  // vector of unique_ptr cannot be copied.
  return std::move(ctx.created);
}

// ---- SceneManager -------------------------------------------------------------------------

SceneManager::SceneManager(World& world) : world_(world) {}

namespace {
struct BuildList {
  std::string (*fileOf)(int) = nullptr;
  int (*count)() = nullptr;
};
// One list shared by every SceneManager; as a function-local static it exists from the first call,
// even during static initialization.
BuildList& buildList() {
  static BuildList list;
  return list;
}
}  // namespace

void SceneManager::useBuildList(std::string (*fileOf)(int), int (*count)()) { buildList() = {fileOf, count}; }

int SceneManager::sceneCount() { return buildList().count ? buildList().count() : 2; }

// An index out of range gives an empty string, which resolve() turns into an error. Without a
// build list the count is 2, so 0 and 1 are valid and 2 is not.
std::string SceneManager::sceneFile(int i) {
  if (i < 0 || i >= sceneCount()) return {};
  if (buildList().fileOf) return buildList().fileOf(i);
  return i == 0 ? "scenes/splash.json" : "scenes/menu.json";
}

std::string SceneManager::resolve(int index) const {
  // A resolver replaces the range check and the asset lookup; its path is used as given.
  if (resolver_) return resolver_(index);
  std::string rel = sceneFile(index);
  if (rel.empty()) throw SceneError("no scene with build index " + std::to_string(index));
  std::string path = assetPath(rel);
  if (path.empty())
    throw SceneError(rel + ": scene file not found" +
                     (assetDir().empty() ? std::string(" (no asset folder; set GP_ASSET_DIR)") : " in " + assetDir()));
  return path;
}

namespace {
// The scene's "objects" (none when it has no such key), not copied.
const json& sceneObjects(const json& scene) {
  // Static because a reference is returned. The other result points into the caller's JSON, which
  // must outlive its use.
  static const json none = json::array();
  auto it = scene.find("objects");
  return it == scene.end() ? none : *it;
}

json readScene(const std::string& path) {
  std::string error;
  std::optional<json> scene = readJsonFile(path, kSceneFileLimits, error);
  if (!scene) throw SceneError(path + ": " + error);
  return std::move(*scene);
}
}  // namespace

void SceneManager::loadScene(int index) {
  std::string path = resolve(index);
  loadSceneFromJson(readScene(path), index, path);
}

// Builds the whole scene before deciding when to switch, so a refused file leaves the current
// scene alone whether or not a frame is running. A scene without a name is called after its index,
// such as "Scene3".
void SceneManager::loadSceneFromJson(const json& scene, int index, const std::string& file) {
  if (!scene.is_object()) throw SceneError(file + ": (top): expected an object");
  std::string name = scene.value("name", std::string("Scene") + std::to_string(index));
  auto objects = SceneBuilder::build(world_, sceneObjects(scene), file);
  // The second test covers callbacks run by commit() itself: a load asked for in an awake() or
  // onDestroy() there waits for a later tick() instead of starting a commit inside a commit.
  if (world_.inFrame() || committing_) {
    // Switch at the end of the frame; a later request in the same frame wins.
    deferred_ = std::make_unique<Built>(Built{std::move(objects), index, name});
    return;
  }
  commit(std::move(objects), index, name);
}

void SceneManager::commit(std::vector<std::unique_ptr<GameObject>> objects, int index, const std::string& name) {
  // Clears the flag however commit() ends; left set, it would defer every later load.
  struct Committing {
    bool& flag;
    ~Committing() { flag = false; }
  } guard{committing_};
  committing_ = true;
  // Collected first because destroying changes the world's root list.
  std::vector<GameObject*> old;
  for (GameObject* r : world_.roots())
    if (!r->survivesLoad()) old.push_back(r);
  world_.destroyNow(old);
  // Set between removal and adoption: the old scene's onDestroy() still sees the old index and
  // name, while the new scene's awake() sees the new ones and a level time of 0.
  current_ = index;
  currentName_ = name;
  world_.time().timeSinceLevelLoad = 0;
  world_.adopt(std::move(objects), nullptr, index);
  if (trace::enabled()) trace::emit("scene", {{"index", index}, {"name", name}});
  logLine("Scene " + std::to_string(index) + " \"" + name + "\" loaded");
}

// Just records the request. A bad index or file shows up later in loadFailure(), when tick() tries
// to read it.
bool SceneManager::loadSceneAsync(int index) {
  if (pending_ >= 0) return false;
  pending_ = index;
  stage_ = 0;
  progress_ = 0;
  failure_.reset();
  return true;
}

// An asynchronous load takes three calls: read and check (progress 0.3), build (0.9), then commit
// (1).
void SceneManager::tick() {
  if (deferred_) {
    // Taken out of the member first, since a callback run by commit() may store a new request
    // there.
    std::unique_ptr<Built> b = std::move(deferred_);
    commit(std::move(b->objects), b->index, b->name);
  }
  if (pending_ < 0) return;
  try {
    if (stage_ == 0) {
      pendingJson_ = readScene(resolve(pending_));
      if (!pendingJson_.is_object()) throw SceneError(resolve(pending_) + ": (top): expected an object");
      pendingName_ = pendingJson_.value("name", std::string("Scene") + std::to_string(pending_));
      stage_ = 1;
      progress_ = 0.3f;
      return;
    }
    if (stage_ == 1) {
      pendingObjects_ = SceneBuilder::build(world_, sceneObjects(pendingJson_), resolve(pending_));
      pendingJson_ = json();
      stage_ = 2;
      progress_ = 0.9f;
      return;
    }
    int index = pending_;
    // Cleared before the commit so that the new scene's callbacks see no load running and can
    // start another one.
    pending_ = -1;
    progress_ = 1;
    commit(std::move(pendingObjects_), index, pendingName_);
  } catch (const std::exception& e) {
    logLine(std::string("Scene load failed: ") + e.what());
    // The index must be saved before pending_ is reset. What was read or built is dropped below,
    // and the current scene goes on.
    failure_ = LoadFailure{pending_, e.what()};
    pending_ = -1;
    progress_ = 0;
    pendingObjects_.clear();
    pendingJson_ = json();
  }
}

}  // namespace gp
