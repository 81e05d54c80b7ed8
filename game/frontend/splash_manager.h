#pragma once
// The one scene loader. SplashManager runs a loading screen: on the splash screen it waits
// `delay_time` s and loads the menu; on a loading screen it starts the load of
// sliderMgr::levelIndex(world()) as soon as it is enabled, shows the progress, survives the scene change
// and removes itself once the new scene is in place. sliderMgr (on "SliderMgr") is the entry
// point every scene change goes through. Agreemrnt sits on the consent screen.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "game/common/frontend_state.h"
#include "engine/ui/ui.h"

namespace gp {

class SplashManager : public Component {
  GP_COMPONENT(SplashManager, Component)
 public:
  Slider* loadingSlider = nullptr;  // the progress bar on this object
  bool splash_scene = false;        // true on the splash screen: wait, then load
  int delay_time = 7;               // splash wait, seconds
  // A loading screen stays up this long (seconds) before its load starts, so the timed calls
  // of the scene it is about to replace (and its own) still run; 0 loads at once.
  float minimum_time = 0;

  void awake() override;
  void start() override;
  void update() override;

  void loading_delay();  // starts the loading sequence
  void set_false();      // clears the mission manager's isLevel_Continue
  void HideIntertial() {}
  void show_int() {}

  bool loadStarted() const { return started_; }
  // After a failed load: loads the menu through this loading screen.
  void back_to_menu();

 private:
  Routine LoadNextLevel();
  bool loadDone() const;
  bool loadFailed() const;
  void showFailure();
  // The bar: the wait before the load fills most of it, the load the rest, full when done.
  static constexpr float kWaitShare = 0.9f;
  float waitShare() const;
  float waited_ = 0;
  bool started_ = false;
  bool removed_ = false;
  int index_ = -1;  // the build index this screen is loading
};

class sliderMgr : public Component {
  GP_COMPONENT(sliderMgr, Component)
 public:
  // Class-wide, kept in the world (game/common/frontend_state.h): build index of the next load.
  static int& levelIndex(World& w) { return w.state<LoaderState>().levelIndex; }

  GameObject* loadingSlider = nullptr;     // the loading screen object
  std::vector<GameObject*> loading_images; // [0] blinks while loading

  void start() override;
  void onDisable() override;

  // The one way to change scene: a build index of the scene list (0 .. SceneManager::sceneCount()
  // - 1). Without a loading screen it loads directly.
  void enableSlider(int levelIndex);
  void change_images();
  // Ends the blinking with loading_images[0] shown (a failed load writes its message there).
  void stopBlinking();
  // Finds "SliderMgr" in `world` and asks it for `buildIndex`; logs when it is absent.
  static void load(World& world, int buildIndex);

 private:
  ObjectRef blinking_;  // loading_images[0], which goes with the loading screen
};

class Agreemrnt : public Component {
  GP_COMPONENT(Agreemrnt, Component)
 public:
  void awake() override;
  void startbtn() {}
  void admobIntertial() {}
  void hideAdmobIntertial() {}
};

// Finds "SliderMgr" in the current world and asks it for `buildIndex`; logs when it is absent.
bool loadSceneThroughLoader(World& world, int buildIndex);

}  // namespace gp
