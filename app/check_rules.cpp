// The checks of `glidepath check`, and their list (kChecks, at the bottom).
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "app/check.h"
#include "engine/anim/animation.h"
#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/core/resources.h"
#include "engine/physics/physics.h"
#include "game/flight/heli_controller.h"
#include "game/frontend/play_sound.h"
#include "game/mission/game_manager.h"

namespace gp {
namespace {

// Calls fn(field, state) for every field of c that the registry can describe.
template <class F>
void eachField(const Component& c, F&& fn) {
  // Climbs from the component's own class through each base, so inherited fields are visited too.
  // fn gets the class that declares the field, which may be a base of the component's class.
  for (const ClassInfo* ci = &c.classInfo(); ci; ci = ci->base)
    for (const auto& [name, f] : ci->fields) {
      if (!f.probe) continue;
      // A new state for each field, so nothing one probe wrote is left over for the next.
      FieldState s;
      f.probe(c, s);
      fn(*ci, f, s);
    }
}

bool hasOp(const GameObject& g, const std::string& op) {
  // One component whose class knows the operation is enough. Only g itself is searched, not its
  // children.
  for (const auto& c : g.components())
    if (c->classInfo().findOp(op)) return true;
  return false;
}

// A reference field that no scene sets, unless its class marks it optional.
void fieldsNoSceneSets(const std::vector<CheckedScene>& scenes, CheckReport& report) {
  // What is known of one field over all scenes: whether any component had it set, and the first
  // place it was found empty, which is where the report points.
  struct Seen {
    bool set = false;
    std::string file;
    const GameObject* where = nullptr;
  };
  // Keyed by the declaring class, so a field inherited by two derived classes is one entry, and
  // setting it in either counts for both.
  std::map<std::pair<const ClassInfo*, std::string>, Seen> fields;  // by declaring class
  // The map sorts by class pointer, an order that can change from run to run; this list keeps the
  // order in which fields were first met.
  std::vector<std::pair<const ClassInfo*, std::string>> order;
  for (const CheckedScene& s : scenes)
    s.eachComponent([&](const Component& c) {
      eachField(c, [&](const ClassInfo& ci, const FieldInfo& f, const FieldState& st) {
        if (!st.reference || f.optional) return;
        auto key = std::make_pair(&ci, f.name);
        // try_emplace leaves an existing entry as it is, so what earlier scenes recorded survives,
        // and fresh is true only the first time a field is met.
        auto [it, fresh] = fields.try_emplace(key);
        if (fresh) order.push_back(key);
        // Each visit either sets the flag or makes sure a place is recorded, so a field still
        // unset at the end has an object to report. A field empty in the first scene and set in
        // the third ends with set true and is not reported.
        if (!st.empty()) {
          it->second.set = true;
        } else if (!it->second.where) {
          it->second.file = s.file;
          it->second.where = &c.gameObject();
        }
      });
    });
  // Judged only after the last scene, since any later one could still have set the field.
  for (const auto& key : order) {
    const Seen& seen = fields[key];
    if (seen.set) continue;
    report.add(seen.file, seen.where,
               key.first->name + "." + key.second +
                   ": no scene sets this field (or mark it optional in its class's registry)");
  }
}

// UI bindings naming an operation that no component on their target has.
void boundOperations(const std::vector<CheckedScene>& scenes, CheckReport& report) {
  for (const CheckedScene& s : scenes)
    s.eachComponent([&](const Component& c) {
      eachField(c, [&](const ClassInfo& ci, const FieldInfo& f, const FieldState& st) {
        // A field may hold several calls; each is looked up on its own target, while the report
        // names the object that holds the binding.
        for (const auto& call : st.calls) {
          if (!call.target || hasOp(*call.target, call.op)) continue;  // an unset target is a loader fault
          report.add(s.file, &c.gameObject(),
                     ci.name + "." + f.name + " calls \"" + call.op + "\" on \"" + objectPath(*call.target) +
                         "\", where no component has that operation");
        }
      });
    });
}

// Animation clips that are not there, and clip events naming an operation the animated object
// lacks.
void animationEvents(const std::vector<CheckedScene>& scenes, CheckReport& report) {
  for (const CheckedScene& s : scenes)
    for (const auto& g : s.objects)
      for (Animation* a : g->getAll<Animation>()) {
        const auto& clips = a->clips();
        // Names that gave no clip are reported here; the loop after it reads the events of the
        // clips that did load, and looks for their operations on the object carrying the
        // Animation.
        for (const auto& name : a->clipNames)
          if (!a->has(name)) report.add(s.file, g.get(), "Animation clip \"" + name + "\" cannot be loaded");
        for (const AnimClip& clip : clips)
          for (const auto& ev : clip.events)
            if (!hasOp(*g, ev.op))
              report.add(s.file, g.get(),
                         "Animation clip \"" + clip.name + "\" calls \"" + ev.op + "\" at " + std::to_string(ev.time) +
                             " s, but no component on this object has that operation");
      }
}

// A sound player whose cues cannot play: no camera to play them at, or clips not named.
void soundPlayers(const std::vector<CheckedScene>& scenes, CheckReport& report) {
  for (const CheckedScene& s : scenes)
    for (const auto& g : s.objects)
      for (PlaySound* p : g->getAll<PlaySound>()) {
        if (!p->main_camera) report.add(s.file, g.get(), "PlaySound has no main_camera: every cue plays nothing");
        std::string missing;
        // Counts the fields marked clip() and those of them left without a name, to tell a player
        // with no clips from one with gaps.
        int clips = 0, unset = 0;
        eachField(*p, [&](const ClassInfo&, const FieldInfo& f, const FieldState& st) {
          if (!f.clip) return;
          ++clips;
          if (st.texts.empty()) {
            ++unset;
            missing += (missing.empty() ? "" : ", ") + f.name;
          }
        });
        // With 4 clip fields and 2 empty, the second branch names those two; with all 4 empty, one
        // general line replaces the list.
        if (unset == clips)
          report.add(s.file, g.get(), "PlaySound has no clips: every cue plays nothing");
        else if (unset)
          report.add(s.file, g.get(), "PlaySound has no clip for " + missing + ": those cues play nothing");
      }
}

// A clip named by a field marked clip() whose file is missing, unreadable or silent.
void clipFiles(const std::vector<CheckedScene>& scenes, CheckReport& report) {
  std::map<std::string, std::string> verdict;  // clip name → what is wrong ("" when fine)
  // Each clip name is loaded and measured once, however many fields use it. The returned reference
  // stays valid while later names are added, because std::map does not move its elements.
  auto judge = [&](const std::string& name) -> const std::string& {
    auto it = verdict.find(name);
    if (it != verdict.end()) return it->second;
    // Creates the entry as "", so a clip that passes every test below is remembered as fine.
    std::string& v = verdict[name];
    std::string path = assetPath("sounds/" + name + ".ogg");
    // The .wav is looked for only when there is no .ogg of that name.
    if (path.empty()) path = assetPath("sounds/" + name + ".wav");
    if (path.empty()) return v = "no file sounds/" + name + ".ogg or .wav";
    audio::ClipResult r = audio::loadClipFile(path);
    if (!r.ok()) return v = r.error;
    int peak = 0;
    // Widened to int before abs, so that −32768 gives 32768, which int16_t cannot hold.
    for (int16_t x : r.clip.samples) peak = std::max(peak, std::abs(int(x)));
    // Against a full scale of 32768, a peak of 32 is about −60.2 dB and counts as silent, while 33
    // is about −59.9 dB and passes. A clip without samples has peak 0 and is silent too.
    if (peak < 33) v = "sounds/" + std::filesystem::path(path).filename().string() + " is silent";  // below −60 dB
    return v;
  };
  for (const CheckedScene& s : scenes)
    s.eachComponent([&](const Component& c) {
      eachField(c, [&](const ClassInfo& ci, const FieldInfo& f, const FieldState& st) {
        if (!f.clip) return;
        // A field without a name has no texts and is passed over here; soundPlayers reports those
        // of a PlaySound.
        for (const auto& name : st.texts) {
          const std::string& what = judge(name);
          if (!what.empty())
            report.add(s.file, &c.gameObject(), ci.name + "." + f.name + ": clip \"" + name + "\": " + what);
        }
      });
    });
}

// Trigger contacts a class waits for that can never happen: the physics pairs two colliders
// only when at least one of them has a body.
void triggerPairs(const std::vector<CheckedScene>& scenes, CheckReport& report) {
  for (const CheckedScene& s : scenes) {
    // Rebuilt for each scene, so colliders of different scenes are never matched with each other.
    std::map<std::string, std::vector<const Collider*>> byTag;
    for (const auto& g : s.objects)
      for (Collider* c : g->getAll<Collider>()) byTag[g->tag()].push_back(c);
    s.eachComponent([&](const Component& c) {
      // Tags declared by base classes count as well, and the report names the class that declares
      // the tag.
      for (const ClassInfo* ci = &c.classInfo(); ci; ci = ci->base)
        for (const auto& tag : ci->triggerTags) {
          auto it = byTag.find(tag);
          if (it == byTag.end()) continue;  // nothing of that tag here (it may be spawned)
          std::vector<Collider*> own = c.gameObject().getAll<Collider>();
          if (own.empty()) {
            report.add(s.file, &c.gameObject(),
                       ci->name + " waits for trigger contacts with \"" + tag + "\" but its object has no collider");
            continue;
          }
          // One possible pair clears the tag: if a single collider among three tagged ones has a
          // body, nothing is reported. A collider is not paired with itself, which matters when
          // the waiting object carries the tag it waits for.
          bool canMeet = false;
          for (const Collider* a : own)
            for (const Collider* b : it->second)
              if (a != b && (a->attachedRigidbody() || b->attachedRigidbody())) canMeet = true;
          // A tag enters byTag only together with a collider, so element 0 exists. For three
          // colliders the message gives the path of the first "and 2 more".
          if (!canMeet)
            report.add(s.file, &c.gameObject(),
                       ci->name + " waits for colliders tagged \"" + tag + "\" (" + objectPath(it->second[0]->gameObject()) +
                           (it->second.size() > 1 ? " and " + std::to_string(it->second.size() - 1) + " more" : "") +
                           "), but neither side has a body, so the physics never pairs them");
        }
    });
  }
}

// Every aircraft of a mission has its flight controller, its cameras and a hull with a body.
void aircraft(const std::vector<CheckedScene>& scenes, CheckReport& report) {
  for (const CheckedScene& s : scenes)
    for (const auto& g : s.objects)
      for (Game_Manager* m : g->getAll<Game_Manager>())
        for (size_t n = 0; n < m->Player_Collection.size(); ++n) {
          GameObject* plane = m->Player_Collection[n];
          std::string which = "aircraft " + std::to_string(n);
          // Reported on the manager's object, as there is no aircraft to name.
          if (!plane) {
            report.add(s.file, g.get(), "Game_Manager.Player_Collection[" + std::to_string(n) + "] is not set");
            continue;
          }
          HeliController* h = plane->get<HeliController>();
          // Everything below is read through the controller, so this aircraft's other checks are
          // skipped.
          if (!h) {
            report.add(s.file, plane, which + " has no HeliController");
            continue;
          }
          if (h->All_camera.empty())
            report.add(s.file, plane, which + " has no camera cycle (HeliController.All_camera)");
          // Finds gaps in a cycle that has entries; an empty one was reported just above and skips
          // this loop.
          for (size_t i = 0; i < h->All_camera.size(); ++i)
            if (!h->All_camera[i])
              report.add(s.file, plane, which + ": HeliController.All_camera[" + std::to_string(i) + "] is not set");
          if (!h->mCameraObj) report.add(s.file, plane, which + " has no crash camera (HeliController.mCameraObj)");
          if (!h->missionCompleteCamera)
            report.add(s.file, plane, which + " has no landing camera (HeliController.missionCompleteCamera)");
          // The null test must come first, since the next branch looks for the body through this
          // pointer. A missing body is reported on the hull object, not on the aircraft.
          if (!h->aircraft_obj)
            report.add(s.file, plane, which + " has no hull (HeliController.aircraft_obj)");
          else if (!h->aircraft_obj->get<Rigidbody>())
            report.add(s.file, h->aircraft_obj, which + ": the hull has no Rigidbody, so it can never fall");
        }
}

// The checks share no state except the report, so a row can be added or moved without touching the
// others.
constexpr Check kChecks[] = {
    {"reference fields no scene sets", fieldsNoSceneSets},
    {"UI bindings to missing operations", boundOperations},
    {"animation clips and events", animationEvents},
    {"sound players without clips or camera", soundPlayers},
    {"clip files missing or silent", clipFiles},
    {"trigger pairs that never meet", triggerPairs},
    {"aircraft controller, cameras and hull", aircraft},
};

}  // namespace

// The span views a static array, so it stays valid for the whole run and takes its length from the
// table.
std::span<const Check> checks() { return kChecks; }

}  // namespace gp
