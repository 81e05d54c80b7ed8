#pragma once
// What must hold on every frame of a run, checked by --monkey and --autopilot on the real scenes:
//
//   ledger     every change of "p_Cash" and "health_Index" is explained by what happened in the
//              same frame: a purchase at the aircraft's price (its "plane_N" stored 1), a
//              mission's entry price ("level_played" raised), a completion's reward (the
//              complete panel shown: the cash and life bonus of its collectibles), a rewarded
//              video's grant (10000 cash or life, or the mission's price), the timed bonus
//              ("lastTime" stored: 10000 to 30000). A completion that pays nothing is a fault.
//   ads        while a mission is in play at time scale 1 with its flight controls shown, no
//              full-screen ad opens and no banner or rectangle covers a shown control.
//   sound      with effects off no effect source is heard and no cue plays; with music off no
//              music source is heard; while paused no aircraft loop is heard.
//   progress   "level_Unlocked" never falls, an owned aircraft stays owned, a completed mission
//              has unlocked itself (the next one opens).
//
// Keys created, erased or set by a script line start the ledger afresh. Each violation names the
// frame, the build index and the last actions; report() prints a summary line.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/script.h"
#include "engine/core/object.h"

namespace gp {

class World;
class AdLayer;

class RunChecks {
 public:
  RunChecks();
  ~RunChecks();
  RunChecks(const RunChecks&) = delete;
  RunChecks& operator=(const RunChecks&) = delete;

  // An action the run applied (kept for the report of a violation).
  void action(const ScriptAction& a);
  // The world whose sound switches judge the sounds the trace reports (frame() sets it too).
  void watch(World& world) { world_ = &world; }
  // After the frame's step: checks what the frame did.
  void frame(World& world, const AdLayer* ads);
  bool passed() const { return violations_ == 0; }
  long violations() const { return violations_; }
  const std::string& first() const { return first_; }
  // "Checks: N frames, no violation" or the first violation; false when any was found.
  bool report() const;

 private:
  struct Source {
    ObjectRef object;
    bool music = false;
    bool aircraft = false;  // on an aircraft (under a flight controller)
  };
  void fail(World& world, const std::string& what);
  void ledger(World& world);
  void progress(World& world);
  void adsOverControls(World& world, const AdLayer& ads);
  void sound(World& world);
  void findSources(World& world);

  int sink_ = 0;
  long frames_ = 0;
  long violations_ = 0;
  std::string first_;
  std::deque<std::string> lastActions_;
  // This frame's events.
  std::vector<std::pair<std::string, int64_t>> stores_;  // int keys stored, in order
  bool lastTimeStored_ = false, erased_ = false, scriptSet_ = false, completeShown_ = false;
  int grants_ = 0;
  World* world_ = nullptr;
  int sceneBefore_ = -1;
  const void* fullScreenSeen_ = nullptr;  // the full-screen ad up at the last frame's end
  std::vector<std::string> cues_;
  // What the last frame ended with.
  std::optional<int32_t> cash_, life_, unlocked_;
  std::map<int, bool> owned_;
  // The scene's audio sources, found again when the scene or its object count changes.
  std::vector<Source> sources_;
  std::set<std::string> loopClips_;  // the sources' own clips, of every scene so far
  int sourcesScene_ = -2;
  size_t sourcesObjects_ = 0;
  int sourcesLoads_ = -1;
  int sceneLoads_ = 0;
};

}  // namespace gp
