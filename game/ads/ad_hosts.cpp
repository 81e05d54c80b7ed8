/*
 * Turns integer flags in Settings into calls on ads created by the world's AdLayer. Each host owns
 * at most one ad and destroys it before asking for another. Ad events can arrive after the host is
 * gone, so the callbacks that need it look it up again through an ObjectRef to its game object.
 * When no interstitial is ready, the request may go to AdsManager instead, chosen by two further
 * flags.
 */
#include "game/ads/ad_hosts.h"

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/world.h"
#include "engine/settings/settings.h"
#include "game/ads/ad_config.h"
#include "game/ads/ads_manager.h"
#include "game/progress/keys.h"

namespace gp {

GP_REGISTER(AdViewSceneBanner) {
  c.field("placementId", &AdViewSceneBanner::placementId);
  c.op("LoadBanner", &AdViewSceneBanner::LoadBanner);
  c.op("ChangePosition", &AdViewSceneBanner::ChangePosition);
}

GP_REGISTER(InterstitialAdScene) {
  c.field("placementId", &InterstitialAdScene::placementId);
  c.op("LoadInterstitial", &InterstitialAdScene::LoadInterstitial);
  c.op("ShowInterstitial", &InterstitialAdScene::ShowInterstitial);
}

namespace {
void lower(const char* key) {
  Settings::SetInt(key, 0);
  Settings::Save();
}
// Only the exact value 1 counts as a request; a stored 2 would be ignored.
bool raised(const char* key) { return Settings::GetInt(key) == 1; }
}  // namespace

// ---- banner ---------------------------------------------------------------------------------

void AdViewSceneBanner::awake() {
  // An id set on the component wins over the configured one.
  if (placementId.empty()) placementId = adConfig().secondaryBanner;
  // Emptied here and set to "banner" in onLoaded, so the key shows whether a banner has loaded
  // since this host woke.
  Settings::SetString(keys::bannertype, "");
  Settings::Save();
}

void AdViewSceneBanner::update() {
  if (raised(keys::LoadfbBanner)) {
    // Lowered before the load, so one request makes one attempt even if LoadBanner() returns early
    // because ads are removed or there is no layer.
    lower(keys::LoadfbBanner);
    LoadBanner();
    return;  // a destroy raised in the same frame waits for the next one
  }
  if (raised(keys::DestroyefbBanner)) {
    lower(keys::DestroyefbBanner);
    disposeBanner();
    logLine("AdViewTest was destroyed!");
  }
  // Layout change: place the banner again when the orientation turned.
  AdLayer* l = world().services().ads;
  // The seen size starts at 0 by 0, so the first real screen size passes this check. After that,
  // frames with an unchanged size stop here.
  if (!l || (l->screenWidth() == seenW_ && l->screenHeight() == seenH_)) return;
  seenW_ = l->screenWidth(), seenH_ = l->screenHeight();
  bool landscape = seenW_ >= seenH_;
  // Only a change of orientation places the banner again: 1280x720 to 1920x1080 stays landscape
  // and does nothing, while 720x1280 turns it. A square screen counts as landscape. With no banner
  // the stored orientation is left alone, since onLoaded sets it.
  if (adView && landscape != currentScreenOrientation) {
    place(currentAdViewPosition);
    currentScreenOrientation = landscape;
  }
}

void AdViewSceneBanner::onDestroy() { disposeBanner(); }

void AdViewSceneBanner::disposeBanner() {
  if (adView) adView->destroy();
  adView.reset();
}

// A nonzero Removeads or a missing layer returns before disposeBanner(), so a banner already up
// stays. Otherwise the old banner goes first and the position returns to Custom, where the
// ChangePosition() cycle begins.
void AdViewSceneBanner::LoadBanner() {
  guarded(this, "LoadBanner", [&] {
    if (Settings::GetInt(keys::Removeads) != 0) return;
    AdLayer* l = world().services().ads;
    if (!l) return;
    disposeBanner();
    adView = l->create(AdNetwork::Secondary, AdFormat::Banner, placementId);
    currentAdViewPosition = AdPosition::Custom;
    ObjectRef self(&gameObject());
    // Gives null once the game object or this component is gone, so an event that arrives late is
    // dropped instead of reaching a dead host.
    auto host = [self]() -> AdViewSceneBanner* {
      GameObject* g = self.get();
      return g ? g->get<AdViewSceneBanner>() : nullptr;
    };
    adView->onLoaded = [host] {
      AdViewSceneBanner* h = host();
      if (!h) return;
      AdLayer* layer = h->world().services().ads;
      h->currentScreenOrientation = layer && layer->screenWidth() >= layer->screenHeight();
      logLine("Banner loaded.");
      Settings::SetString(keys::bannertype, "banner");
      Settings::Save();
      // Shown "at (220, 0)": the display rule puts it 280 wide, centred, on the top edge.
      h->adView->setPosition(AdPosition::TopCentre);
      h->adView->show();
    };
    adView->onFailedToLoad = [](const std::string& e) { logLine("Banner failed to load with error: " + e); };
    adView->onImpression = [] { logLine("Banner logged impression."); };
    adView->onClicked = [] { logLine("Banner clicked."); };
    // Comes after the callbacks are set, so even an immediate answer finds them in place.
    adView->load();
  });
}

void AdViewSceneBanner::place(AdPosition p) {
  if (!adView) return;
  adView->setPosition(p, p == AdPosition::Custom ? 100.0f : 0.0f);
  adView->show();
}

// Cycles Custom, Top, Bottom and back to Custom, so the first call after a load moves the banner
// to Top. The position advances even with no banner, because place() then returns without doing
// anything.
void AdViewSceneBanner::ChangePosition() {
  switch (currentAdViewPosition) {
    case AdPosition::Custom: currentAdViewPosition = AdPosition::Top; break;
    case AdPosition::Top: currentAdViewPosition = AdPosition::Bottom; break;
    default: currentAdViewPosition = AdPosition::Custom; break;
  }
  place(currentAdViewPosition);
}

// ---- interstitial ---------------------------------------------------------------------------

void InterstitialAdScene::awake() {
  if (placementId.empty()) placementId = adConfig().secondaryInterstitial;
  LoadInterstitial();
  // Requests raised while no host ran are dropped: nothing is shown late.
  lower(keys::FB_Inter);
  lower(keys::admob_Vidnet);
  lower(keys::vidnet);
}

void InterstitialAdScene::update() {
  // The flag is lowered after the show, so an FB_Inter raised while ShowInterstitial() runs is
  // cleared along with this one.
  if (raised(keys::FB_Inter)) {
    ShowInterstitial();
    lower(keys::FB_Inter);
  }
  // Unlike the banner host, this one can handle both flags in one frame, and the destroy then also
  // takes the ad just shown or requested. No new ad is requested here; the next FB_Inter finds
  // none ready and starts a load.
  if (raised(keys::FB_InterDestroye)) {
    lower(keys::FB_InterDestroye);
    disposeInterstitial();
    logLine("InterstitialAdTest was destroyed!");
  }
}

void InterstitialAdScene::onDestroy() { disposeInterstitial(); }

void InterstitialAdScene::disposeInterstitial() {
  if (interstitialAd) interstitialAd->destroy();
  interstitialAd.reset();
  isLoaded = false;
}

void InterstitialAdScene::LoadInterstitial() {
  AdLayer* l = world().services().ads;
  if (!l) return;
  disposeInterstitial();  // one request alive at a time; the old one's late events are dropped
  interstitialAd = l->create(AdNetwork::Secondary, AdFormat::Interstitial, placementId);
  ObjectRef self(&gameObject());
  auto host = [self]() -> InterstitialAdScene* {
    GameObject* g = self.get();
    return g ? g->get<InterstitialAdScene>() : nullptr;
  };
  interstitialAd->onLoaded = [host] {
    logLine("Interstitial ad loaded.");
    if (auto* h = host()) h->isLoaded = true, h->didClose = false;
  };
  // No retry happens here. isLoaded stays false, so the next ShowInterstitial() requests a new ad
  // and may use a fallback.
  interstitialAd->onFailedToLoad = [](const std::string& e) {
    logLine("Interstitial ad failed to load with error: " + e);
  };
  interstitialAd->onImpression = [] { logLine("Interstitial ad logged impression."); };
  interstitialAd->onClicked = [] { logLine("Interstitial ad clicked."); };
  interstitialAd->onClosed = [host] {
    logLine("Interstitial ad did close.");
    InterstitialAdScene* h = host();
    if (!h) return;
    // Set before the reload, which destroys this ad, so that a screen-destroyed event caused by it
    // does not log an unclosed ad.
    h->didClose = true;
    // Disposing the object whose callback runs is safe: the layer releases it afterwards.
    h->LoadInterstitial();
    // This ad has answered the request, so its fallback flags are dropped; left raised, they could
    // start a fallback at a later failed show.
    lower(keys::admob_Vidnet);
    lower(keys::vidnet);
  };
  interstitialAd->onScreenDestroyed = [host] {
    InterstitialAdScene* h = host();
    if (h && !h->didClose) logLine("Interstitial activity destroyed without being closed first.");
  };
  interstitialAd->load();
}

// A successful show returns at once, and the next ad is requested when this one closes. Otherwise
// a fresh load starts for next time and at most one fallback runs now. With both flags raised,
// admob_Vidnet wins and vidnet stays raised. A chosen flag is lowered even when there is no
// AdsManager to act on it.
void InterstitialAdScene::ShowInterstitial() {
  if (isLoaded && interstitialAd && interstitialAd->show()) {
    isLoaded = false;
    return;
  }
  isLoaded = false;
  LoadInterstitial();
  AdsManager* m = AdsManager::Instance(world());
  if (raised(keys::admob_Vidnet)) {
    lower(keys::admob_Vidnet);
    if (m) m->Show_Admob_Intertial_Vidnet();
  } else if (raised(keys::vidnet)) {
    lower(keys::vidnet);
    if (m) m->Show_Vidnet_intertial();
  }
}

}  // namespace gp
