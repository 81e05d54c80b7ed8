/*
 * Builds a world with its settings store, input, app, UI and optional audio, ads and physics, and
 * advances it by time steps. The world's services hold plain pointers to parts owned here, so
 * those parts must outlive its use of them. The store is made current for the whole process until
 * the run ends.
 */
#include "app/run_world.h"

#include "engine/core/resources.h"
#include "engine/settings/settings.h"
#include "engine/ui/ui.h"

namespace gp {

RunWorld::RunWorld(RunSetup setup)
    : store(setup.store ? std::move(setup.store) : SettingsStore::memory()), world(std::make_unique<World>()) {
  Settings::use(store.get());
  app.setOpensLinks(false);
  if (setup.apiLevel) app.setApiLevel(*setup.apiLevel);
  Services& s = world->services();
  s.input = &input;
  s.app = &app;
  s.ui = &ui;
  if (setup.audio) {
    audio = audio::AudioSystem::create(*setup.audio, assetDir());
    s.audio = audio.get();
  }
  // A ready-made layer wins over ad options; with neither, the service stays null.
  if (setup.adLayer)
    ads = std::move(setup.adLayer);
  else if (setup.ads)
    ads = std::make_unique<HeadlessAdLayer>(*setup.ads);
  s.ads = ads.get();
  s.gui = setup.gui ? setup.gui : setup.recordGui ? &gui : nullptr;
  if (setup.physics) physics = std::make_unique<PhysicsSystem>(*world);
}

RunWorld::~RunWorld() {
  if (world) {
    // Cleared first, while the services its objects may use still exist. Physics was built on the
    // world, so it goes before the world does.
    world->clear();
    world->services().ads = nullptr;
    world->services().gui = nullptr;
  }
  physics.reset();
  world.reset();
  // Reset only if this run's store is still current, so a store set later by someone else stays in
  // use.
  if (&Settings::current() == store.get()) Settings::use(nullptr);
}

void hideVideoOffers(World& world, const AdLayer& ads) {
  if (ads.options().videos) return;
  static constexpr std::string_view kVideoOffers[] = {"buy_Coins_From_View_add", "buy_life_From_View_add",
                                                      "unlock_video", "watch_video", "Bonus_health", "Bonus_fuel",
                                                      "skipLevel"};
  for (std::string_view name : kVideoOffers)
    if (Selectable* c = UiSystem::findControl(world, name)) c->gameObject().setActive(false);
}

void RunWorld::simulate(float dt) {
  if (ads) ads->update(dt);
  input.beginFrame(dt);
  ui.process(*world);
  world->step(dt);
  // Repeated after every step, since the step may have shown an offer again.
  if (ads) hideVideoOffers(*world, *ads);
}

void RunWorld::step(float dt) {
  simulate(dt);
  // Kept out of simulate(), which therefore advances the game without advancing the audio.
  if (audio) audio->update(dt);
}

}  // namespace gp
