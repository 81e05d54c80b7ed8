// Game_Manager: opening, per-frame states, pause, rewards and exits. The entry price and the
// fuel gauge are in game_manager_price.cpp and game_manager_fuel.cpp.
#include "game/mission/game_manager.h"

#include <limits>
#include <optional>

#include "engine/anim/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/services/app_services.h"
#include "engine/settings/settings.h"
#include "engine/ui/ui.h"
#include "game/ads/ads_manager.h"
#include "game/frontend/options_menu.h"
#include "game/frontend/play_sound.h"
#include "game/frontend/slider_mgr.h"
#include "game/mission/collision_detect.h"
#include "game/mission/mission_flags.h"
#include "game/mission/objectives.h"
#include "game/mission/plane_activator.h"
#include "game/progress/keys.h"
#include "game/store/store_manager.h"

namespace gp {


GP_REGISTER(Game_Manager) {
  c.field("current_Level", &Game_Manager::current_Level);
  c.field("menuLevelNumber", &Game_Manager::menuLevelNumber);
  c.field("isDemo_level", &Game_Manager::isDemo_level);
  c.field("isSegull_level", &Game_Manager::isSegull_level);
  c.field("segull", &Game_Manager::segull);
  c.field("current_level_text", &Game_Manager::current_level_text);
  // Seven entries match the aircraft numbers 0 to 6 that start() accepts.
  c.field("Player_Collection", &Game_Manager::Player_Collection).atLeast(7);
  c.field("gamePlay", &Game_Manager::gamePlay);
  c.field("instructionBG", &Game_Manager::instructionBG);
  c.field("pauseDialogue", &Game_Manager::pauseDialogue);
  c.field("completeDialogue", &Game_Manager::completeDialogue);
  c.field("failedDialogue", &Game_Manager::failedDialogue);
  c.field("joyStick", &Game_Manager::joyStick);
  c.field("Camera_Start_anim", &Game_Manager::Camera_Start_anim).optional();
  c.field("main_Camera", &Game_Manager::main_Camera);
  c.field("loading", &Game_Manager::loading);
  c.field("life_Health", &Game_Manager::life_Health);
  c.field("Alert", &Game_Manager::Alert);
  // Three entries cover the largest star count that starsFor() gives.
  c.field("stars_on_Complete", &Game_Manager::stars_on_Complete).atLeast(3);
  c.field("cashEarned", &Game_Manager::cashEarned);
  c.field("lifeCash", &Game_Manager::lifeCash);
  c.field("throtle_Slider", &Game_Manager::throtle_Slider);
  c.field("handle_anim", &Game_Manager::handle_anim);
  c.field("hand", &Game_Manager::hand);
  c.field("squareCheckPoint", &Game_Manager::squareCheckPoint).optional();
  c.field("Wrong_Landing", &Game_Manager::Wrong_Landing).optional();
  c.field("GO_rewardedfailed", &Game_Manager::GO_rewardedfailed);
  c.field("fuel", &Game_Manager::fuel);
  // "fuel" is read first (fields load in name order), so the gauge length is known here.
  c.field("fuel_index", [](Game_Manager& g, const nlohmann::json& v, LoadContext& ctx) {
    FieldCodec<int32_t>::read(g.fuel_index, v, ctx);
    // The index may equal the number of images but not exceed it: ten images allow 0 to 10.
    if (g.fuel_index < 0 || size_t(g.fuel_index) > g.fuel.size())
      fieldError("fuel_index " + std::to_string(g.fuel_index) + " needs at least that many images in fuel, the scene gives " +
                 std::to_string(g.fuel.size()));
  });
  c.field("fuel_decrease_rate", &Game_Manager::fuel_decrease_rate);
  c.field("fuel_endurance", &Game_Manager::fuel_endurance);
  c.field("alert_fuel", &Game_Manager::alert_fuel);
  c.field("fuel_Counter_bg", &Game_Manager::fuel_Counter_bg);
  c.field("fuel_end_text", &Game_Manager::fuel_end_text);
  c.field("fuel_audio", &Game_Manager::fuel_audio);

  c.op("onPauseClick", &Game_Manager::onPauseClick);
  c.op("onResumeClick", &Game_Manager::onResumeClick);
  c.op("Continue", &Game_Manager::Continue);
  c.op("onMenuClick", &Game_Manager::onMenuClick);
  c.op("onNextClick", &Game_Manager::onNextClick);
  c.op("onRestartClick", &Game_Manager::onRestartClick);
  c.op("skipLevel", &Game_Manager::skipLevel);
  c.op("InstructionClose", &Game_Manager::InstructionClose);
  c.op("came_on", &Game_Manager::came_on);
  c.op("BreakPressedDown", &Game_Manager::BreakPressedDown);
  c.op("BreakPressedUp", &Game_Manager::BreakPressedUp);
  c.op("level_type", &Game_Manager::level_type);
  c.op("button_click_sound", &Game_Manager::button_click_sound);
  c.op("show_health", &Game_Manager::show_health);
  c.op("alert_dialogue", &Game_Manager::alert_dialogue);
  c.op("Bonus_health", &Game_Manager::Bonus_health);
  c.op("bonus_health_granted", &Game_Manager::bonus_health_granted);
  c.op("changeFuelImage", &Game_Manager::changeFuelImage);
  c.op("Bonus_fuel", &Game_Manager::Bonus_fuel);
  c.op("bonus_fuel_granted", &Game_Manager::bonus_fuel_granted);
  c.op("close_fuel_bonus", &Game_Manager::close_fuel_bonus);
  c.op("active_gameplay", &Game_Manager::active_gameplay);
  c.op("countScore", &Game_Manager::countScore);
  c.op("play_throtle_animation", &Game_Manager::play_throtle_animation);
  c.op("segull_camera", &Game_Manager::segull_camera);
  c.op("time_scale_down", &Game_Manager::time_scale_down);
  c.op("segull_not_moving", &Game_Manager::segull_not_moving);
  c.op("game_Play_active", &Game_Manager::game_Play_active);
  c.op("game_Play_Sound", &Game_Manager::game_Play_Sound);
  c.op("TimeScaleTozero", &Game_Manager::TimeScaleTozero);
  c.op("pauseAds", &Game_Manager::pauseAds);
  c.op("GameOverAndGameCompleteAds", &Game_Manager::GameOverAndGameCompleteAds);
  c.op("mission_complete_Reward", &Game_Manager::mission_complete_Reward);
  c.op("mission_complete_Welldone", &Game_Manager::mission_complete_Welldone);
  c.op("Continuewithdelay", &Game_Manager::Continuewithdelay);
}

namespace {
PlaySound* sound(World& w) { return PlaySound::instance(w); }
void setText(Text* t, const std::string& s) {
  if (t) t->setText(s);
}
}  // namespace

// Adds in 64 bits and clamps, so a balance stops at the limit instead of wrapping to a negative
// one: 2,147,483,000 plus 1,000 gives 2,147,483,647.
int32_t Game_Manager::saturatingAdd(int32_t a, int64_t b) {
  int64_t r = int64_t(a) + b;
  if (r > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (r < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return int32_t(r);
}

// Only the exact text "true" counts as on, which is what the loader writes on a first run.
bool Game_Manager::adsOn() const { return Settings::GetString(keys::AdStatus) == "true"; }

// Publishes this manager and its two panels in the shared mission state, where other components
// look them up. The aircraft number is read here because start() selects the aircraft with it.
void Game_Manager::awake() {
  MissionState& ms = shared(world());
  ms.instance = this;
  ms.isPlaying = false;
  ms.alert_fuel = alert_fuel;
  ms.Alert = Alert;
  player_number = Store_Manager::plane_number(world());
  appServices(*this).preventScreenSleep(true);
  // The first run stores the field's initial value; after that the stored one replaces it.
  if (!Settings::HasKey(keys::level_played)) Settings::SetInt(keys::level_played, level_played);
  level_played = Settings::GetInt(keys::level_played);
}

void Game_Manager::start() {
  // SkipLevel is a small state machine kept in the settings: 0 is idle, 1 is set by skipLevel(),
  // and update() acts on 2 as a granted skip and on 3 as a failed one. A mission has to begin at
  // 0.
  Settings::SetInt(keys::SkipLevel, 0);
  Settings::Save();
  if (adsOn() && AdsManager::Instance(world()))
    guarded(this, "hide_AdmobBannerMedium", [this] { AdsManager::Instance(world())->hide_AdmobBannerMedium(); });

  // Both limits are needed, since the list may be longer or shorter than seven. Returning here
  // leaves the timers unscheduled, so neither gauge nor demo runs.
  if (player_number < 0 || player_number > 6 || size_t(player_number) >= Player_Collection.size()) {
    logLine("Game_Manager: aircraft number " + std::to_string(player_number) + " is outside 0..6; the mission does not start");
    return;
  }
  // An empty entry is tolerated: `player` stays null and the code that uses it checks.
  player = Player_Collection[size_t(player_number)];
  // Only aircraft 0 to 4 get their HeliController enabled here; 5 and 6 are left as the scene has
  // them.
  if (player && player_number <= 4)
    if (Component* heli = player->getByName("HeliController")) heli->setEnabled(true);

  // A restart from the pause panel or a slow-motion opening can leave another time scale behind.
  world().setTimeScale(1);
  // These flags live in the world and outlast a scene, so values from the mission before have to
  // be cleared before update() reads them.
  isPause(world()) = isFailed(world()) = isComplete(world()) = isLevel_Continue(world()) = end_fuel_once(world()) = isBreakPressed(world()) = false;
  // True here means "still to do": each is set to false when its panel or ad call has been
  // handled, which keeps update() from repeating it every frame.
  isFailedOnce = onFailedCallOnce = isCompleteOnce = true;
  ad_bonus_health(world()) = true;
  isConsumeFuel = false;
  alert_fuel_once = true;
  if (fuel_audio) fuel_audio->setMute(true);
  show(pauseDialogue, false);
  show(completeDialogue, false);
  show(failedDialogue, false);
  show(loading, false);
  sprite_obj_count(world()) = 0;
  current_Level_unlocked(world()) = 1;

  // Without saved cash the value already in the world stays. Life differs: a missing key is first
  // written from the current index and then read back.
  if (Settings::HasKey(keys::p_Cash)) score(world()) = Settings::GetInt(keys::p_Cash);
  if (!Settings::HasKey(keys::health_Index)) Settings::SetInt(keys::health_Index, index(world()));
  index(world()) = Settings::GetInt(keys::health_Index);

  show_health();

  th_Slider = throtle_Slider ? throtle_Slider->get<Slider>() : nullptr;
  // The chosen aircraft's tank: a longer or shorter period for each step of the gauge.
  if (size_t(player_number) < fuel_endurance.size() && fuel_endurance[size_t(player_number)] > 0)
    fuel_decrease_rate *= fuel_endurance[size_t(player_number)];
  invokeRepeating("countScore", 0.2f, 0.2f);
  // With a rate of 4 s and an endurance of 1.5 the gauge steps every 6 s. A missing or zero
  // endurance leaves the scene's rate unchanged. The scaling has to come before this call, which
  // fixes the period.
  invokeRepeating("changeFuelImage", fuel_decrease_rate, fuel_decrease_rate);
  // The player knows the missions by number (1, 2, ...), not by build index (2, 3, ...).
  setText(current_level_text, std::to_string(current_Level - 1));
  play_anim = gamePlay ? gamePlay->get<Animation>() : nullptr;
  // Repeats every 0.2 s because the hint has to wait for the "game_play" clip to end and then
  // watch the throttle.
  if (isDemo_level) invokeRepeating("play_throtle_animation", 1.5f, 0.2f);
}

void Game_Manager::onDestroy() {
  // A skip video that never reported must not leave "SkipLevel" 1 for the next mission.
  Settings::SetInt(keys::SkipLevel, 0);
  Settings::Save();
  appServices(*this).analyticsFlush();
  MissionState& ms = shared(world());
  // The next mission's manager may already have registered itself in awake(). Clearing the state
  // without this check would wipe out its entries.
  if (ms.instance == this) {
    ms.instance = nullptr;
    ms.isPlaying = true;
    ms.alert_fuel = ms.Alert = nullptr;
  }
}

// ---- Opening ----

void Game_Manager::level_type() {
  // There are three openings. A bird mission first runs its camera sequence, build index 2
  // (mission 1) waits for the instruction panel to be closed, and the others show the controls
  // after 0.5 s and play the route cue after 1 s.
  if (isSegull_level) {
    invoke("segull_camera", 2);
  } else if (world().scenes().currentIndex() == 2) {
    show(instructionBG, true);
  } else {
    invoke("game_Play_active", 0.5f);
    invoke("game_Play_Sound", 1);
  }
}

// Switches off the main camera and its follow script. segull_not_moving() is the counterpart that
// switches both on again, so a change to one needs the same change in the other.
void Game_Manager::segull_camera() {
  if (main_Camera) {
    if (Component* cam = main_Camera->getByName("Camera")) cam->setEnabled(false);
    setSmoothFollow(main_Camera, false);
  }
  show(segull, true);
  // The chain runs by timers: 2 s after level_type() this method starts, and 2.5 s later time
  // slows to half.
  invoke("time_scale_down", 2.5f);
}

void Game_Manager::time_scale_down() {
  world().setTimeScale(0.5f);
  // A bird that cannot move never strikes: begin play as a strike would, after its wait.
  segal_mov* bird = segull ? segull->get<segal_mov>() : nullptr;
  if (!bird || !bird->mov) invoke("segull_not_moving", 0.5f);
}

void Game_Manager::segull_not_moving() {
  // Done before play begins, together with the return to normal speed, so the mission starts in
  // the state it would have after a strike.
  if (auto* ring = world().findComponent<triggerEnterRing>()) ring->collide_once = false;
  world().setTimeScale(1);
  show(gamePlay, true);
  show(joyStick, true);
  if (main_Camera) {
    if (Component* cam = main_Camera->getByName("Camera")) cam->setEnabled(true);
    setSmoothFollow(main_Camera, true);
  }
}

// Schedules the same two calls as an ordinary opening, so mission 1 starts like the others once
// the panel is gone. The back key comes here too.
void Game_Manager::InstructionClose() {
  show(instructionBG, false);
  invoke("game_Play_active", 0.5f);
  invoke("game_Play_Sound", 1);
}

void Game_Manager::playGameplayClip() {
  if (play_anim) play_anim->play("game_play");
}

void Game_Manager::game_Play_active() {
  show(gamePlay, true);
  playGameplayClip();
  if (sound(world())) sound(world())->PlayIncreaseSpeedSound();
  show(joyStick, true);
}

void Game_Manager::game_Play_Sound() {
  if (sound(world())) sound(world())->PlayFollowRouteSound();
}

// Finds the script by its name, so a null camera or one without the script is simply left alone.
void Game_Manager::setSmoothFollow(GameObject* camera, bool on) {
  if (Component* sf = camera ? camera->getByName("SmoothFollowCSharp") : nullptr) sf->setEnabled(on);
}

// Hands the opening camera over from looking at the aircraft to following it; the look script goes
// off first so that the two do not both steer it.
void Game_Manager::came_on() {
  if (!Camera_Start_anim) return;
  if (Component* look = Camera_Start_anim->getByName("Smooth_Look_At")) look->setEnabled(false);
  setSmoothFollow(Camera_Start_anim, true);
}

void Game_Manager::BreakPressedDown() { isBreakPressed(world()) = true; }
void Game_Manager::BreakPressedUp() { isBreakPressed(world()) = false; }
void Game_Manager::button_click_sound() {
  if (sound(world())) sound(world())->PlayButtonSound();
}

// Called every 0.2 s in a demo mission. The hint plays only while Demo is 0 and the "game_play"
// clip is not running. Moving the throttle above 0.5 stores Demo as 1 and hides the hand, after
// which the repeated calls do nothing.
void Game_Manager::play_throtle_animation() {
  if (Settings::GetInt(keys::Demo) == 0 && play_anim && !play_anim->isPlaying("game_play")) {
    if (AnimState* s = play_anim->state("throttle_slide")) s->speed = 1;
    play_anim->play("throttle_slide");
  }
  if (th_Slider && th_Slider->value() > 0.5f && Settings::GetInt(keys::Demo) == 0) {
    Settings::SetInt(keys::Demo, 1);
    if (handle_anim)
      if (Image* img = handle_anim->get<Image>()) img->setEnabled(false);
    show(handle_anim, false);
    show(hand, false);
  }
}

// Polled five times a second instead of every frame. The first time the aircraft is less than 70
// units from the check point the cue plays, and isSquare_Sound then keeps it from playing again.
void Game_Manager::countScore() {
  if (squareCheckPoint && player && isSquare_Sound &&
      glm::distance(player->transform().position(), squareCheckPoint->transform().position()) < 70) {
    isSquare_Sound = false;
    if (sound(world())) sound(world())->PlayPassThroughSound();
  }
}

// ---- Every frame ----

void Game_Manager::update() {
  // Read every frame because the outcome of the skip video arrives through the settings and not
  // through a call.
  int skip = Settings::GetInt(keys::SkipLevel);
  if (skip == 2) {
    // Progress is only ever raised: finishing 4 with 7 stored keeps 7, while 3 stored becomes 4.
    if (Settings::GetInt(keys::level_Unlocked) < current_Level) Settings::SetInt(keys::level_Unlocked, current_Level);
    Settings::SetInt(keys::isLevelSelectionEnable, 1);
    Settings::Save();
    Continue();
    // Back to 0 in the same frame, or the next update() would call Continue() again and schedule
    // another departure.
    Settings::SetInt(keys::SkipLevel, 0);
    Settings::Save();
  } else if (skip == 3) {
    setText(GO_rewardedfailed, "Failed to Load Ad. ");
    Settings::SetInt(keys::SkipLevel, 0);
    Settings::Save();
  }

  // Over the pause panel the options screen takes the back key for itself.
  if (Input(*this).backKeyDown() && !isComplete(world()) && !isFailed(world()) && !shown(Alert) &&
      !shown(fuel_Counter_bg) && !Options_Menu::openIn(world())) {
    if (handleBackKey()) return;  // the back key closed the fuel offer: nothing else this frame
  }
  // A result that arrives during a pause is held back until isPause is false again. The "once"
  // flags then let the panel through a single time.
  if (isComplete(world()) && !isFailed(world()) && !isPause(world()) && isCompleteOnce) showComplete();
  if (isFailed(world()) && !isPause(world()) && !isComplete(world()) && isFailedOnce) showFailed();
}

// Returns true only when the key closed the fuel offer, which makes update() stop for that frame;
// false lets the result checks run. islanded_Success is true until a landing succeeds, so false
// together with "not paused" means the aircraft is down and the key is ignored.
bool Game_Manager::handleBackKey() {
  // The steps run in order: closing the instruction panel leaves isPause false, so the back
  // key's resume follows in the same frame.
  if (instructionBG && instructionBG->activeSelf())
    InstructionClose();
  else if (!isPause(world()) && !world().state<FlightState>().islanded_Success)
    return false;  // landed: the reward is on its way, and a pause would hold it back
  else
    isPause(world()) = !isPause(world());
  // The toggle above has just turned the pause on. With the fuel offer open the key means "close
  // the offer", so the pause is taken back before anything is hidden or frozen.
  if (isPause(world()) && shown(alert_fuel)) {
    isPause(world()) = false;
    close_fuel_bonus();
    return true;
  }
  if (isPause(world())) {
    if (sound(world())) sound(world())->flySound_Pause();
    button_click_sound();
    // The freeze waits 0.4 s because timed calls stop with game time; anything scheduled for the
    // pause must be due before that.
    invoke("TimeScaleTozero", 0.4f);
    show(pauseDialogue, true);
    show(gamePlay, false);
    show(completeDialogue, false);
    show(failedDialogue, false);
    show(joyStick, false);
    // Has to stay shorter than the 0.4 s freeze above, or the call would not come until the game
    // is resumed.
    if (adsOn()) invoke("pauseAds", 0.2f);
  } else {
    backResume();
  }
  return false;
}

// Undoes the pause branch of handleBackKey() step by step. It does not touch isPause, which the
// caller has already toggled.
void Game_Manager::backResume() {
  world().setTimeScale(1);
  if (sound(world())) {
    sound(world())->PlaneSoundCheck();
    sound(world())->flySoundCheck();
  }
  show(pauseDialogue, false);
  show(joyStick, true);
  playGameplayClip();
  show(gamePlay, true);
  show(completeDialogue, false);
  show(failedDialogue, false);
  // A resume 0.3 s after the pause would otherwise be followed by the pending freeze 0.1 s later,
  // with no panel on screen to lift it.
  cancelInvoke("TimeScaleTozero");
  hidePauseAds();
}

void Game_Manager::hidePauseAds() {
  cancelInvoke("pauseAds");  // a resume within 0.2 s of the pause must not bring them up in flight
  guarded(this, "resume", [this] {
    if (AdsManager* ads = AdsManager::Instance(world())) {
      ads->hide_AdmobBannerMedium();
      ads->Hide_AdmobInterstitial();
      ads->Cancel_FBIntertial();  // asked for by the pause a frame ago, not yet on screen
    }
  });
}

namespace {
// The stars of a completion by the collectibles picked up (0..4; none for more), and when each
// one's sound plays; its cash and life bonus are the mission's (the mission table).
struct CompletionStars {
  // Equals the number of delays in its row, so each star shown has one sound.
  int count;
  std::vector<float> delays;
};
const CompletionStars* starsFor(int collectibles) {
  static const CompletionStars table[] = {
      {1, {0.1f}}, {1, {0.1f}}, {2, {0.1f, 0.4f}}, {2, {0.1f, 0.4f}}, {3, {0.1f, 0.5f, 0.7f}}};
  // Collectibles 0 and 1 give one star, 2 and 3 give two, 4 gives three. Any other number gives
  // null, which callers have to check before using the row.
  return collectibles >= 0 && collectibles <= 4 ? &table[collectibles] : nullptr;
}
// The mission's reward list entry for this many collectibles, when it has one and stars go with it.
std::optional<size_t> rewardSlot(const MissionEntry* m, int collectibles) {
  // The bound is taken from rewardCash, but rewardLife is indexed with the same slot, so the two
  // lists of a mission need equal length.
  if (!m || !starsFor(collectibles) || size_t(collectibles) >= m->rewardCash.size()) return std::nullopt;
  return size_t(collectibles);
}
}  // namespace

// Zero when the build index has no mission entry or the number of collectibles has no slot. With 2
// collectibles it is the third entry of the list.
int32_t Game_Manager::rewardCash(int buildIndex, int collectibles) {
  const MissionEntry* m = MissionTable::get().atBuildIndex(buildIndex);
  auto slot = rewardSlot(m, collectibles);
  return slot ? m->rewardCash[*slot] : 0;
}
int32_t Game_Manager::rewardLife(int buildIndex, int collectibles) {
  const MissionEntry* m = MissionTable::get().atBuildIndex(buildIndex);
  auto slot = rewardSlot(m, collectibles);
  return slot ? m->rewardLife[*slot] : 0;
}

// Pays the reward, saves it and then opens the panel. The latch is cleared first, since update()
// comes by every frame and a second pass would pay again.
void Game_Manager::showComplete() {
  isCompleteOnce = false;
  if (sound(world())) {
    sound(world())->flySound_Pause();
    sound(world())->PlayCompleteSound();
  }
  // Starts from the stored life, so the bonus is added to what has been saved and not to an older
  // copy in memory.
  add_health_val = Settings::GetInt(keys::health_Index);
  // Without a reward slot no stars, sounds or bonus are given, but the unlock and the saving below
  // still happen.
  if (rewardSlot(MissionTable::get().atBuildIndex(current_Level), sprite_obj_count(world()))) {
    const CompletionStars* r = starsFor(sprite_obj_count(world()));
    const int32_t life = rewardLife(current_Level, sprite_obj_count(world()));
    current_score = saturatingAdd(current_score, rewardCash(current_Level, sprite_obj_count(world())));
    for (int i = 0; i < r->count && size_t(i) < stars_on_Complete.size(); ++i) show(stars_on_Complete[size_t(i)], true);
    // Three collectibles show two stars and schedule their sounds at 0.1 s and 0.4 s.
    for (float d : r->delays) invoke("mission_complete_Reward", d);
    setText(lifeCash, std::to_string(life));
    add_health_val = saturatingAdd(add_health_val, life);
  }
  if (Settings::GetInt(keys::level_Unlocked) < current_Level) Settings::SetInt(keys::level_Unlocked, current_Level);
  current_Level_unlocked(world()) = current_Level;
  // Comes after the mission reward has gone into current_score, so the total takes in both at once
  // and the panel's figure matches what was added.
  score(world()) = saturatingAdd(score(world()), current_score);
  Settings::SetInt(keys::health_Index, add_health_val);
  Settings::SetInt(keys::p_Cash, score(world()));
  Settings::Save();  // the reward is on disk while the complete panel shows
  show(gamePlay, false);
  show(completeDialogue, true);
  show(joyStick, false);
  // Later than the last star sound, which comes at 0.7 s at the latest, so the praise follows the
  // stars.
  invoke("mission_complete_Welldone", 0.96f);
  setText(cashEarned, std::to_string(current_score));
  // The sounds and the ad call scheduled here depend on running game time, and a slowed mission
  // would stretch them.
  world().setTimeScale(1);
  if (adsOn()) invoke("GameOverAndGameCompleteAds", 0.8f);
}

void Game_Manager::showFailed() {
  isFailedOnce = false;
  logLine(std::string("WaterDetected:  ") + boolText(collisionDetect::isWaterDetected(world())));
  logLine(std::string("environment_collision:  ") + boolText(collisionDetect::environment_collision(world())));
  // A fuel_index below zero is handled before the crash flags, so an aircraft that ran dry and
  // then hit something gets no crash banner. The fuel text is also held back when the mission time
  // ran out.
  if (fuel_index < 0) {
    if (!plane_activator::is_missionTimeOver(world())) show(fuel_end_text, true);
  } else if (collisionDetect::isWaterDetected(world()) || collisionDetect::environment_collision(world())) {
    show(Wrong_Landing, true);
    // The banner says which: the water, or something solid.
    if (Text* t = Wrong_Landing ? Wrong_Landing->get<Text>() : nullptr)
      t->setText(collisionDetect::isWaterDetected(world()) ? "Landed in water" : "Crashed");
  }
  if (sound(world())) {
    sound(world())->flySound_Pause();
    sound(world())->PlayFailedSound();
  }
  show(gamePlay, false);
  show(joyStick, false);
  show(failedDialogue, true);
  // Limits the ad call on its own, apart from isFailedOnce, which limits the panel.
  if (onFailedCallOnce) {
    onFailedCallOnce = false;
    if (adsOn()) invoke("GameOverAndGameCompleteAds", 0.8f);
  }
}

void Game_Manager::mission_complete_Reward() {
  if (sound(world())) sound(world())->PlayStarSound();
}
void Game_Manager::mission_complete_Welldone() {
  if (sound(world())) sound(world())->PlayWelldoneSound();
}

// ---- Pause and resume ----

void Game_Manager::onPauseClick() {
  // The same landing rule as for the back key: a new pause is refused once islanded_Success is
  // false, while an existing pause can still be toggled.
  if (!isPause(world()) && !world().state<FlightState>().islanded_Success) return;  // landed: the reward is on its way
  isPause(world()) = !isPause(world());
  if (!isPause(world())) return;
  button_click_sound();
  if (sound(world())) sound(world())->flySound_Pause();
  // Follows the timing of the back key's pause: the ad call at 0.2 s has to run before time stops
  // at 0.4 s.
  invoke("TimeScaleTozero", 0.4f);
  show(pauseDialogue, true);
  show(gamePlay, false);
  show(completeDialogue, false);
  show(failedDialogue, false);
  show(joyStick, false);
  if (adsOn()) invoke("pauseAds", 0.2f);
}

// A method of its own so that it can be scheduled and cancelled by name; the resume and exit paths
// rely on that.
void Game_Manager::TimeScaleTozero() { world().setTimeScale(0); }

void Game_Manager::pauseAds() {
  guarded(this, "pauseAds", [this] {
    if (AdsManager* ads = AdsManager::Instance(world())) {
      ads->PauseAndExit();
      ads->show_AdmobBannerMedium();
    }
  });
}

void Game_Manager::GameOverAndGameCompleteAds() {
  guarded(this, "GameOverAndGameCompleteAds", [this] {
    if (AdsManager* ads = AdsManager::Instance(world())) ads->Game_OverAndComplete();
  });
}

// Does the work of backResume() for the panel's button. Here isPause has to be cleared as well,
// because no toggle came before, and the click is played.
void Game_Manager::onResumeClick() {
  world().setTimeScale(1);
  if (sound(world())) {
    sound(world())->PlaneSoundCheck();
    sound(world())->flySoundCheck();
  }
  isPause(world()) = false;
  button_click_sound();
  show(pauseDialogue, false);
  playGameplayClip();
  show(gamePlay, true);
  show(completeDialogue, false);
  show(failedDialogue, false);
  show(joyStick, true);
  // Needed when the button is pressed within 0.4 s of the pause, while the freeze is still waiting
  // to run.
  cancelInvoke("TimeScaleTozero");
  hidePauseAds();
}

// ---- Leaving ----

void Game_Manager::leave(int buildIndex) {
  // The panel goes up first, then the loader is asked for the scene. All exits end here, so a
  // change to the way a mission is left belongs in this method.
  show(loading, true);
  sliderMgr::load(world(), buildIndex);
}

void Game_Manager::Continue() {
  cancelInvoke("TimeScaleTozero");  // a pending freeze would stop the delayed load
  world().setTimeScale(1);
  if (adsOn())
    guarded(this, "Continue", [this] {
      if (AdsManager* ads = AdsManager::Instance(world())) {
        ads->hide_AdmobBannerMedium();
        ads->Hide_AdmobInterstitial();
      }
    });
  // The departure is a timed call, so it depends on the time scale having been set back to 1
  // above.
  invoke("Continuewithdelay", 0.2f);
}

void Game_Manager::Continuewithdelay() {
  isPause(world()) = false;
  button_click_sound();
  // Has to be set before the load is requested: the loading code checks it in the "Menu" scene and
  // clears it there.
  isLevel_Continue(world()) = true;
  leave(menuLevelNumber);
}

void Game_Manager::onMenuClick() {
  cancelInvoke("TimeScaleTozero");
  world().setTimeScale(1);
  button_click_sound();
  show(Alert, false);
  // This only requests the load. The current scene is still in place when the ads are hidden
  // below.
  leave(menuLevelNumber);
  if (adsOn())
    guarded(this, "onMenuClick", [this] {
      if (AdsManager* ads = AdsManager::Instance(world())) {
        ads->Hide_AdmobInterstitial();
        ads->hide_AdmobBannerMedium();
      }
    });
}

// Leads to the menu, not straight into the following mission, so it uses the same target as
// onMenuClick().
void Game_Manager::onNextClick() {
  cancelInvoke("TimeScaleTozero");
  world().setTimeScale(1);
  button_click_sound();
  show(Alert, false);
  leave(menuLevelNumber);
}

void Game_Manager::onRestartClick() {
  cancelInvoke("TimeScaleTozero");
  world().setTimeScale(1);
  // Reloads the running scene by its own build index. The pause and result flags are not cleared
  // here; start() does that when the mission comes up again.
  currentLevelNumber = world().scenes().currentIndex();
  show(Alert, false);
  leave(currentLevelNumber);
  button_click_sound();
}

void Game_Manager::skipLevel() {
  // Written before the video is requested, so an answer of 2 or 3 that comes back at once is not
  // overwritten by this 1.
  Settings::SetInt(keys::SkipLevel, 1);
  Settings::Save();
  guarded(this, "skipLevel", [this] {
    if (AdsManager* ads = AdsManager::Instance(world())) {
      ads->Rewarded_Vidnet();
      ads->hide_AdmobBannerMedium();
    }
  });
}

}  // namespace gp
