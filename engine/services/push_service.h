#pragma once
// The push-notification service: start-up calls, the received and opened handlers and three
// state observers. The house service has no servers: every call is recorded (and traced as
// {"event":"call","service":"push","operation":...}); deliver*() hands a notification or a
// state change to the registered handlers, as a real service's SDK would on the main loop.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gp {

struct PushNotification {
  std::string body;
  std::string displayType = "Notification";  // "Notification", "InAppAlert" or "None"
  std::optional<nlohmann::json> additionalData;
};
struct PushPermissionChange {
  std::string from = "NotDetermined", to = "Authorized";
};
struct PushSubscriptionChange {
  std::string userId;
  bool subscribed = false;
  std::string text() const;  // the change record's text
};
struct PushEmailChange {
  std::string fromUserId, fromAddress, toUserId, toAddress;
};

class PushService {
 public:
  // Start-up.
  void setLogLevel(const std::string& log, const std::string& visualAlert);
  void setRequiresUserPrivacyConsent(bool required);
  void startInit(const std::string& appId);
  void handleNotificationReceived(std::function<void(const PushNotification&)> fn);
  void handleNotificationOpened(std::function<void(const PushNotification&)> fn);
  void endInit();
  void setInFocusDisplaying(const std::string& option);  // "Notification", "InAppAlert", "None"
  void addPermissionObserver(std::function<void(const PushPermissionChange&)> fn);
  void addSubscriptionObserver(std::function<void(const PushSubscriptionChange&)> fn);
  void addEmailSubscriptionObserver(std::function<void(const PushEmailChange&)> fn);
  // The current permission and subscription state, as text.
  std::string getPermissionSubscriptionState();

  bool initialized() const { return initialized_; }
  const std::string& appId() const { return appId_; }
  const std::string& inFocusDisplaying() const { return inFocus_; }
  bool requiresUserPrivacyConsent() const { return consent_; }

  // Deliveries; nothing happens without a handler.
  void deliverReceived(const PushNotification& n);
  void deliverOpened(const PushNotification& n);
  void deliverPermission(const PushPermissionChange& c);
  void deliverSubscription(const PushSubscriptionChange& c);
  void deliverEmail(const PushEmailChange& c);

  // Recorded calls, "startInit <id>", "endInit", ...
  std::vector<std::string> calls;

 private:
  void record(const std::string& op, const std::string& value = {});
  std::function<void(const PushNotification&)> received_, opened_;
  std::vector<std::function<void(const PushPermissionChange&)>> permission_;
  std::vector<std::function<void(const PushSubscriptionChange&)>> subscription_;
  std::vector<std::function<void(const PushEmailChange&)>> email_;
  bool initialized_ = false, consent_ = false, subscribed_ = false;
  std::string appId_, inFocus_ = "InAppAlert", userId_;
};

}  // namespace gp
