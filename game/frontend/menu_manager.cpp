// The menu scene's controller: panels, back key, mission selection, toggles, links, ad moments.
#include "game/frontend/menu_manager.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/services/app_services.h"
#include "engine/settings/settings.h"
#include "game/ads/ads_manager.h"
#include "game/common/links.h"
#include "game/common/mission_state.h"
#include "game/common/store_state.h"
#include "game/frontend/audio_settings.h"
#include "game/frontend/options_menu.h"
#include "game/frontend/play_sound.h"
#include "game/frontend/splash_manager.h"
#include "game/progress/keys.h"
#include "game/progress/mission_table.h"

namespace gp {


// The op names are also what invoke() is given as text throughout this class, so renaming one here
// means changing those strings too. The field "start" maps to start_ because start is already a
// method.
GP_REGISTER(Menu_Manager) {
  c.field("static_plane", &Menu_Manager::static_plane);
  c.field("menu", &Menu_Manager::menu);
  c.field("quitDialogue", &Menu_Manager::quitDialogue);
  c.field("levelsDialogue", &Menu_Manager::levelsDialogue);
  c.field("levels_buttons", &Menu_Manager::levels_buttons);
  c.field("levels_disable_buttons", &Menu_Manager::levels_disable_buttons);
  c.field("missions_Text", &Menu_Manager::missions_Text);
  c.field("settingDialogue", &Menu_Manager::settingDialogue);
  c.field("soundOn", &Menu_Manager::soundOn);
  c.field("soundOff", &Menu_Manager::soundOff);
  c.field("musicOn", &Menu_Manager::musicOn);
  c.field("musicOff", &Menu_Manager::musicOff);
  c.field("store_obj", &Menu_Manager::store_obj);
  c.field("bg_Menu_Sprite", &Menu_Manager::bg_Menu_Sprite);
  c.field("bg_Store_Sprite", &Menu_Manager::bg_Store_Sprite);
  c.field("deletePrefs", &Menu_Manager::deletePrefs);
  c.field("unlock_All_levels", &Menu_Manager::unlock_All_levels);
  c.field("start", &Menu_Manager::start_);
  c.field("start_disable", &Menu_Manager::start_disable);
  c.field("loading", &Menu_Manager::loading);
  c.field("temploading", &Menu_Manager::temploading);
  c.field("level_Number_Text", &Menu_Manager::level_Number_Text);
  c.field("container_Slider", &Menu_Manager::container_Slider);
  c.field("ad_life_dialogue", &Menu_Manager::ad_life_dialogue);
  c.field("video_panel", &Menu_Manager::video_panel);
  c.field("level_played", &Menu_Manager::level_played);
  c.op("play", &Menu_Manager::play);
  c.op("store_View", &Menu_Manager::store_View);
  c.op("storeToMenu", &Menu_Manager::storeToMenu);
  c.op("select_level_dialogue", &Menu_Manager::select_level_dialogue);
  c.op("levelToMenu", &Menu_Manager::levelToMenu);
  c.op("setting", &Menu_Manager::setting);
  c.op("backToMenu", &Menu_Manager::backToMenu);
  c.op("noButton", &Menu_Manager::noButton);
  c.op("yesButton", &Menu_Manager::yesButton);
  c.op("more", &Menu_Manager::more);
  c.op("share", &Menu_Manager::share);
  c.op("RateUs", &Menu_Manager::RateUs);
  c.op("Privacy", &Menu_Manager::Privacy);
  c.op("sound", &Menu_Manager::sound);
  c.op("music", &Menu_Manager::music);
  c.op("MenuSound_click", &Menu_Manager::MenuSound_click);
  c.op("MenuMusic_click", &Menu_Manager::MenuMusic_click);
  c.op("load_level", &Menu_Manager::load_level);
  c.op("watch_video", &Menu_Manager::watch_video);
  c.op("close_videoPanel", &Menu_Manager::close_videoPanel);
  c.op("startLevel", &Menu_Manager::startLevel);
  c.op("click_sound", &Menu_Manager::click_sound);
  c.op("anim_played_set", &Menu_Manager::anim_played_set);
  c.op("play_click_anim", &Menu_Manager::play_click_anim);
  c.op("delay_play", &Menu_Manager::delay_play);
  c.op("storeToMenu_anim_play", &Menu_Manager::storeToMenu_anim_play);
  c.op("store_2_menu", &Menu_Manager::store_2_menu);
  c.op("level_2_menu", &Menu_Manager::level_2_menu);
  c.op("level_2_menu_activation", &Menu_Manager::level_2_menu_activation);
  c.op("back_2_menu", &Menu_Manager::back_2_menu);
  c.op("back_2_menu_anim", &Menu_Manager::back_2_menu_anim);
  c.op("play_quit", &Menu_Manager::play_quit);
  c.op("quit_reverse_anim", &Menu_Manager::quit_reverse_anim);
  c.op("play_click_anim_active", &Menu_Manager::play_click_anim_active);
  c.op("show_QuitAds", &Menu_Manager::show_QuitAds);
  c.op("ShowAdmobRectangle", &Menu_Manager::ShowAdmobRectangle);
  c.op("HideAdmobIntertial", &Menu_Manager::HideAdmobIntertial);
  c.op("activate_temploading", &Menu_Manager::activate_temploading);
  c.op("deactivate_temploading", &Menu_Manager::deactivate_temploading);
  c.op("activate_container_Slider", &Menu_Manager::activate_container_Slider);
  c.op("activate_loading", &Menu_Manager::activate_loading);
  c.op("showFB_Intertial", &Menu_Manager::showFB_Intertial);
  c.op("HideFbIntertial", &Menu_Manager::HideFbIntertial);
  // One pair per mission of the table: its button and its load.
  for (int n = 1; n <= MissionTable::get().count(); ++n) {
    // n is captured by value, so every op keeps its own mission number. load_level builds the same
    // name to start a mission: for mission 3 it invokes "level3".
    c.op("level" + std::to_string(n) + "_Button", [n](Menu_Manager& m) { m.level_Button(n); });
    c.op("level" + std::to_string(n), [n](Menu_Manager& m) { m.level(n); });
  }
  c.op("level_selection_pannel", &Menu_Manager::level_selection_pannel);
  c.op("level_unlocked_refresh", &Menu_Manager::level_unlocked_refresh);
}

// Only the exact text "true" turns ads on; awake stores it when the key is absent.
bool adsOn() { return Settings::GetString(keys::AdStatus) == "true"; }

namespace {
void showObject(GameObject* g, bool on) {
  if (g) g->setActive(on);
}
// visible also needs every parent to be active, while active reads only the object's own switch.
// backKey uses the first for panels and the second for overlays.
bool visible(GameObject* g) { return g && g->activeInHierarchy(); }
bool active(GameObject* g) { return g && g->activeSelf(); }
Animation* animOf(GameObject* g) { return g ? g->get<Animation>() : nullptr; }

// Calls the ad manager when ads are on and it exists; a failure is logged, never thrown.
template <class Fn>
void ads(const Component* self, const char* what, Fn fn) {
  AdsManager* m = adsOn() ? AdsManager::Instance(self->world()) : nullptr;
  if (!m) return;
  guarded(self, what, [&] { fn(*m); });
}
// The store's operations the menu asks for, by name: the store builds on the menu, not the
// other way round. Nothing when the scene has no store.
void askStore(World& w, const char* op) {
  if (Component* store = w.state<StoreState>().instance) store->call(op);
}
}  // namespace

// A mission outside the table costs 0, so callers that must tell it from a free one check the
// table themselves, as load_level does.
int Menu_Manager::missionPrice(int mission) {
  const MissionEntry* m = MissionTable::get().mission(mission);
  return m ? m->price : 0;
}
std::string Menu_Manager::missionPriceLine(int mission) {
  return "Level Price : " + std::to_string(missionPrice(mission));
}

// ---- load, start, frames ----

void Menu_Manager::awake() {
  // Defaults are written only for absent keys, so a returning player's progress survives. This has
  // to come before level_unlocked_refresh, which returns at once when level_Unlocked is not
  // stored.
  if (!Settings::HasKey(keys::AdStatus)) Settings::SetString(keys::AdStatus, "true");
  if (!Settings::HasKey(keys::level_Unlocked)) Settings::SetInt(keys::level_Unlocked, 1);
  // Overrides stored progress: with the field set, every mission of the table is opened at each
  // load, and the stored value stays that way afterwards.
  if (unlock_All_levels) Settings::SetInt(keys::level_Unlocked, MissionTable::get().count());
  // The field's own value only seeds the store the first time; from then on the stored number
  // replaces it.
  if (!Settings::HasKey(keys::level_played)) Settings::SetInt(keys::level_played, level_played);
  level_played = Settings::GetInt(keys::level_played);
  level_unlocked_refresh();
  // At the load, not at the start: PLAY can be pressed in the frame before the scene starts.
  isPlay(world()) = false;
  is_videoForlevel(world()) = false;
  menu_ani = animOf(menu);
  store_ani = animOf(store_obj);
  quit_ani = animOf(quitDialogue);
  level_ani = animOf(levelsDialogue);
  setting_ani = animOf(settingDialogue);
}

void Menu_Manager::start() {
  shared(world()).instance = this;
  world().setTimeScale(1);
  level_number = 1;
  isEscape = false;
  // A value other than 0 or 1 matches neither branch and leaves both icons as the scene has them.
  if (MyAudioSettings::background(world()) == 1) {
    showObject(musicOn, true);
    showObject(musicOff, false);
  } else if (MyAudioSettings::background(world()) == 0) {
    showObject(musicOn, false);
    showObject(musicOff, true);
  }
  if (MyAudioSettings::soundEffects(world()) == 1) {
    showObject(soundOn, true);
    showObject(soundOff, false);
  } else if (MyAudioSettings::soundEffects(world()) == 0) {
    showObject(soundOn, false);
    showObject(soundOff, true);
  }
  // The toggles start as the switches are, without calling their handlers: a first tap then
  // turns an off switch on instead of storing off again.
  syncToggle(musicOn, MyAudioSettings::background(world()) == 1);
  syncToggle(soundOn, MyAudioSettings::soundEffects(world()) == 1);
  // When a mission asked to continue, the menu is skipped and the store opens directly, in the
  // state play() would lead to but without its clips and interstitial.
  bool continuing = world().state<MissionState>().isLevel_Continue;
  if (continuing) {
    showObject(menu, false);
    showObject(store_obj, true);
    isPlay(world()) = true;
    showObject(static_plane, false);
    askStore(world(), "plane_price_refresh");
    invoke("activate_container_Slider", 1.01f);
  } else {
    level_selection_pannel();
  }
  // Runs after both branches, so the slider is hidden first even when continuing; the call delayed
  // by 1.01 s then brings it up.
  showObject(container_Slider, false);
  appServices(*this).preventScreenSleep(true);
  ads(this, "menu start", [](AdsManager& a) {
    a.Hide_AdmobInterstitial();
    a.hide_AdmobBannerMedium();
    a.Initialize_AdmobInterstitial();  // loaded again for the one Play shows
  });
  // The medium banner belongs to the plain menu, so it is not requested when the store was opened
  // directly or the ad_life_dialogue covers the menu.
  if (!continuing && !active(ad_life_dialogue)) invoke("ShowAdmobRectangle", 1.0f);
}

void Menu_Manager::update() {
  // Checked every frame, so while the stored flag is 1 the menu is hidden again even if a panel
  // swap has just shown it.
  if (Settings::GetInt(keys::isLevelSelectionEnable) == 1) showObject(menu, false);
  // Repeats every frame while the field is set, so the defaults awake stored and anything saved
  // since are wiped as well.
  if (deletePrefs) Settings::DeleteAll();
  // anim_played gates the key: it is false while a panel change runs. A press in that time is
  // dropped, not kept for later, and an open options menu keeps the key from this class.
  if (Input(*this).backKeyDown() && anim_played && !Options_Menu::openIn(world())) backKey();
}

void Menu_Manager::onDestroy() {
  // Clears the shared pointer only if it is still this menu's, so a newer menu that has already
  // registered is not lost.
  if (shared(world()).instance == this) shared(world()).instance = nullptr;
}

// isEscape means the quit dialogue is up or on its way. From the menu, the first press sets it and
// opens the dialogue a second later; the next press finds it set and closes the dialogue through
// play_quit. Presses that close some other panel flip it back to false, or the following press
// would be taken for closing the quit dialogue.
void Menu_Manager::backKey() {
  bool wasEscape = isEscape;
  anim_played = false;
  isEscape = !isEscape;
  if (wasEscape) {
    play_quit();
  } else {
    // Either overlay blocks the menu, levels and store branches, so a press closes what lies on
    // top and leaves the panel below it in place.
    bool overlay = active(ad_life_dialogue) || active(temploading);
    if (visible(menu) && !overlay) {
      showObject(ad_life_dialogue, false);
      runBackwards(menu_ani, "menu_anim");
      invoke("play_click_anim_active", 1.0f);
    } else if (visible(levelsDialogue) && !overlay) {
      // Undoes the flip above, since this press does not open the quit dialogue.
      isEscape = !isEscape;
      // The video panel lies over the mission list, so it goes first; a further press then leaves
      // the list.
      if (active(video_panel)) {
        close_videoPanel();
      } else {
        level_2_menu();
        showObject(ad_life_dialogue, false);
      }
    } else if (visible(store_obj) && !overlay) {
      isEscape = !isEscape;
      storeToMenu_anim_play();
      showObject(ad_life_dialogue, false);
    } else if (visible(settingDialogue)) {
      isEscape = !isEscape;
      back_2_menu();
    } else if (active(temploading)) {
      isEscape = !isEscape;
      showObject(temploading, false);
    }
    // Closes the overlay that held off the branches above. With the mission list behind it, the
    // list stays open and isEscape returns to false.
    if (active(ad_life_dialogue)) {
      isEscape = !isEscape;
      showObject(ad_life_dialogue, false);
    }
  }
  // Two seconds outlast the one-second delay of the panel swaps, so a second press cannot start
  // another swap in the middle of one.
  invoke("anim_played_set", 2.0f);
}

// ---- clips ----

void Menu_Manager::runBackwards(Animation* a, const char* clip) {
  // Without the clip nothing plays, but callers still schedule the second half of their swap, so
  // the panels change even when there is no animation.
  if (!a || !a->has(clip)) return;
  a->play(clip);
  if (AnimState* s = a->state(clip)) {
    // Starting at the end is what makes the reversed clip visible: at speed -1 from time 0 there
    // would be nothing left to run. The speed stays -1 until speedForward, so each swap calls that
    // in its second half.
    s->speed = -1;
    s->time = s->length;
  }
}

// Resets the speed only and starts nothing.
void Menu_Manager::speedForward(Animation* a, const char* clip) {
  if (!a) return;
  if (AnimState* s = a->state(clip)) s->speed = 1;
}

// ---- buttons ----

void Menu_Manager::click_sound() {
  guarded(this, "click_sound", [this] { PlaySound::click(world()); });
}

void Menu_Manager::anim_played_set() { anim_played = true; }

// The delays form one timeline: the temploading cover and interstitial at 0.5 s, the swap from
// menu to store and the slider at 1 s, the ads hidden at 2.9 s, the cover removed at 3 s, and the
// back key accepted again at 4 s. The ads have to go before the cover does, so keep that order
// when changing a number.
void Menu_Manager::play() {
  click_sound();
  isPlay(world()) = true;
  anim_played = false;
  invoke("anim_played_set", 4.0f);
  showObject(static_plane, false);
  askStore(world(), "plane_price_refresh");
  play_click_anim();
  invoke("activate_container_Slider", 1.0f);
  invoke("activate_temploading", 0.5f);
  invoke("HideAdmobIntertial", 2.9f);
  invoke("deactivate_temploading", 3.0f);
}

void Menu_Manager::store_View() {
  click_sound();
  isPlay(world()) = true;
  anim_played = false;
  invoke("anim_played_set", 2.0f);
  play_click_anim();
  showObject(bg_Store_Sprite, true);
  showObject(bg_Menu_Sprite, false);
  askStore(world(), "plane_price_refresh");
  // Comes after the swap to the store, which delay_play makes at 1 s.
  invoke("activate_container_Slider", 2.01f);
}

void Menu_Manager::storeToMenu() {
  click_sound();
  // Only the panels wait for the clip: the store closes a second later, while the backgrounds, the
  // plane and isPlay change at once.
  storeToMenu_anim_play();
  showObject(bg_Store_Sprite, false);
  showObject(bg_Menu_Sprite, true);
  showObject(static_plane, true);
  askStore(world(), "enable_plane_OnBack");
  isPlay(world()) = false;
  ads(this, "show_AdmobBannerMedium", [](AdsManager& a) { a.show_AdmobBannerMedium(); });
}

void Menu_Manager::select_level_dialogue() {
  guarded(this, "select_level_dialogue", [&] {
    click_sound();
    showObject(store_obj, false);
    showObject(levelsDialogue, true);
    askStore(world(), "active_plane_acessaries");
  });
}

void Menu_Manager::levelToMenu() {
  click_sound();
  isEscape = false;
  // Leads to the store and not to the menu: level_2_menu_activation shows store_obj.
  level_2_menu();
  showObject(static_plane, true);
  isPlay(world()) = false;
  ads(this, "hide_AdmobBannerMedium", [](AdsManager& a) { a.hide_AdmobBannerMedium(); });
}

void Menu_Manager::setting() {
  click_sound();
  showObject(menu, false);
  showObject(settingDialogue, true);
}

void Menu_Manager::backToMenu() {
  click_sound();
  isEscape = false;
  back_2_menu();
  showObject(static_plane, true);
  isPlay(world()) = false;
}

void Menu_Manager::noButton() {
  click_sound();
  // Without this the next back press on the menu would be read as closing the quit dialogue
  // instead of opening it.
  isEscape = false;
  play_quit();
}

void Menu_Manager::yesButton() {
  guarded(this, "yesButton", [&] {
    click_sound();
    // Flushed before quitting, while the app is still running to send what is queued.
    appServices(*this).analyticsFlush();
    appServices(*this).quit();
  });
}

void Menu_Manager::more() {
  guarded(this, "more", [&] {
    click_sound();
    appServices(*this).openURL(links::developerPage());
  });
}

void Menu_Manager::share() {
  guarded(this, "share", [&] {
    click_sound();
    SocialNetworks::ShareURL(*this, appServices(*this).productName(), links::storeDetails(appServices(*this).identifier()));
  });
}

void Menu_Manager::RateUs() {
  guarded(this, "RateUs", [&] {
    click_sound();
    // Asks the manager directly and not through ads(), so rating works with ads switched off; the
    // store page is the way out when there is no manager.
    if (AdsManager::Instance(world()))
      AdsManager::Instance(world())->RateUS();
    else
      appServices(*this).openURL(links::storeDetails(appServices(*this).identifier()));
  });
}

void Menu_Manager::Privacy() {
  guarded(this, "Privacy", [&] {
    if (AdsManager::Instance(world()))
      AdsManager::Instance(world())->PrivicyPolicy();
    else
      appServices(*this).openURL(links::privacyPage());
  });
}

void Menu_Manager::syncToggle(GameObject* onIcon, bool on) {
  // The Toggle is looked up on the icon's parent, so moving the icon elsewhere in the scene makes
  // this do nothing.
  GameObject* holder = onIcon ? onIcon->parent() : nullptr;
  if (Toggle* t = holder ? holder->get<Toggle>() : nullptr) t->setIsOn(on, false);
}

// Flips the icons and isSound only; the stored switch is changed by MenuSound_click.
void Menu_Manager::sound() {
  bool was = isSound;
  isSound = !isSound;
  showObject(soundOff, was);
  showObject(soundOn, !was);
}

void Menu_Manager::music() {
  bool was = isMusic;
  isMusic = !isMusic;
  showObject(musicOff, was);
  showObject(musicOn, !was);
}

void Menu_Manager::MenuSound_click(bool status) {
  showObject(soundOn, status);
  showObject(soundOff, !status);
  // Set to the opposite first because the toggle stores 1 minus the current value: for status
  // true, 0 goes in and 1 is stored and returned. The result therefore follows status, whatever
  // the switch held before.
  MyAudioSettings::soundEffects(world()) = status ? 0 : 1;
  MyAudioSettings::soundEffects(world()) = MyAudioSettings::ToggleSaveSoundEffectsSettings(world());
  // Told last, when the switch already holds its new value.
  if (PlaySound::instance(world())) {
    PlaySound::instance(world())->PlaneSoundCheck();
    PlaySound::instance(world())->flySoundCheck();
  }
}

void Menu_Manager::MenuMusic_click(bool status) {
  showObject(musicOn, status);
  showObject(musicOff, !status);
  // The same inversion as for the effects: status false puts 1 in, so 0 is stored and returned.
  MyAudioSettings::background(world()) = status ? 0 : 1;
  MyAudioSettings::background(world()) = MyAudioSettings::ToggleSaveBackgroundSoundSettings(world());
  if (PlaySound::instance(world())) PlaySound::instance(world())->BgMusicCheck();
}

// ---- mission selection ----

void Menu_Manager::level_unlocked_refresh() {
  if (!Settings::HasKey(keys::level_Unlocked)) return;
  level_unlocked = Settings::GetInt(keys::level_Unlocked);
  // Drawn as if clamped to 1..N + 1 (N missions): a damaged stored value never indexes outside
  // the buttons.
  const int missions = MissionTable::get().count();
  // With 5 missions, a stored 9 is drawn as 6 and a stored -3 as 1. N + 1 is allowed, and the
  // std::min below then opens all N. level_unlocked itself keeps the raw value, which level_Button
  // compares.
  int drawn = std::clamp(level_unlocked, 1, missions + 1);
  for (int i = 0; i < std::min(drawn, missions) && i < int(levels_disable_buttons.size()); ++i)
    showObject(levels_disable_buttons[i], false);
  // Child 0 of an open mission's button is shown again: a mission opened while the menu runs
  // (the unlock video) gets back what its lock hid.
  for (int i = 0; i < missions && i < int(levels_buttons.size()); ++i)
    if (levels_buttons[i] && !levels_buttons[i]->children().empty()) levels_buttons[i]->children()[0]->setActive(i < drawn);
  if (level_Number_Text) level_Number_Text->setText("1");
}

void Menu_Manager::level_selection_pannel() {
  if (!MissionTable::get().mission(level_number)) return;
  // The price shows only for the first mission not yet played: with level_played 2, mission 3
  // shows its price while missions 2 and 4 show an empty line.
  if (missions_Text) missions_Text->setText(level_played == level_number - 1 ? missionPriceLine(level_number) : "");
}

void Menu_Manager::level_Button(int n) {
  // Set before level_selection_pannel, which reads it for the price line. A locked mission is
  // selected too, but its start button is swapped for the disabled one.
  level_number = n;
  if (level_Number_Text) level_Number_Text->setText(std::to_string(n));
  level_selection_pannel();
  if (level_unlocked >= n) {
    showObject(start_, true);
    showObject(start_disable, false);
  } else if (n >= 2) {
    showObject(start_, false);
    showObject(start_disable, true);
  }
  click_sound();
}

void Menu_Manager::load_level() {
  int n = level_number;
  if (!MissionTable::get().mission(n)) {
    click_sound();
    return;
  }
  // Only the next new mission needs the funds: with level_played 2 and a price of 500, mission 3
  // is refused at 400, while replaying mission 1 or 2 skips the check. Nothing is deducted here.
  if (level_played == n - 1 && Settings::GetInt(keys::health_Index) < missionPrice(n)) {
    showObject(ad_life_dialogue, true);
    ads(this, "hide_AdmobBannerMedium", [](AdsManager& a) { a.hide_AdmobBannerMedium(); });
    click_sound();
    return;
  }
  // The loading panel goes up before the mission's op is invoked, so it covers the scene change.
  activate_loading();
  invoke("HideFbIntertial", 1.9f);
  invoke("level" + std::to_string(n), 0.0f);
  click_sound();
}

void Menu_Manager::level(int n) {
  const MissionEntry* m = MissionTable::get().mission(n);
  // The table maps the mission to its scene, so mission number and build index need not match. An
  // unknown mission loads nothing.
  if (m) guarded(this, "level", [&] { loadSceneThroughLoader(world(), m->buildIndex); });
}

void Menu_Manager::watch_video() {
  guarded(this, "watch_video", [&] {
    // Raised before the video is requested, so the reward is taken for a mission. In this class
    // only close_videoPanel and the next awake lower it again.
    is_videoForlevel(world()) = true;
    world().state<StoreState>().coin_reward = false;  // a "+ CASH" left pending must not turn this into cash
    if (adsOn() && AdsManager::Instance(world())) AdsManager::Instance(world())->Rewarded_Vidnet();
  });
}

void Menu_Manager::close_videoPanel() {
  is_videoForlevel(world()) = false;
  showObject(video_panel, false);
}

void Menu_Manager::startLevel() {
  // Loads build index 1 whatever level_number is; the chosen mission goes through load_level.
  guarded(this, "startLevel", [&] { loadSceneThroughLoader(world(), 1); });
}

// ---- panel swaps ----

void Menu_Manager::play_click_anim() {
  // The second gives the reversed clip time to run before delay_play hides the menu it plays on.
  invoke("delay_play", 1.0f);
  runBackwards(menu_ani, "menu_anim");
}

void Menu_Manager::delay_play() {
  showObject(menu, false);
  showObject(store_obj, true);
  // Undoes the reversal, so the clip runs forward the next time the menu plays it.
  speedForward(menu_ani, "menu_anim");
}

void Menu_Manager::storeToMenu_anim_play() {
  invoke("store_2_menu", 1.0f);
  runBackwards(store_ani, "store_anim");
}

void Menu_Manager::store_2_menu() {
  showObject(store_obj, false);
  showObject(menu, true);
  speedForward(store_ani, "store_anim");
}

void Menu_Manager::level_2_menu() {
  runBackwards(level_ani, "levels_anim");
  invoke("level_2_menu_activation", 1.0f);
}

// Second half of level_2_menu, run a second later: the mission list gives way to the store it was
// opened from.
void Menu_Manager::level_2_menu_activation() {
  showObject(levelsDialogue, false);
  showObject(store_obj, true);
  speedForward(level_ani, "levels_anim");
}

void Menu_Manager::back_2_menu() {
  runBackwards(setting_ani, "setting_anim 1");
  invoke("back_2_menu_anim", 1.0f);
}

// Second half of back_2_menu. It hides the mission list as well as the settings, so the menu comes
// up without either of them.
void Menu_Manager::back_2_menu_anim() {
  showObject(menu, true);
  showObject(levelsDialogue, false);
  showObject(settingDialogue, false);
  speedForward(setting_ani, "setting_anim 1");
}

// Closes the quit dialogue and does not leave the app; quitting is yesButton's work.
void Menu_Manager::play_quit() {
  runBackwards(quit_ani, "quit_anim");
  invoke("quit_reverse_anim", 1.0f);
}

void Menu_Manager::quit_reverse_anim() {
  showObject(quitDialogue, false);
  showObject(menu, true);
  speedForward(quit_ani, "quit_anim");
}

// Second half of the back key's step from the menu, a second after its clip began to run
// backwards. The ad call waits another 0.8 s, until the dialogue is up.
void Menu_Manager::play_click_anim_active() {
  showObject(quitDialogue, true);
  showObject(menu, false);
  speedForward(menu_ani, "menu_anim");
  invoke("show_QuitAds", 0.8f);
}

// ---- ad moments ----

void Menu_Manager::show_QuitAds() {
  ads(this, "show_QuitAds", [](AdsManager& a) { a.PauseAndExit(); });
}
void Menu_Manager::ShowAdmobRectangle() {
  ads(this, "ShowAdmobRectangle", [](AdsManager& a) { a.show_AdmobBannerMedium(); });
}
void Menu_Manager::HideAdmobIntertial() {
  // Both calls share one guard, so if the first fails the second is skipped.
  ads(this, "HideAdmobIntertial", [](AdsManager& a) {
    a.Hide_AdmobInterstitial();
    a.hide_AdmobBannerMedium();
  });
}
void Menu_Manager::activate_temploading() {
  // Shown whether or not ads are on, so play() keeps the same timing either way; only the
  // interstitial depends on the switch.
  showObject(temploading, true);
  ads(this, "Show_AdmobInterstitial", [](AdsManager& a) { a.Show_AdmobInterstitial(); });
}
void Menu_Manager::deactivate_temploading() { showObject(temploading, false); }
void Menu_Manager::activate_container_Slider() { showObject(container_Slider, true); }
void Menu_Manager::activate_loading() {
  showObject(loading, true);
  // The panel is shown first and the ad requested 0.1 s later, so the ad appears over the loading
  // panel and not over the mission list.
  invoke("showFB_Intertial", 0.1f);
}
void Menu_Manager::showFB_Intertial() {
  ads(this, "showFB_Intertial", [](AdsManager& a) { a.Show_FBIntertial(); });
}
void Menu_Manager::HideFbIntertial() {
  ads(this, "HideFbIntertial", [](AdsManager& a) { a.Hide_FBIntertial(); });
}

}  // namespace gp
