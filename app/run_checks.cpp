/*
 * Watches a run frame by frame and records what breaks its rules. A trace sink gathers the events
 * of a frame, such as stored keys, scene loads, grants and sounds, and frame() then compares them
 * with the settings, the ads and the audio sources as the step left them. The values read become
 * the baseline for the next frame, and the gathered events are cleared. So frame() has to run once
 * after each step, or the events of several steps are judged together. Violations are counted and
 * do not stop the run.
 */
#include "app/run_checks.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "app/layout_checks.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/services/ad_layer.h"
#include "engine/settings/settings.h"
#include "engine/settings/settings_store.h"
#include "game/flight/heli_controller.h"
#include "game/frontend/audio_settings.h"
#include "game/frontend/play_sound.h"
#include "game/mission/game_manager.h"
#include "game/progress/keys.h"
#include "game/progress/mission_table.h"
#include "game/store/store_manager.h"

namespace gp {
namespace {
constexpr size_t kLastActions = 8;
constexpr int kPrinted = 20;  // violations printed as they happen; the rest are counted

// A key that is missing or holds another type gives no value, which the ledger takes as a reason
// to start afresh rather than as a balance of 0.
std::optional<int32_t> storedInt(const char* key) {
  const SettingsStore& s = Settings::current();
  if (!s.hasKey(key) || !s.holds(key, SettingsStore::Type::Int)) return std::nullopt;
  return s.getInt(key);
}

// A change of the two balances one event may explain.
struct Delta {
  int64_t cash = 0, life = 0;
};
std::string deltaText(const Delta& d) {
  return "p_Cash " + std::string(d.cash >= 0 ? "+" : "") + std::to_string(d.cash) + ", health_Index " +
         (d.life >= 0 ? "+" : "") + std::to_string(d.life);
}

// True when one choice from each list adds up to `want`.
bool explains(const std::vector<std::vector<Delta>>& options, size_t i, Delta sum, const Delta& want) {
  // Each list must contribute exactly one choice. With a purchase {-3000} and a grant {0 or
  // +10000}, a cash change of -3000 or +7000 passes and +10000 does not. With no lists at all only
  // a zero change passes.
  if (i == options.size()) return sum.cash == want.cash && sum.life == want.life;
  for (const Delta& d : options[i])
    if (explains(options, i + 1, {sum.cash + d.cash, sum.life + d.life}, want)) return true;
  return false;
}

bool shownInScene(const GameObject* g) { return g && g->activeInHierarchy(); }
}  // namespace

RunChecks::RunChecks() {
  // The sink captures this, so the object must stay at its address and remove the sink when it is
  // destroyed.
  sink_ = trace::addSink([this](const nlohmann::json& e) {
    const std::string& ev = e["event"].get_ref<const std::string&>();
    if (ev == "store") {
      const std::string& key = e["key"].get_ref<const std::string&>();
      // For this key the ledger needs to know just that it was stored, so its value is not kept.
      if (key == keys::lastTime) lastTimeStored_ = true;
      else if (e["value"].is_number_integer()) stores_.emplace_back(key, e["value"].get<int64_t>());
    } else if (ev == "erase") {
      erased_ = true;
    } else if (ev == "scene") {
      ++sceneLoads_;
    } else if (ev == "call") {
      if (e["operation"] == "grant_Reward") ++grants_;
    } else if (ev == "active") {
      if (e["object"] == "completeDialogue" && e["value"] == true) completeShown_ = true;
    } else if (ev == "sound") {
      // Judged by the switch as it was when the sound began (a toggle may follow in the frame).
      if (world_ && MyAudioSettings::soundEffects(*world_) != 1) cues_.push_back(e["clip"].get<std::string>());
    }
  });
}

RunChecks::~RunChecks() { trace::removeSink(sink_); }

void RunChecks::action(const ScriptAction& a) {
  // A script can write any key, so a balance or unlock that moves in this frame is not held
  // against the game.
  if (a.verb == "set") scriptSet_ = true;
  lastActions_.push_back(actionText(a));
  if (lastActions_.size() > kLastActions) lastActions_.pop_front();
}

void RunChecks::fail(World& world, const std::string& what) {
  std::string actions;
  for (const std::string& a : lastActions_) actions += (actions.empty() ? "" : "; ") + a;
  std::string line = "frame " + std::to_string(world.time().frameCount) + ", build index " +
                     std::to_string(world.scenes().currentIndex()) + ": " + what + " (last actions: " +
                     (actions.empty() ? "none" : actions) + ")";
  if (violations_ == 0) first_ = line;
  // Tested before the count goes up, so violations 0 to 19 are printed. The first line is also
  // kept for report().
  if (violations_ < kPrinted) std::printf("Check failed: %s\n", line.c_str());
  ++violations_;
}

void RunChecks::frame(World& world, const AdLayer* ads) {
  world_ = &world;
  ++frames_;
  // The ledger must come before progress(): it tells a new purchase by owned_ still holding the
  // last frame's state, which progress() overwrites.
  ledger(world);
  progress(world);
  if (ads) adsOverControls(world, *ads);
  sound(world);
  stores_.clear();
  cues_.clear();
  lastTimeStored_ = erased_ = scriptSet_ = completeShown_ = false;
  grants_ = 0;
}

// ---- ledger -------------------------------------------------------------------------------

void RunChecks::ledger(World& world) {
  std::optional<int32_t> cash = storedInt(keys::p_Cash), life = storedInt(keys::health_Index);
  const bool fresh = erased_ || scriptSet_ || !cash_ || !life_ || !cash || !life;
  // Widened to 64 bits before subtracting, because the difference of two 32-bit balances can
  // exceed 32 bits: from -2000000000 to 2000000000 is 4000000000.
  const Delta want{fresh ? 0 : int64_t(*cash) - *cash_, fresh ? 0 : int64_t(*life) - *life_};
  const int scene = world.scenes().currentIndex();
  const MissionTable& missions = MissionTable::get();
  // A shown complete panel is judged even when neither balance moved; otherwise a reward that was
  // not paid would go unnoticed.
  if (!fresh && (want.cash || want.life || completeShown_)) {
    std::vector<std::vector<Delta>> options;
    std::string events;
    auto add = [&](std::vector<Delta> o, const std::string& what) {
      options.push_back(std::move(o));
      events += (events.empty() ? "" : ", ") + what;
    };
    // Each purchase or entry price adds a list with a single choice, so it must have been charged
    // in full. Two events in one frame have to add up together.
    for (auto& [key, value] : stores_) {
      for (int n = 1; n <= 6; ++n)
        if (key == keys::planeKey(n) && value == 1 && !owned_[n]) {
          // Storing 1 again for an aircraft already owned does not count as a purchase. Without a
          // store or a price for this number the price is taken as 0, so a charge would stay
          // unexplained.
          const Store_Manager* store = Store_Manager::instance(world);
          int price = store && size_t(n) < store->prices_Val.size() ? store->prices_Val[size_t(n)] : 0;
          add({{-int64_t(price), 0}}, "aircraft " + std::to_string(n) + " bought at " + std::to_string(price));
        }
      if (key == keys::level_played && missions.atBuildIndex(scene))
        add({{0, -int64_t(Game_Manager::priceOf(scene))}}, "entry price of build index " + std::to_string(scene));
    }
    if (completeShown_) {
      int got = Game_Manager::sprite_obj_count(world);
      // This mission's reward; outside a mission scene (a small world), any mission's.
      std::vector<Delta> pays;
      for (const MissionEntry& m : missions.all())
        if (m.buildIndex == scene || !missions.atBuildIndex(scene))
          pays.push_back({Game_Manager::rewardCash(m.buildIndex, got), Game_Manager::rewardLife(m.buildIndex, got)});
      add(pays, "completion with " + std::to_string(got) + " collectibles");
    }
    // The grant is made in the scene the frame began in (a scene change lands at its end).
    for (int g = 0; g < grants_; ++g) {
      // The zero choice lets a grant pass that leaves both balances alone. Each grant gets a list
      // of its own, so two grants may pay twice.
      std::vector<Delta> pays{{0, 0}};
      // After a scene change the current scene is no longer the one the frame began in, so
      // payments of either are accepted. When both are the same the choices merely repeat.
      for (int in : {scene, sceneBefore_}) {
        if (in == 1) pays.insert(pays.end(), {{10000, 0}, {0, 10000}});
        if (missions.atBuildIndex(in)) pays.push_back({0, Game_Manager::priceOf(in)});
      }
      add(pays, "a rewarded video's grant");
    }
    // The zero choice covers a frame that stores the time without paying a bonus.
    if (lastTimeStored_) add({{0, 0}, {0, 10000}, {0, 20000}, {0, 30000}}, "the timed bonus");
    // A balance at the 32-bit limit has taken what it could of a reward.
    bool saturated = *cash == std::numeric_limits<int32_t>::max() || *life == std::numeric_limits<int32_t>::max();
    if (!saturated && !explains(options, 0, {}, want))
      fail(world, "the balances changed by " + deltaText(want) + ", which " +
                      (events.empty() ? std::string("nothing that happened explains")
                                      : "is not what " + events + " pays"));
  }
  // Taken over even after a violation, so one wrong change is reported once and not again on the
  // following frames.
  cash_ = cash;
  life_ = life;
  sceneBefore_ = scene;
}

// ---- progress -----------------------------------------------------------------------------

void RunChecks::progress(World& world) {
  const bool fresh = erased_ || scriptSet_;
  std::optional<int32_t> unlocked = storedInt(keys::level_Unlocked);
  if (!fresh && unlocked_ && unlocked && *unlocked < *unlocked_)
    fail(world, "\"level_Unlocked\" fell from " + std::to_string(*unlocked_) + " to " + std::to_string(*unlocked));
  unlocked_ = unlocked;
  for (int n = 1; n <= 6; ++n) {
    bool owned = storedInt(keys::planeKey(n)).value_or(0) == 1;
    if (!fresh && owned_[n] && !owned) fail(world, "aircraft " + std::to_string(n) + " is no longer owned");
    owned_[n] = owned;
  }
  const int scene = world.scenes().currentIndex();
  // The build index doubles as the mission's unlock number: completing index 5 needs a stored
  // value of at least 5, and a missing key counts as 0. Unlike the checks above, this one also
  // runs after an erase or a script's set.
  if (completeShown_ && MissionTable::get().atBuildIndex(scene) && unlocked.value_or(0) < scene)
    fail(world, "build index " + std::to_string(scene) + " is complete but \"level_Unlocked\" is " +
                    std::to_string(unlocked.value_or(0)));
}

// ---- ads over live controls -----------------------------------------------------------------

void RunChecks::adsOverControls(World& world, const AdLayer& ads) {
  const Game_Manager* gm = Game_Manager::instance(world);
  const bool live = gm && gm->isPlaying() && !Game_Manager::isPause(world) && !Game_Manager::isComplete(world) &&
                    !Game_Manager::isFailed(world) && world.time().timeScale() == 1 && shownInScene(gm->gamePlay);
  // A full-screen ad that opens in live flight is the fault. One that opened on a panel takes
  // the screen and its input until it closes; play resumed under it is the input path's affair.
  const Ad* full = ads.fullScreen();
  // Comparing with the ad seen last frame reports an ad when it appears, not for as long as it
  // stays up.
  if (full && full != fullScreenSeen_ && live)
    fail(world, std::string("the ") + toString(full->network()) + " " + toString(full->format()) +
                    " opened in live flight");
  // Must be set before the return below; otherwise an ad that opened on a panel would look new
  // once play resumed under it.
  fullScreenSeen_ = full;
  if (!live) return;
  bool banner = false;
  for (const Ad* ad : ads.visibleAds())
    banner |= ad->format() == AdFormat::Banner || ad->format() == AdFormat::Rectangle;
  // Without a visible banner or rectangle the search for covered controls is skipped.
  if (!banner) return;
  for (const CoveredControl& c : controlsUnderAds(world, ads)) fail(world, c.describe() + " in live flight");
}

// ---- sound --------------------------------------------------------------------------------

void RunChecks::findSources(World& world) {
  sources_.clear();
  std::vector<const AudioSource*> music;
  // Music is recognised by being listed in a PlaySound, so those sources are gathered first,
  // inactive objects included, and the second walk looks them up.
  for (GameObject* root : world.roots())
    for (PlaySound* p : root->getAllInChildren<PlaySound>(true))
      for (AudioSource* s : p->awakeAudioSources)
        if (s) {
          music.push_back(s);
        }
  for (GameObject* root : world.roots())
    root->walk([&](GameObject& g) {
      if (!g.get<AudioSource>()) return;
      Source s;
      s.object = &g;
      for (const AudioSource* a : g.getAll<AudioSource>()) {
        // The mark belongs to the object: one music source makes all the sources on it count as
        // music.
        s.music |= std::find(music.begin(), music.end(), a) != music.end();
        loopClips_.insert(a->clip);
      }
      s.aircraft = g.getInParent<HeliController>() != nullptr;
      sources_.push_back(s);
    });
  sourcesScene_ = world.scenes().currentIndex();
  sourcesObjects_ = world.objectCount();
  sourcesLoads_ = sceneLoads_;
}

void RunChecks::sound(World& world) {
  // The load count catches a reload of the same scene with an equal number of objects. The
  // starting values match no real state, so the first frame always searches.
  if (sourcesScene_ != world.scenes().currentIndex() || sourcesObjects_ != world.objectCount() ||
      sourcesLoads_ != sceneLoads_)
    findSources(world);
  const bool effects = MyAudioSettings::soundEffects(world) == 1, music = MyAudioSettings::background(world) == 1;
  const bool paused = Game_Manager::instance(world) && Game_Manager::isPause(world);
  // A source's own clip starting is judged below by what is heard; the rest are one-shot cues.
  for (const std::string& clip : cues_)
      if (!loopClips_.count(clip))
        fail(world, "the cue \"" + clip + "\" plays with effects off");
  // With both switches on and no pause, none of the rules below can be broken.
  if (effects && music && !paused) return;
  for (const Source& s : sources_) {
    GameObject* g = s.object.get();
    // An object can go while another is created, which leaves the count unchanged, so an entry may
    // have lost its object.
    if (!g) continue;
    for (const AudioSource* a : g->getAll<AudioSource>()) {
      // Heard means playing, not muted and with volume above 0; a source that runs silently breaks
      // no rule.
      if (!a->isPlaying() || a->mute || a->volume <= 0) continue;
      const std::string what = "\"" + a->clip + "\" on " + g->name();
      if (s.music && !music) fail(world, "the music " + what + " plays with music off");
      if (!s.music && !effects) fail(world, "the effect " + what + " plays with effects off");
      // Requires effects on because an effect source heard with them off has just been reported by
      // the line above.
      if (s.aircraft && a->loop && paused && effects) fail(world, "the aircraft loop " + what + " plays while paused");
    }
  }
}

bool RunChecks::report() const {
  if (violations_ == 0)
    std::printf("Checks: %ld frames, no violation\n", frames_);
  else
    std::printf("Checks: FAILED: %ld violations in %ld frames; the first: %s\n", violations_, frames_, first_.c_str());
  // Flushed so that the summary is out even if the process ends abruptly afterwards.
  std::fflush(stdout);
  return violations_ == 0;
}

}  // namespace gp
