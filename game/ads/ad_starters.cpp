/*
 * Ties scene loading to the ad manager and the push service. One component has the manager create
 * its ads in awake, another asks for the banners a second after start, and the third configures
 * push notifications and writes their events to the log. The ad work goes through
 * AdsManager::Instance, while the push service is reached through the world's ad layer.
 */
#include "game/ads/ad_starters.h"

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/world.h"
#include "engine/services/ad_layer.h"
#include "engine/settings/settings.h"
#include "game/ads/ad_config.h"
#include "game/ads/ads_manager.h"
#include "game/progress/keys.h"

namespace gp {

GP_REGISTER(adInitialize) {}
GP_REGISTER(Ads) { c.op("AdmobAds", &Ads::AdmobAds); }
GP_REGISTER(GameControllerExample) {
  c.field("appId", &GameControllerExample::appId);
}

void adInitialize::awake() {
  // Set outside the guarded block, so the clock runs at normal speed even when the scene has no
  // manager.
  world().setTimeScale(1);
  guarded(this, "adInitialize", [this] {
    AdsManager* m = AdsManager::Instance(world());
    if (!m) throw std::runtime_error("no AdsManager in the scene");
    m->Initialize_AdmobBanner();
    m->Initialize_AdmobInterstitial();
    m->Initialize_AdmobBannerMedium();
    m->Inilize_Vidnet();
  });
}

// The delayed call goes by name, so the string must match the op registered for Ads above.
void Ads::start() { invoke("AdmobAds", 1.0f); }

void Ads::AdmobAds() {
  // The stored value is text: "true" alone lets the banners through, and an unset key or "1" does
  // not. The first call below only raises a flag for the secondary host; the second unhides a
  // rectangle that must already have been created.
  if (Settings::GetString(keys::AdStatus) != "true") return;
  AdsManager* m = AdsManager::Instance(world());
  if (!m) return;
  m->Show_FBBanner();
  m->show_AdmobBannerMedium();
}

void GameControllerExample::start() {
  AdLayer* l = world().services().ads;
  if (!l) return;  // no push service in this run
  if (appId.empty()) appId = adConfig().pushApp;
  PushService& p = l->push();
  push_ = &p;
  // The weak token tells onDestroy whether the service still exists, which the raw pointer cannot.
  pushAlive_ = p.lifetime();
  p.setLogLevel("Verbose", "None");
  p.setRequiresUserPrivacyConsent(requiresUserPrivacyConsent(world()));
  p.startInit(appId);
  p.handleNotificationReceived(&GameControllerExample::HandleNotificationReceived);
  p.handleNotificationOpened(&GameControllerExample::HandleNotificationOpened);
  p.endInit();
  p.setInFocusDisplaying("Notification");
  // The observers are static functions, so this serves only as the tag by which removeObservers
  // finds them.
  p.addPermissionObserver(&GameControllerExample::OnPermissionStateChange, this);
  p.addSubscriptionObserver(&GameControllerExample::OnSubscriptionStateChange, this);
  p.addEmailSubscriptionObserver(&GameControllerExample::OnEmailSubscriptionStateChange, this);
  p.getPermissionSubscriptionState();
}

void GameControllerExample::onDestroy() {
  // push_ stays null when start found no ad layer, and an expired token means there is nothing
  // left to unsubscribe from.
  if (push_ && !pushAlive_.expired()) push_->removeObservers(this);
}

namespace {
std::string dataLine(const char* who, const PushNotification& n) {
  if (!n.additionalData) return std::string("[") + who + "] Additional Data == null";
  return std::string("[") + who + "] message " + n.body + ", additionalData: " + n.additionalData->dump();
}
}  // namespace

void GameControllerExample::HandleNotificationReceived(const PushNotification& n) {
  logLine("GameControllerExample:HandleNotificationReceived: " + n.body);
  logLine("displayType: " + n.displayType);
  logLine(dataLine("HandleNotificationReceived", n));
}

void GameControllerExample::HandleNotificationOpened(const PushNotification& n) {
  logLine("GameControllerExample:HandleNotificationOpened: " + n.body);
  logLine(dataLine("HandleNotificationOpened", n));
}

void GameControllerExample::OnPermissionStateChange(const PushPermissionChange& c) {
  logLine("PERMISSION stateChanges.from.status: " + c.from);
  logLine("PERMISSION stateChanges.to.status: " + c.to);
}

void GameControllerExample::OnSubscriptionStateChange(const PushSubscriptionChange& c) {
  logLine("SUBSCRIPTION stateChanges: " + c.text());
  logLine("SUBSCRIPTION stateChanges.to.userId: " + c.userId);
  logLine(std::string("SUBSCRIPTION stateChanges.to.subscribed: ") + (c.subscribed ? "True" : "False"));
}

void GameControllerExample::OnEmailSubscriptionStateChange(const PushEmailChange& c) {
  logLine("EMAIL stateChanges.from.status: " + c.fromUserId + ", " + c.fromAddress);
  logLine("EMAIL stateChanges.to.status: " + c.toUserId + ", " + c.toAddress);
}

}  // namespace gp
