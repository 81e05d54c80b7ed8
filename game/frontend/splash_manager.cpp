// The one scene loader, its entry point on "SliderMgr", and the consent screen's component.
#include "game/frontend/splash_manager.h"

#include <algorithm>

#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/settings/settings.h"
#include "game/common/mission_state.h"
#include "game/progress/keys.h"

namespace gp {

namespace {
// Writes only when the key is absent, so a stored choice survives. The value is the text "true"
// because Game_Manager::adsOn() compares against that string.
void ensureAdStatus() {
  if (!Settings::HasKey(keys::AdStatus)) Settings::SetString(keys::AdStatus, "true");
}
}  // namespace

// ---- SplashManager ----

GP_REGISTER(SplashManager) {
  // Optional because start() replaces it with a slider found on this object or below it.
  c.field("loadingSlider", &SplashManager::loadingSlider).optional();
  c.field("splash_scene", &SplashManager::splash_scene);
  c.field("delay_time", &SplashManager::delay_time);
  c.field("minimum_time", &SplashManager::minimum_time);
  c.op("loading_delay", &SplashManager::loading_delay);
  c.op("set_false", &SplashManager::set_false);
  c.op("HideIntertial", &SplashManager::HideIntertial);
  c.op("show_int", &SplashManager::show_int);
  c.op("back_to_menu", &SplashManager::back_to_menu);
}

void SplashManager::awake() { ensureAdStatus(); }

void SplashManager::start() {
  loadingSlider = get<Slider>();
  if (!loadingSlider) loadingSlider = gameObject().getInChildren<Slider>(true);
  // Only a root survives a scene change.
  if (gameObject().parent()) transform().setParent(nullptr, true);
  // LoadNextLevel() keeps polling while the old scene is replaced, so this object has to outlive
  // that scene.
  gameObject().dontDestroyOnLoad();
  // With a delay of 7 s the first call comes at 6.5 s and the load at 7 s. The return keeps the
  // loading-screen branch below from scheduling a second load.
  if (splash_scene) {
    invoke("HideIntertial", float(delay_time) - 0.5f);
    invoke("loading_delay", float(delay_time));
    return;
  }
  if (minimum_time > 0)
    invoke("loading_delay", minimum_time);
  else
    loading_delay();
  // Game_Manager::Continuewithdelay() sets the flag before it leaves a mission. Clearing it after
  // 0.9 s rather than here lets the menu's own code still read it as true until then.
  if (world().state<MissionState>().isLevel_Continue && world().scenes().currentName() == "Menu") {
    invoke("show_int", 1.0f);
    invoke("set_false", 0.9f);
  }
}

// started_ turns true only when the scene manager accepts the load, so a refused request can be
// repeated while an accepted one cannot be doubled.
void SplashManager::loading_delay() {
  if (started_) return;
  startRoutine(LoadNextLevel(), "LoadNextLevel");
}

// Comparing the recorded index with index_ keeps a failure left over from another load from being
// taken for this one.
bool SplashManager::loadFailed() const {
  const auto& failure = world().scenes().loadFailure();
  return started_ && !world().scenes().loading() && failure && failure->index == index_;
}

bool SplashManager::loadDone() const { return started_ && !world().scenes().loading() && !loadFailed(); }

Routine SplashManager::LoadNextLevel() {
  int index = sliderMgr::levelIndex(world());
  if (!world().scenes().loadSceneAsync(index)) {
    logLine("Loader: a scene load is already running; build index " + std::to_string(index) + " not started");
    co_return;
  }
  // Set only after the request was accepted, because update() polls the same state and would
  // otherwise take an idle scene manager for a finished load.
  started_ = true;
  index_ = index;
  for (;;) {
    if (loadFailed()) {
      showFailure();
      co_return;
    }
    if (loadDone()) {
      // The scene that was left may have been paused or slowed, and the new one must not inherit
      // that.
      world().setTimeScale(1);
      if (loadingSlider) loadingSlider->setValue(1);
      // update() may notice the finished load first. removed_ ensures that only one of the two
      // destroys the object.
      if (!removed_) gameObject().destroy();
      removed_ = true;
      co_return;
    }
    // After a wait the bar continues from 0.9, so a load progress of 0.5 shows 0.95. Without a
    // wait the share is 0 and the bar shows 0.5.
    if (loadingSlider) loadingSlider->setValue(waitShare() + (1 - waitShare()) * world().scenes().progress());
    co_await Wait(0.01);
  }
}

float SplashManager::waitShare() const {
  return (splash_scene ? float(delay_time) : minimum_time) > 0 ? kWaitShare : 0;
}

// Fills the bar during the wait: 3.5 s of a 7 s splash gives 0.9 × 0.5 = 0.45. The cap holds it at
// 0.9 until the load starts.
void SplashManager::update() {
  if (!started_ && !removed_ && loadingSlider) {
    const float wait = splash_scene ? float(delay_time) : minimum_time;
    waited_ += world().time().deltaTime;
    if (wait > 0) loadingSlider->setValue(kWaitShare * std::min(1.0f, waited_ / wait));
  }
  if (!removed_ && loadDone()) {
    if (loadingSlider) loadingSlider->setValue(1);  // the last frame it is drawn in: full
    removed_ = true;
    gameObject().destroy();
  }
}

// The loading screen stays up with what went wrong; from a mission (or the splash) the menu
// loads after 3 s. A menu that cannot load leaves the message (the app ends the run).
void SplashManager::showFailure() {
  // Timed calls stand still while game time is frozen, and the return to the menu below is one of
  // them.
  world().setTimeScale(1);
  if (GameObject* g = world().find("SliderMgr"); g && g->get<sliderMgr>()) g->get<sliderMgr>()->stopBlinking();
  // Build index 0 is the splash screen, 1 the menu, and missions start at 2, so index 5 is
  // reported as "Mission 4".
  std::string what = index_ >= 2 ? "Mission " + std::to_string(index_ - 1) : index_ == 1 ? "The menu" : "The splash screen";
  std::vector<Text*> texts = gameObject().getAllInChildren<Text>(true);
  if (!texts.empty()) {
    texts.back()->setText(what + " could not be loaded" + (index_ == 1 ? "" : ": back to the menu"));
    texts.back()->gameObject().setActive(true);
  }
  if (loadingSlider) loadingSlider->setValue(0);
  // A failed menu load is not tried again, since it would only lead back here every 3 s.
  if (index_ != 1) invoke("back_to_menu", 3.0f);
}

// started_ has to be cleared before loading_delay(), whose guard would otherwise return at once.
// The new target is written first because LoadNextLevel() reads it when it runs.
void SplashManager::back_to_menu() {
  sliderMgr::levelIndex(world()) = 1;
  started_ = false;
  loading_delay();
}

void SplashManager::set_false() { world().state<MissionState>().isLevel_Continue = false; }

// ---- sliderMgr ----

GP_REGISTER(sliderMgr) {
  c.field("loadingSlider", &sliderMgr::loadingSlider);
  c.field("loading_images", &sliderMgr::loading_images);
  c.op("enableSlider", &sliderMgr::enableSlider);
  c.op("change_images", &sliderMgr::change_images);
}

// The image changes state every 0.2 s, a full blink of 0.4 s, until stopBlinking() or onDisable()
// cancels the repeat.
void sliderMgr::start() {
  if (!loading_images.empty()) blinking_ = loading_images[0];
  invokeRepeating("change_images", 0.2f, 0.2f);
}

void sliderMgr::onDisable() { cancelInvoke(); }

void sliderMgr::enableSlider(int index) {
  if (index < 0 || index >= SceneManager::sceneCount()) {
    logLine("sliderMgr: build index " + std::to_string(index) + " is not a scene (0.." +
            std::to_string(SceneManager::sceneCount() - 1) + "); nothing loaded");
    return;
  }
  // Stored before the loading screen is switched on, because that screen takes its target from
  // here and not from an argument.
  levelIndex(world()) = index;
  if (!loadingSlider) {  // a scene without a loading screen still changes scene
    world().scenes().loadSceneAsync(index);
    return;
  }
  loadingSlider->setActive(true);
  // The component may be disabled in the scene even when its object becomes active, so both are
  // switched on.
  if (auto* splash = loadingSlider->get<SplashManager>()) splash->setEnabled(true);
}

void sliderMgr::change_images() {
  // Through the reference: the loading screen may be gone while this scene stays.
  if (GameObject* image = blinking_.get()) image->setActive(!image->activeSelf());
}

void sliderMgr::stopBlinking() {
  cancelInvoke("change_images");
  if (GameObject* image = blinking_.get()) image->setActive(true);
}

void sliderMgr::load(World& world, int buildIndex) { loadSceneThroughLoader(world, buildIndex); }

// True means only that a sliderMgr was found and asked. enableSlider() may still refuse an index
// outside the scene list, which it reports in the log.
bool loadSceneThroughLoader(World& world, int buildIndex) {
  GameObject* g = world.find("SliderMgr");
  sliderMgr* s = g ? g->get<sliderMgr>() : nullptr;
  if (!s) {
    logLine("No \"SliderMgr\" with a sliderMgr in this scene; build index " + std::to_string(buildIndex) +
            " not loaded");
    return false;
  }
  s->enableSlider(buildIndex);
  return true;
}

// ---- Agreemrnt ----

GP_REGISTER(Agreemrnt) {
  c.op("startbtn", &Agreemrnt::startbtn);
  c.op("admobIntertial", &Agreemrnt::admobIntertial);
  c.op("hideAdmobIntertial", &Agreemrnt::hideAdmobIntertial);
}

void Agreemrnt::awake() { ensureAdStatus(); }

}  // namespace gp
