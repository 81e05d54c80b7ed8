#pragma once
// Where a run's player actions come from: a script, the autopilot, the visual pilot, the monkey,
// the player at the desk, the ads that end by themselves, or a recording replayed in their
// place. Each is an ActionSource, asked once a frame for the frame's actions; the run loop takes
// any of them the same way (takeActions), in the order it lists them.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/script.h"

namespace gp {

class World;
class InputSystem;

// The frame about to step, as the sources see it.
struct RunFrame {
  World& world;
  InputSystem& input;
  float dt = 1.0f / 60;  // a replay gives its recorded one; < 0: its run ended before this frame stepped
};

class ActionSource {
 public:
  virtual ~ActionSource() = default;
  // This frame's actions, appended to `out`; false when the source has no more and the run ends
  // (before this frame steps).
  virtual bool next(RunFrame& frame, std::vector<ScriptAction>& out) = 0;
  // One of its actions the game refused (`what` says why): the exit status that ends the run,
  // after saying so; 0 lets it pass.
  virtual int refused(const ScriptAction& a, const std::string& what, World& world) = 0;
  // After the frame stepped: the exit status when the run ends here.
  virtual std::optional<int> stepped(World&) { return std::nullopt; }
  // At the run's end: what it has to say; false fails the run.
  virtual bool report(World&) { return true; }
  // Whether a recording keeps its actions (a replay's are the recording's own).
  virtual bool recorded() const { return true; }
};

// What became of a frame's actions.
struct FrameActions {
  bool ended = false;  // a source had no more
  bool quit = false;   // a quit action ran
  int exitCode = 0;    // a refused action ended the run
  bool goOn() const { return !ended && !quit && !exitCode; }
};

// Asks each source in turn and runs its actions, in order, before asking the next, so a later
// source plans on what an earlier one did; `before` sees each action just before it runs. Stops
// at the first source that has no more, a quit, or a refusal that ends the run.
FrameActions takeActions(std::span<ActionSource* const> sources, RunFrame& frame,
                         const std::function<void(const ScriptAction&, const ActionSource&)>& before = {});

}  // namespace gp
