#pragma once
// The mission scene's manager: picks the aircraft, settles the entry price, opens the mission,
// runs the pause / complete / failed states and the skip handshake, pays the rewards, runs the
// fuel gauge, and leaves through the loader. Other components raise isComplete / isFailed.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "game/common/flight_state.h"
#include "game/common/mission_state.h"
#include "game/progress/mission_table.h"

namespace gp {

class Text;
class Slider;
class Animation;
class AudioSource;

class Game_Manager : public Component {
  GP_COMPONENT(Game_Manager, Component)
 public:
  // Class-wide, kept in the world (game/common/mission_state.h).
  static MissionState& shared(World& w) { return w.state<MissionState>(); }
  static Game_Manager* instance(World& w) { return static_cast<Game_Manager*>(shared(w).instance); }
  static bool& isPause(World& w) { return shared(w).isPause; }
  static bool& isComplete(World& w) { return shared(w).isComplete; }
  static bool& isFailed(World& w) { return shared(w).isFailed; }
  static bool& isLevel_Continue(World& w) { return shared(w).isLevel_Continue; }
  static int32_t& current_Level_unlocked(World& w) { return shared(w).current_Level_unlocked; }
  static int32_t& score(World& w) { return shared(w).score; }
  static int32_t& index(World& w) { return shared(w).index; }
  static int32_t& sprite_obj_count(World& w) { return shared(w).sprite_obj_count; }
  static bool& end_fuel_once(World& w) { return shared(w).end_fuel_once; }
  static bool& ad_bonus_health(World& w) { return shared(w).ad_bonus_health; }
  static bool& isBreakPressed(World& w) { return shared(w).isBreakPressed; }

  // Scene fields.
  int32_t current_Level = 1;
  int32_t menuLevelNumber = 1;
  bool isDemo_level = false;
  bool isSegull_level = false;
  GameObject* segull = nullptr;
  Text* current_level_text = nullptr;
  std::vector<GameObject*> Player_Collection;
  GameObject* gamePlay = nullptr;
  GameObject* instructionBG = nullptr;
  GameObject* pauseDialogue = nullptr;
  GameObject* completeDialogue = nullptr;
  GameObject* failedDialogue = nullptr;
  GameObject* joyStick = nullptr;
  GameObject* Camera_Start_anim = nullptr;
  GameObject* main_Camera = nullptr;
  GameObject* loading = nullptr;
  Text* life_Health = nullptr;
  GameObject* Alert = nullptr;
  std::vector<GameObject*> stars_on_Complete;
  Text* cashEarned = nullptr;
  Text* lifeCash = nullptr;
  GameObject* throtle_Slider = nullptr;
  GameObject* handle_anim = nullptr;
  GameObject* hand = nullptr;
  GameObject* squareCheckPoint = nullptr;
  GameObject* Wrong_Landing = nullptr;
  Text* GO_rewardedfailed = nullptr;
  // Fuel gauge.
  std::vector<GameObject*> fuel;
  int32_t fuel_index = 11;
  float fuel_decrease_rate = 5;
  std::vector<float> fuel_endurance;  // per aircraft number: times the gauge's period (none: 1)
  bool isConsumeFuel = false;
  GameObject* alert_fuel = nullptr;
  bool alert_fuel_once = true;
  GameObject* fuel_Counter_bg = nullptr;
  GameObject* fuel_end_text = nullptr;
  AudioSource* fuel_audio = nullptr;

  // Kept by the component.
  int32_t player_number = 0;
  GameObject* player = nullptr;
  Animation* play_anim = nullptr;
  Slider* th_Slider = nullptr;
  bool isCompleteOnce = true, isFailedOnce = true, onFailedCallOnce = true;
  // Play has begun; kept in the world for the flight controls (false from each awake).
  bool& isPlaying() const { return world().state<MissionState>().isPlaying; }
  int32_t current_score = 0;
  int32_t add_health_val = 0;
  bool isSquare_Sound = true;
  int32_t currentLevelNumber = 0;
  int32_t level_played = 0;

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  // Buttons and callers.
  void onPauseClick();
  void onResumeClick();
  void Continue();
  void onMenuClick();
  void onNextClick();
  void onRestartClick();
  void skipLevel();
  void InstructionClose();
  void came_on();
  void BreakPressedDown();
  void BreakPressedUp();
  void level_type();
  void button_click_sound();
  // Entry price.
  void show_health();
  void alert_dialogue();
  void Bonus_health();
  void bonus_health_granted();
  // Fuel gauge.
  void changeFuelImage();
  void Bonus_fuel();
  void bonus_fuel_granted(int amount);
  void close_fuel_bonus();
  void active_gameplay();
  // Timed steps.
  void countScore();
  void play_throtle_animation();
  void segull_camera();
  void time_scale_down();
  void segull_not_moving();
  void game_Play_active();
  void game_Play_Sound();
  void TimeScaleTozero();
  void pauseAds();
  void GameOverAndGameCompleteAds();
  void mission_complete_Reward();
  void mission_complete_Welldone();
  void Continuewithdelay();

  // Entry price of a build index (0 outside the missions) and the "level_played" value that
  // charges it, from the mission table.
  static int32_t priceOf(int buildIndex);
  static int32_t chargedWhilePlayed(int buildIndex) { return buildIndex - MissionTable::kFirstBuildIndex; }
  // The completion reward of the mission at a build index by collectibles picked up (0..4; none
  // for more): cash and life bonus, from the mission table.
  static int32_t rewardCash(int buildIndex, int collectibles);
  static int32_t rewardLife(int buildIndex, int collectibles);
  // a + b clamped to the 32-bit range (balances never wrap).
  static int32_t saturatingAdd(int32_t a, int64_t b);

 private:
  bool adsOn() const;
  void leave(int buildIndex);
  bool handleBackKey();
  void backResume();
  void hidePauseAds();
  void soundFuelWarning();
  void showComplete();
  void showFailed();
  void playGameplayClip();
  void setSmoothFollow(GameObject* camera, bool on);
};

}  // namespace gp
