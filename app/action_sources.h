#pragma once
// The run's sources of player actions (action_source.h): the script, the autopilot, the visual
// pilot, the monkey, the player at the desk, the ads that end by themselves, and a recording
// replayed in place of them all.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/action_source.h"
#include "app/autopilot.h"
#include "app/demo.h"
#include "app/input_tape.h"
#include "app/monkey.h"
#include "app/script.h"
#include "app/visual_pilot.h"

namespace gp {

class AdLayer;
class DesktopHost;
class SettingsStore;

// The game's state as a recording's checkpoint keeps it.
Checkpoint takeCheckpoint(World& world, const SettingsStore& store, int second);

// --script: the lines due at the frame's run time, in file order.
class ScriptSource : public ActionSource {
 public:
  explicit ScriptSource(Script script) : script_(std::move(script)) {}
  bool next(RunFrame& frame, std::vector<ScriptAction>& out) override;
  int refused(const ScriptAction& a, const std::string& what, World& world) override;

 private:
  Script script_;
};

// --autopilot and --demo N: flies the chosen aircraft to its landing; the run ends a few seconds
// after the result is shown, or at once when the mission does not fly that aircraft.
class AutopilotSource : public ActionSource {
 public:
  // `demo`: the mission whose progress lines it prints (0: none); `tolerant`: its refused
  // actions pass (the monkey plays beside it).
  AutopilotSource(int demo, bool tolerant) : demo_(demo), demoMission_(demo), tolerant_(tolerant) {}
  bool next(RunFrame& frame, std::vector<ScriptAction>& out) override;
  int refused(const ScriptAction& a, const std::string& what, World& world) override;
  std::optional<int> stepped(World& world) override;

 private:
  Autopilot pilot_;
  DemoReporter demo_;
  int demoMission_;
  bool tolerant_;
  const void* checkedMission_ = nullptr;  // the mission manager whose aircraft was checked
};

// --pilot visual: flies by what is on the screen; a hand answers a moment late, so what it
// reaches for may be gone (refused actions pass).
class VisualPilotSource : public ActionSource {
 public:
  // `mission` (0-based) and the seed name the run in its line at the end.
  VisualPilotSource(uint64_t seed, int mission) : pilot_(seed), seed_(seed), mission_(mission) {}
  bool next(RunFrame& frame, std::vector<ScriptAction>& out) override;
  int refused(const ScriptAction&, const std::string&, World&) override { return 0; }
  std::optional<int> stepped(World& world) override;
  bool report(World& world) override;

 private:
  VisualPilot pilot_;
  PilotTally tally_;
  uint64_t seed_;
  int mission_;
};

// --monkey N: random actions until the N events are spent; whatever it does may be refused.
class MonkeySource : public ActionSource {
 public:
  MonkeySource(long events, uint64_t seed) : monkey(events, seed) {}
  bool next(RunFrame& frame, std::vector<ScriptAction>& out) override;
  int refused(const ScriptAction&, const std::string&, World&) override { return 0; }
  bool report(World&) override { return monkey.report(); }

  Monkey monkey;  // the run also tells it what each frame cost
};

// The player at the desk: the touches, keys and pad of the events the host took (pump) and the
// controls they hold.
class DeskSource : public ActionSource {
 public:
  DeskSource(DesktopHost& host, bool tolerant) : host_(host), tolerant_(tolerant) {}
  // The window's events since the last frame; false when the player closed it. What the player
  // did while the game was suspended runs in the first frame back.
  bool pump(World& world, InputSystem& input);
  void dropPending() { pending_.clear(); }
  bool next(RunFrame& frame, std::vector<ScriptAction>& out) override;
  int refused(const ScriptAction& a, const std::string& what, World& world) override;

 private:
  DesktopHost& host_;
  bool tolerant_;
  std::vector<ScriptAction> pending_;
};

// An ad that ends by itself this frame (a headless one after its delay, a video watched to the
// end) ends as a recorded action.
class AdEndSource : public ActionSource {
 public:
  explicit AdEndSource(AdLayer& ads) : ads_(ads) {}
  bool next(RunFrame& frame, std::vector<ScriptAction>& out) override;
  int refused(const ScriptAction&, const std::string&, World&) override { return 0; }

 private:
  AdLayer& ads_;
};

// --replay FILE: the recorded frames, each with its dt and actions, in place of every other
// source; after each frame its checkpoint, if it has one, is checked.
class ReplaySource : public ActionSource {
 public:
  // `screen` follows the recording's "screen W H" actions, and so does the desk's window;
  // `tolerant`: refused actions pass (the monkey is in the run).
  ReplaySource(InputTape& tape, std::string file, const SettingsStore& store, std::pair<int, int>& screen,
               DesktopHost* desk, bool tolerant)
      : tape_(tape), file_(std::move(file)), store_(store), screen_(screen), desk_(desk), tolerant_(tolerant) {}
  bool next(RunFrame& frame, std::vector<ScriptAction>& out) override;
  int refused(const ScriptAction& a, const std::string& what, World& world) override;
  std::optional<int> stepped(World& world) override;
  bool recorded() const override { return false; }

 private:
  InputTape& tape_;
  std::string file_;
  const SettingsStore& store_;
  std::pair<int, int>& screen_;
  DesktopHost* desk_;
  bool tolerant_;
};

}  // namespace gp
