#pragma once
// Small starters placed in scenes: adInitialize creates the primary ads and starts the video
// network when its scene loads; Ads shows the banner pair 1 s after its scene starts;
// GameControllerExample starts the push service and logs what it reports.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/services/push_service.h"

namespace gp {

class adInitialize : public Component {
  GP_COMPONENT(adInitialize, Component)
 public:
  void awake() override;
};

class Ads : public Component {
  GP_COMPONENT(Ads, Component)
 public:
  void start() override;
  void AdmobAds();
};

// GameControllerExample's class-wide field, one per world (World::state).
struct PushState {
  bool requiresUserPrivacyConsent = false;
};

class GameControllerExample : public Component {
  GP_COMPONENT(GameControllerExample, Component)
 public:
  // Class-wide, kept in the world.
  static bool& requiresUserPrivacyConsent(World& w) { return w.state<PushState>().requiresUserPrivacyConsent; }
  std::string appId;  // UUID; empty: assets/config/ads.json
  void start() override;
  void onDestroy() override;  // removes the observers start() added

  static void HandleNotificationReceived(const PushNotification& n);
  static void HandleNotificationOpened(const PushNotification& n);
  static void OnPermissionStateChange(const PushPermissionChange& c);
  static void OnSubscriptionStateChange(const PushSubscriptionChange& c);
  static void OnEmailSubscriptionStateChange(const PushEmailChange& c);

 private:
  PushService* push_ = nullptr;  // where start() added the observers
  std::weak_ptr<const int> pushAlive_;
};

}  // namespace gp
