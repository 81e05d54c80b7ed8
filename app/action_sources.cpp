/*
 * Supplies and runs the player actions of each frame. The loop asks its sources in list order,
 * applies what each one returned and hands a refusal back to the source that made it, which
 * decides whether the run goes on. All sources of a frame share one RunFrame, so a change one
 * makes to it, such as the replay's dt, reaches those asked after it. Once the frame has stepped,
 * some sources compare the world with what they expect and may end the run with a status: 0 for a
 * finished flight, 2 for an action or aircraft that can't be used, 3 for a replay that no longer
 * matches.
 */
#include "app/action_sources.h"

#include <cmath>
#include <cstdio>

#include "app/desktop.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/services/ad_layer.h"
#include "engine/settings/settings.h"
#include "engine/settings/settings_store.h"
#include "game/flight/heli_controller.h"
#include "game/mission/game_manager.h"
#include "game/progress/keys.h"
#include "game/store/store_manager.h"

namespace gp {

FrameActions takeActions(std::span<ActionSource* const> sources, RunFrame& frame,
                         const std::function<void(const ScriptAction&, const ActionSource&)>& before) {
  FrameActions result;
  std::vector<ScriptAction> actions;
  for (ActionSource* source : sources) {
    // The buffer is shared and sources append to it, so without this the previous source's actions
    // would run again under this one's name.
    actions.clear();
    if (!source->next(frame, actions)) {
      result.ended = true;
      return result;
    }
    for (const ScriptAction& a : actions) {
      // Called before the action is tried, so it also sees actions that are then refused.
      if (before) before(a, *source);
      std::string what;
      if (!applyAction(a, frame.world, frame.input, result.quit, what))
        if ((result.exitCode = source->refused(a, what, frame.world))) return result;
      if (result.quit) return result;
    }
  }
  return result;
}

Checkpoint takeCheckpoint(World& world, const SettingsStore& store, int second) {
  Checkpoint c;
  c.second = second;
  c.scene = world.scenes().currentIndex();
  c.stored = storedHash(store.entries());
  c.cash = Settings::GetInt(keys::p_Cash);
  c.lives = Settings::GetInt(keys::health_Index);
  const Game_Manager* gm = Game_Manager::instance(world);
  // The flight fields are filled only while the player object is active and has a HeliController;
  // elsewhere they keep their defaults.
  if (gm && gm->player && gm->player->activeInHierarchy())
    if (const auto* heli = gm->player->get<HeliController>()) {
      const Vec3 p = gm->player->transform().position();
      c.flying = true;
      c.aircraft = Store_Manager::plane_number(world);
      c.x = p.x, c.y = p.y, c.z = p.z, c.speed = heli->speed;
    }
  return c;
}

bool ScriptSource::next(RunFrame& frame, std::vector<ScriptAction>& out) {
  script_.takeDue(frame.world.runTime(), out);
  // True even when nothing is due, so a script that has run out of lines does not end the run.
  return true;
}

int ScriptSource::refused(const ScriptAction& a, const std::string& what, World&) {
  std::fprintf(stderr, "glidepath: %s:%d: %s\n", script_.file().c_str(), a.line, what.c_str());
  return 2;
}

bool AutopilotSource::next(RunFrame& frame, std::vector<ScriptAction>& out) {
  pilot_.plan(frame.world, out);
  return true;
}

int AutopilotSource::refused(const ScriptAction&, const std::string& what, World&) {
  if (tolerant_) return 0;
  std::fprintf(stderr, "glidepath: autopilot: %s\n", what.c_str());
  return 2;
}

std::optional<int> AutopilotSource::stepped(World& world) {
  if (demoMission_) demo_.frame(pilot_);
  // An aircraft the mission does not fly (5 and 6 are never sold; their controller stays off)
  // would leave the autopilot waiting for ever.
  const Game_Manager* gm = Game_Manager::instance(world);
  // Noted only once the manager has a player, so a mission still without one is looked at again
  // next frame.
  if (gm && gm != checkedMission_ && gm->player) {
    checkedMission_ = gm;
    const auto* heli = gm->player->get<HeliController>();
    if (!heli || !heli->enabled()) {
      std::fprintf(stderr,
                   "glidepath: --autopilot: aircraft %d is not flown in this mission (its flight controller stays "
                   "off; the store sells aircraft 0 to 4): nothing to fly\n",
                   Store_Manager::plane_number(world));
      return 2;
    }
  }
  // The flight is over a few seconds after its result is shown.
  if (pilot_.status().finished && world.runTime() > pilot_.status().finishedAt + 2) return 0;
  return std::nullopt;
}

bool VisualPilotSource::next(RunFrame& frame, std::vector<ScriptAction>& out) {
  pilot_.plan(frame.world, out);
  tally_.frame(frame.world);
  return true;
}

std::optional<int> VisualPilotSource::stepped(World& world) {
  // With a result at 93.5 s, the run ends after the first frame whose run time is past 95.5 s.
  if (pilot_.status().finished && world.runTime() > pilot_.status().finishedAt + 2) return 0;
  return std::nullopt;
}

bool VisualPilotSource::report(World& world) {
  std::printf("%s\n", tally_.line(pilot_.status(), mission_, Store_Manager::plane_number(world), seed_).c_str());
  // The flight's outcome is only printed; a failed landing does not fail the run.
  return true;
}

bool MonkeySource::next(RunFrame& frame, std::vector<ScriptAction>& out) {
  // Tested before planning, so the frame holding the last events still steps and the run ends at
  // the next one.
  if (monkey.done()) return false;
  monkey.plan(frame.world, out);
  return true;
}

bool DeskSource::pump(World& world, InputSystem& input) { return host_.pollEvents(world, input, pending_); }

bool DeskSource::next(RunFrame& frame, std::vector<ScriptAction>& out) {
  out.insert(out.end(), pending_.begin(), pending_.end());
  pending_.clear();
  // Held controls are added after the queued events, so they run after them within the frame.
  host_.applyControls(frame.world, frame.dt, out);
  return true;
}

int DeskSource::refused(const ScriptAction& a, const std::string& what, World&) {
  if (tolerant_) return 0;
  std::fprintf(stderr, "glidepath: %s: %s\n", actionText(a).c_str(), what.c_str());
  return 2;
}

bool AdEndSource::next(RunFrame& frame, std::vector<ScriptAction>& out) {
  // A negative dt marks a frame that never stepped, so no ad time passes in it.
  if (frame.dt >= 0)
    if (auto how = ads_.endDue(frame.dt)) out.push_back({frame.world.runTime(), 0, "ad", {toString(*how)}});
  return true;
}

bool ReplaySource::next(RunFrame& frame, std::vector<ScriptAction>& out) {
  if (tape_.done()) return false;
  // Replaces the frame's dt with the recorded one, for later sources as well as the step.
  frame.dt = tape_.nextFrame(out);
  // The size is taken over here, before takeActions runs any of these actions. Without a desk,
  // screen_ still follows.
  for (const ScriptAction& a : out)
    if (a.verb == "screen" && parseScreenSize(a.args[0] + " " + a.args[1], screen_.first, screen_.second) && desk_)
      desk_->resize(screen_.first, screen_.second);
  return true;
}

int ReplaySource::refused(const ScriptAction& a, const std::string& what, World& world) {
  // Tolerance covers refused actions only; a checkpoint that differs still ends the run in
  // stepped.
  if (tolerant_) return 0;
  // The recorded input no longer fits the game: the replay has left its recording.
  std::fprintf(stderr, "glidepath: %s:%d: the replay leaves its recording at %.2f s in scene %d \"%s\": %s\n",
               file_.c_str(), a.line, world.runTime(), world.scenes().currentIndex(),
               world.scenes().currentName().c_str(), what.c_str());
  return 3;
}

std::optional<int> ReplaySource::stepped(World& world) {
  if (!tape_.lastCheck()) return std::nullopt;
  const Checkpoint& want = *tape_.lastCheck();
  // The second is copied from the recorded checkpoint, so only the game's state can differ.
  const std::string diff = checkpointDifference(takeCheckpoint(world, store_, want.second), want);
  if (diff.empty()) return std::nullopt;
  std::fprintf(stderr, "glidepath: %s: the replay leaves its recording at second %d in scene %d \"%s\": %s\n",
               file_.c_str(), want.second, world.scenes().currentIndex(), world.scenes().currentName().c_str(),
               diff.c_str());
  return 3;
}

}  // namespace gp
