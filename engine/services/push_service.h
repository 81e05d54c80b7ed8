#pragma once
// The push-notification service: start-up calls, the received and opened handlers and three
// state observers. The house service has no servers: every call is recorded (and traced as
// {"event":"call","service":"push","operation":...}); deliver*() hands a notification or a
// state change to the registered handlers, as a real service's SDK would on the main loop.
#include <functional>
#include <memory>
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
  // Observers are kept under their owner (the component that added them) until
  // removeObservers(owner): a scene's component takes its observers with it when it goes.
  void addPermissionObserver(std::function<void(const PushPermissionChange&)> fn, const void* owner = nullptr);
  void addSubscriptionObserver(std::function<void(const PushSubscriptionChange&)> fn, const void* owner = nullptr);
  void addEmailSubscriptionObserver(std::function<void(const PushEmailChange&)> fn, const void* owner = nullptr);
  void removeObservers(const void* owner);
  size_t observerCount() const;
  // Expires when the service goes: an owner that may outlive it checks before removing.
  std::weak_ptr<const int> lifetime() const { return alive_; }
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

  // Recorded calls, the newest kRecordedCalls: "startInit <id>", "endInit", ...
  std::vector<std::string> calls;

 private:
  void record(const std::string& op, const std::string& value = {});
  std::function<void(const PushNotification&)> received_, opened_;
  template <class Change>
  struct Observer {
    const void* owner;
    std::function<void(const Change&)> fn;
  };
  std::vector<Observer<PushPermissionChange>> permission_;
  std::vector<Observer<PushSubscriptionChange>> subscription_;
  std::vector<Observer<PushEmailChange>> email_;
  bool initialized_ = false, consent_ = false, subscribed_ = false;
  std::string appId_, inFocus_ = "InAppAlert", userId_;
  std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

}  // namespace gp
