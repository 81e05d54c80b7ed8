// The world's object table: creating, finding and removing game objects.
#include "engine/core/world.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/services.h"
#include "engine/core/trace.h"

namespace gp {
// Owns the game objects in numbered slots, indexes them by id, name and tag, and carries them from
// adoption to removal. New trees are registered whole before their first callback, then woken and
// enabled in separate passes. A destroy request marks objects at once, which hides them from
// lookups, but they are freed in processDestroys(), normally at the end of the frame. Slots are
// reused, so a slot is matched against an object's id before it is trusted. The counter here hands
// each caller a different number, also across threads.
size_t detail::nextStateSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

World::World() : scenes_(std::make_unique<SceneManager>(*this)), services_(std::make_unique<Services>()) {
  trace::setClock(this, [this] { return time_.unscaledTime; }, [this] { return time_.frameCount; });
}

World::~World() {
  // Runs the remaining onDestroy() calls while the members still exist. The trace clock is dropped
  // afterwards because its functions hold this world's pointer.
  clear();
  trace::clearClock(this);
}

// ---- objects ------------------------------------------------------------------------------

GameObject* World::create(std::string name, GameObject* parent) {
  std::vector<std::unique_ptr<GameObject>> flat;
  flat.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject* raw = flat.back().get();
  adopt(std::move(flat), parent, scenes_->currentIndex());
  return raw;
}

// Takes over a flat list that may hold several trees. Objects without a parent are the tops and go
// under `parent`, or become roots when it is null; the others keep the links they came with.
void World::adopt(std::vector<std::unique_ptr<GameObject>> flat, GameObject* parent, int sceneIndex) {
  std::vector<GameObject*> roots;
  for (auto& up : flat) {
    GameObject* g = up.get();
    uint32_t slot;
    // owned_ and slotIds_ run in parallel, so both change together whether a slot is reused or
    // added.
    if (!freeSlots_.empty()) {
      slot = freeSlots_.back();
      freeSlots_.pop_back();
      owned_[slot] = std::move(up);
      slotIds_[slot] = g->id();
    } else {
      slot = uint32_t(owned_.size());
      owned_.push_back(std::move(up));
      slotIds_.push_back(g->id());
    }
    g->setSlot(slot);
    byId_[g->id()] = g;
    g->setSceneIndex(sceneIndex);
    ++liveObjects_;
    if (!g->parent()) roots.push_back(g);
  }
  // Register names, tags and roots before any callback runs, so finds work in awake().
  for (GameObject* r : roots) {
    r->walk([this](GameObject& g) {
      g.setRegistered(true);
      registerName(g);
      registerTag(g);
    });
    if (parent)
      r->setParentInternal(parent);
    else
      addRoot(r);
    // Comes after the parent is linked, because visibility depends on the ancestors.
    r->updateActiveInHierarchy(false);
  }
  // Load calls: awake for every component of a visible object, then onEnable.
  std::vector<Component*> fresh;
  for (GameObject* r : roots) {
    r->walk([&](GameObject& g) {
      for (auto& c : g.components()) {
        track(*c);
        // Components of hidden objects are tracked but not woken here.
        if (g.activeInHierarchy()) fresh.push_back(c.get());
      }
    });
  }
  for (Component* c : fresh) {
    // An earlier awake() may already have woken this one. The flag is set before the call so that
    // a nested pass cannot wake it twice.
    if (c->awoken()) continue;
    c->setAwoken();
    guarded(c, "awake", [c] { c->awake(); });
  }
  // A separate pass, so the awake() calls above are done before the first onEnable(). The state is
  // tested again because an awake() may have disabled, hidden or destroyed something.
  for (Component* c : fresh) {
    if (c->enabled() && !c->enabledCalled() && c->gameObject().activeInHierarchy() && !c->gameObject().destroyed()) {
      c->setEnabledCalled(true);
      guarded(c, "onEnable", [c] { c->onEnable(); });
      if (!c->started()) pendingStart_.push_back(c);
    }
  }
}

void World::registerTree(GameObject& root) {
  root.walk([this](GameObject& g) {
    g.setRegistered(true);
    registerName(g);
    registerTag(g);
  });
}

void World::registerName(GameObject& g) { byName_[g.name()].push_back(&g); }
// Looks the object up under its present name, so a rename has to call this before the name
// changes.
void World::unregisterName(GameObject& g) {
  auto it = byName_.find(g.name());
  if (it == byName_.end()) return;
  std::erase(it->second, &g);
  if (it->second.empty()) byName_.erase(it);
}
void World::registerTag(GameObject& g) { byTag_[g.tag()].push_back(&g); }
void World::unregisterTag(GameObject& g) {
  auto it = byTag_.find(g.tag());
  if (it == byTag_.end()) return;
  std::erase(it->second, &g);
  if (it->second.empty()) byTag_.erase(it);
}
void World::addRoot(GameObject* g) {
  ++shownEpoch_;
  roots_.push_back(g);
}
void World::removeRoot(GameObject* g) {
  ++shownEpoch_;
  std::erase(roots_, g);
}

// A plain name matches an active object at any depth. A path such as "Canvas/pause" starts at a
// root named "Canvas" and tries the next root of that name if the rest is not found. A leading "/"
// is stripped and the remainder searched by the same rules.
GameObject* World::find(std::string_view path) const {
  size_t slash = path.find('/');
  if (slash == std::string_view::npos) {
    auto it = byName_.find(std::string(path));
    if (it == byName_.end()) return nullptr;
    for (GameObject* g : it->second)
      if (g->activeInHierarchy() && !g->destroyed()) return g;
    return nullptr;
  }
  std::string_view head = path.substr(0, slash);
  if (head.empty()) return find(path.substr(1));
  for (GameObject* r : roots_) {
    if (r->name() != head || r->destroyed()) continue;
    GameObject* g = r->find(path.substr(slash + 1));
    if (g && g->activeInHierarchy()) return g;
  }
  return nullptr;
}

// Unlike find(), this also returns hidden objects, and it treats the argument as a name, not a
// path.
GameObject* World::findAny(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  if (it == byName_.end()) return nullptr;
  for (GameObject* g : it->second)
    if (!g->destroyed()) return g;
  return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
  auto it = byTag_.find(std::string(tag));
  if (it == byTag_.end()) return nullptr;
  for (GameObject* g : it->second)
    if (g->activeInHierarchy() && !g->destroyed()) return g;
  return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  auto it = byTag_.find(std::string(tag));
  if (it == byTag_.end()) return out;
  for (GameObject* g : it->second)
    if (g->activeInHierarchy() && !g->destroyed()) out.push_back(g);
  return out;
}

// Wraps the name in a small object with a "template" key, so a spawn follows the same building
// rules as a scene. A failure is logged and gives null; objects not yet adopted are freed with the
// context.
GameObject* World::spawn(std::string_view templateName, const Vec3& position, const Quat& rotation,
                         GameObject* parent) {
  std::string file = "templates/" + std::string(templateName) + ".json";
  try {
    nlohmann::json obj = nlohmann::json::object();
    obj["template"] = std::string(templateName);
    LoadContext ctx(*this, file);
    ctx.sceneRoots = roots_;
    GameObject* root = SceneBuilder::buildObject(obj, ctx);
    ctx.runFixups();
    // Set before adoption so that awake() already sees a pose; without a parent, local and world
    // pose are the same.
    root->transform().setLocalPosition(position);
    root->transform().setLocalRotation(rotation);
    if (parent) {
      // The pose given is a world pose.
      adopt(std::move(ctx.created), parent, scenes_->currentIndex());
      // Applied again because the values set above became relative to the parent. With an
      // unrotated, unscaled parent at x = 10 and a position of x = 12, the object would sit at 22;
      // this puts it at 12.
      root->transform().setPosition(position);
      root->transform().setRotation(rotation);
    } else {
      adopt(std::move(ctx.created), nullptr, scenes_->currentIndex());
    }
    return root;
  } catch (const std::exception& e) {
    logLine(std::string("Cannot spawn ") + std::string(templateName) + ": " + e.what());
    return nullptr;
  }
}

GameObject* World::resolveId(uint64_t id) const {
  auto it = byId_.find(id);
  if (it == byId_.end() || it->second->destroyed()) return nullptr;
  return it->second;
}

// The id check catches a slot that was reused: the new occupant has another id, so an old
// reference gives null instead of the wrong object.
GameObject* World::resolveSlot(uint32_t slot, uint64_t id) const {
  if (slot >= owned_.size() || slotIds_[slot] != id || !owned_[slot]) return nullptr;
  GameObject* g = owned_[slot].get();
  return g->destroyed() ? nullptr : g;
}

// ---- removal ------------------------------------------------------------------------------

void World::requestDestroy(GameObject& g, float delay) {
  if (g.destroyed()) return;
  if (delay > 0) {
    // Kept as a reference that can go empty, since the object may be removed by other means before
    // its time comes.
    timedDestroy_.push_back({time_.time + delay, ObjectRef(&g)});
    return;
  }
  // The whole subtree is gone for finds and references at once, not only at the frame's end.
  g.walk([](GameObject& x) { x.markDestroyed(); });
  pendingDestroy_.push_back(&g);
}

// Frees whatever else is pending too. Objects already marked are skipped because they, or an
// ancestor, were queued when they were marked.
void World::destroyNow(const std::vector<GameObject*>& objects) {
  ++shownEpoch_;
  for (GameObject* g : objects) {
    if (!g->destroyed()) {
      g->markDestroyed();
      pendingDestroy_.push_back(g);
    }
  }
  processDestroys();
}

void World::processDestroys() {
  while (!pendingDestroy_.empty()) {
    ++shownEpoch_;
    std::vector<GameObject*> batch;
    // Swapped out because callbacks below may request more removals; those land in the emptied
    // list and are handled by the next round of the loop.
    batch.swap(pendingDestroy_);
    // Every object of every subtree, parents first; skip ones already gone with a parent.
    std::vector<GameObject*> all;
    std::unordered_set<GameObject*> seen;
    for (GameObject* r : batch) {
      if (!r->registered()) continue;
      r->walk([&](GameObject& g) {
        // A child and its parent may both be queued; the set keeps the child from being listed,
        // and freed, twice.
        if (seen.insert(&g).second) all.push_back(&g);
      });
    }
    // The onDisable() calls for the batch finish before the first onDestroy(), while its objects
    // are all still allocated.
    for (GameObject* g : all) {
      g->markDestroyed();
      for (auto& up : g->components()) {
        Component* c = up.get();
        if (c->enabledCalled()) {
          c->setEnabledCalled(false);
          guarded(c, "onDisable", [c] { c->onDisable(); });
        }
      }
    }
    for (GameObject* g : all) {
      for (auto& up : g->components()) {
        Component* c = up.get();
        if (c->awoken()) guarded(c, "onDestroy", [c] { c->onDestroy(); });
        // After onDestroy(), so that calls and routines started there are dropped as well.
        cancelCalls(*c, {});
        stopRoutines(*c, {});
      }
      if (physics_) physics_->objectDestroyed(*g);
    }
    std::unordered_set<Component*> dying;
    // Gathered after the callbacks, so components they added to these objects are included.
    for (GameObject* g : all)
      for (auto& up : g->components()) dying.insert(up.get());
    for (auto* list : {&components_, &updates_, &fixedUpdates_, &lateUpdates_, &guis_})
      list->erase(std::remove_if(list->begin(), list->end(), [&](Component* c) { return dying.count(c) != 0; }),
                  list->end());
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                       [&](Component* c) { return dying.count(c) != 0; }),
                        pendingStart_.end());
    purgeRoutines();
    // What survives stops referring to what goes, as if the removed objects were null.
    Dying gone{seen, dying};
    // Dying components have left this list already, so survivors alone are visited. The walk up
    // the base classes reaches inherited fields.
    for (Component* c : components_)
      for (const ClassInfo* ci = &c->classInfo(); ci; ci = ci->base)
        for (const auto& [name, f] : ci->fields)
          if (f.forget) f.forget(*c, gone);
    // Names, tags and roots in one pass each: a scene unload must not cost n² in its size.
    auto dropDying = [&](std::unordered_map<std::string, std::vector<GameObject*>>& index, bool byName) {
      // Distinct keys first: 500 objects with one name cost a single sweep of that name's list,
      // not 500.
      std::unordered_set<std::string> keys;
      for (GameObject* g : all) keys.insert(byName ? g->name() : g->tag());
      for (const std::string& k : keys) {
        auto it = index.find(k);
        if (it == index.end()) continue;
        auto& v = it->second;
        v.erase(std::remove_if(v.begin(), v.end(), [&](GameObject* g) { return seen.count(g) != 0; }), v.end());
        if (v.empty()) index.erase(it);
      }
    };
    dropDying(byName_, true);
    dropDying(byTag_, false);
    roots_.erase(std::remove_if(roots_.begin(), roots_.end(), [&](GameObject* g) { return seen.count(g) != 0; }),
                 roots_.end());
    // Detach the tops of the batch from whatever still lives.
    for (GameObject* g : all) {
      GameObject* p = g->parent();
      // An object whose parent is going too needs no detaching; one under a living parent does, or
      // the parent would keep a pointer to freed memory.
      if (!p || seen.count(p)) continue;
      g->setRegistered(false);
      g->setParentInternal(nullptr);
    }
    for (GameObject* g : all) g->setRegistered(false);
    for (GameObject* g : all) {
      // Read before the reset below, which frees the object. The slot is offered for reuse once it
      // is empty.
      uint32_t slot = g->slot();
      byId_.erase(g->id());
      slotIds_[slot] = 0;
      owned_[slot].reset();
      freeSlots_.push_back(slot);
      --liveObjects_;
    }
    // A walk made by an onDestroy above still saw the freed objects.
    ++shownEpoch_;
  }
}

// Due timed removals are queued first, then freed, then the scene may switch, so objects removed
// in this frame are gone before a new scene arrives.
void World::endOfFrame() {
  if (!timedDestroy_.empty()) {
    std::vector<TimedDestroy> keep;
    for (auto& td : timedDestroy_) {
      if (GameObject* g = td.ref.get()) {
        // Measured in game time: a request made at 10 with a delay of 2 is met at the first frame
        // end where the time is at least 12. Entries whose object is already gone are dropped.
        if (td.time <= time_.time)
          requestDestroy(*g, 0);
        else
          keep.push_back(td);
      }
    }
    timedDestroy_.swap(keep);
  }
  processDestroys();
  scenes_->tick();
}

void World::clear() {
  // A copy, since removal edits roots_. Objects that survive scene loads are removed here as well.
  std::vector<GameObject*> all(roots_.begin(), roots_.end());
  destroyNow(all);
  timedDestroy_.clear();
  while (!due_.empty()) due_.pop();
  // Emptied after the removals, because an onDestroy() may still have scheduled something.
  calls_.clear();
  callsByComponent_.clear();
  routines_.clear();
}

}  // namespace gp
