#pragma once
// Menu_Manager: the menu scene's controller, on "Main_Menu" or below it. Five panels (main menu,
// store, mission selection, settings, quit) with closing clips and timed swaps, the back key,
// the mission selection with its price line and start rule, the sound toggles, the links and
// the menu's ad moments.
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "game/common/frontend_state.h"

namespace gp {

class Menu_Manager : public Component {
  GP_COMPONENT(Menu_Manager, Component)
 public:
  // Class-wide, kept in the world (game/common/frontend_state.h).
  static MenuState& shared(World& w) { return w.state<MenuState>(); }
  static Menu_Manager* instance(World& w) { return static_cast<Menu_Manager*>(shared(w).instance); }
  static bool& isPlay(World& w) { return shared(w).isPlay; }
  static bool& is_videoForlevel(World& w) { return shared(w).is_videoForlevel; }

  // Scene fields.
  GameObject* static_plane = nullptr;
  GameObject* menu = nullptr;            // clip "menu_anim"
  GameObject* quitDialogue = nullptr;    // clip "quit_anim"
  GameObject* levelsDialogue = nullptr;  // clip "levels_anim"
  std::vector<GameObject*> levels_buttons;          // 6; child 0 hidden while locked
  std::vector<GameObject*> levels_disable_buttons;  // 6 lock covers
  Text* missions_Text = nullptr;
  GameObject* settingDialogue = nullptr;  // clip "setting_anim 1"
  GameObject* soundOn = nullptr;
  GameObject* soundOff = nullptr;
  GameObject* musicOn = nullptr;
  GameObject* musicOff = nullptr;
  GameObject* store_obj = nullptr;  // clip "store_anim"
  GameObject* bg_Menu_Sprite = nullptr;
  GameObject* bg_Store_Sprite = nullptr;
  bool deletePrefs = false;
  bool unlock_All_levels = false;
  GameObject* start_ = nullptr;  // scene field "start"
  GameObject* start_disable = nullptr;
  GameObject* loading = nullptr;
  GameObject* temploading = nullptr;
  Text* level_Number_Text = nullptr;
  GameObject* container_Slider = nullptr;
  GameObject* ad_life_dialogue = nullptr;
  GameObject* video_panel = nullptr;

  // Kept by the component.
  bool isEscape = false;
  bool isSound = true;
  bool isMusic = true;
  int level_number = 1;
  int level_unlocked = 1;
  int level_played = 0;
  bool anim_played = true;
  Animation* menu_ani = nullptr;
  Animation* store_ani = nullptr;
  Animation* quit_ani = nullptr;
  Animation* level_ani = nullptr;
  Animation* setting_ani = nullptr;

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  // Buttons.
  void play();
  void store_View();
  void storeToMenu();
  void select_level_dialogue();
  void levelToMenu();
  void setting();
  void backToMenu();
  void noButton();
  void yesButton();
  void more();
  void share();
  void RateUs();
  void Privacy();
  void sound();
  void music();
  void MenuSound_click(bool status);
  void MenuMusic_click(bool status);
  // "level1_Button" .. "levelN_Button", one per mission of the table: picks mission n.
  void level_Button(int n);
  void load_level();
  void watch_video();
  void close_videoPanel();
  void startLevel();

  // Steps called by name or shared.
  void click_sound();
  void anim_played_set();
  void play_click_anim();
  void delay_play();
  void storeToMenu_anim_play();
  void store_2_menu();
  void level_2_menu();
  void level_2_menu_activation();
  void back_2_menu();
  void back_2_menu_anim();
  void play_quit();
  void quit_reverse_anim();
  void play_click_anim_active();
  void show_QuitAds();
  void ShowAdmobRectangle();
  void HideAdmobIntertial();
  void activate_temploading();
  void deactivate_temploading();
  void activate_container_Slider();
  void activate_loading();
  void showFB_Intertial();
  void HideFbIntertial();
  // "level1" .. "levelN": loads mission n through the loader.
  void level(int n);
  void level_selection_pannel();
  void level_unlocked_refresh();

  // The entry price of mission 1..N (0 for none) from the mission table, and its line.
  static int missionPrice(int mission);
  static std::string missionPriceLine(int mission);  // "Level Price : 10000"

 private:
  void backKey();
  // Sets the toggle that holds `onIcon` to `on` without calling its handler.
  static void syncToggle(GameObject* onIcon, bool on);
  static void runBackwards(Animation* a, const char* clip);
  static void speedForward(Animation* a, const char* clip);
};

// Ads are on when the stored "AdStatus" is exactly "true".
bool adsOn();


}  // namespace gp
