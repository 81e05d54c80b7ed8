// The house push service: records its start-up and hands deliveries to the handlers.
#include "engine/services/push_service.h"

#include "engine/core/trace.h"
#include "engine/services/call_record.h"

namespace gp {

std::string PushSubscriptionChange::text() const {
  return "{\"to\":{\"userId\":\"" + userId + "\",\"subscribed\":" + (subscribed ? "true" : "false") + "}}";
}

// The value goes into `calls` only; the trace event carries just the operation name.
void PushService::record(const std::string& op, const std::string& value) {
  recordCall(calls, value.empty() ? op : op + " " + value);
  if (trace::enabled()) trace::emit("call", {{"service", "push"}, {"operation", op}});
}

void PushService::setLogLevel(const std::string& log, const std::string& visualAlert) {
  record("setLogLevel", log + " " + visualAlert);
}
void PushService::setRequiresUserPrivacyConsent(bool required) {
  consent_ = required;
  record("setRequiresUserPrivacyConsent", required ? "true" : "false");
}
void PushService::startInit(const std::string& appId) {
  appId_ = appId;
  record("startInit", appId);
}
void PushService::handleNotificationReceived(std::function<void(const PushNotification&)> fn) {
  // One slot: a later handler replaces this one, and an empty function turns delivery off.
  received_ = std::move(fn);
  record("handleNotificationReceived");
}
void PushService::handleNotificationOpened(std::function<void(const PushNotification&)> fn) {
  opened_ = std::move(fn);
  record("handleNotificationOpened");
}
void PushService::endInit() {
  // Needs startInit() with a non-empty id first; otherwise the service stays uninitialized, and a
  // later endInit() decides again.
  initialized_ = !appId_.empty();
  record("endInit");
}
void PushService::setInFocusDisplaying(const std::string& option) {
  inFocus_ = option;
  record("setInFocusDisplaying", option);
}
void PushService::addPermissionObserver(std::function<void(const PushPermissionChange&)> fn, const void* owner) {
  // Observers added without an owner are kept under nullptr, so removeObservers(nullptr) drops all
  // of those together.
  permission_.push_back({owner, std::move(fn)});
  record("addPermissionObserver");
}
void PushService::addSubscriptionObserver(std::function<void(const PushSubscriptionChange&)> fn, const void* owner) {
  subscription_.push_back({owner, std::move(fn)});
  record("addSubscriptionObserver");
}
void PushService::addEmailSubscriptionObserver(std::function<void(const PushEmailChange&)> fn, const void* owner) {
  email_.push_back({owner, std::move(fn)});
  record("addEmailSubscriptionObserver");
}
void PushService::removeObservers(const void* owner) {
  // Generic because the three lists hold different Observer types. Owners are compared by address
  // alone and never dereferenced.
  auto drop = [owner](auto& list) { std::erase_if(list, [owner](const auto& o) { return o.owner == owner; }); };
  drop(permission_);
  drop(subscription_);
  drop(email_);
}

size_t PushService::observerCount() const { return permission_.size() + subscription_.size() + email_.size(); }

std::string PushService::getPermissionSubscriptionState() {
  record("getPermissionSubscriptionState");
  // The permission follows initialized_, not what deliverPermission() last announced. Before
  // start-up and any delivery the text is {"permission":"NotDetermined","subscribed":false}.
  return std::string("{\"permission\":\"") + (initialized_ ? "Authorized" : "NotDetermined") +
         "\",\"subscribed\":" + (subscribed_ ? "true" : "false") + "}";
}

void PushService::deliverReceived(const PushNotification& n) {
  if (received_) received_(n);
}
void PushService::deliverOpened(const PushNotification& n) {
  if (opened_) opened_(n);
}
void PushService::deliverPermission(const PushPermissionChange& c) {
  // Walks a copy, so an observer may add or remove observers from inside its callback. One removed
  // during the walk still gets this change; one added waits for the next.
  for (auto& o : std::vector(permission_)) o.fn(c);
}
void PushService::deliverSubscription(const PushSubscriptionChange& c) {
  // Stored before the observers run, so one that calls getPermissionSubscriptionState() from its
  // callback sees the new state.
  subscribed_ = c.subscribed;
  userId_ = c.userId;
  for (auto& o : std::vector(subscription_)) o.fn(c);
}
void PushService::deliverEmail(const PushEmailChange& c) {
  // Copied for the same reason as in deliverPermission(); the addresses are passed on and not
  // kept.
  for (auto& o : std::vector(email_)) o.fn(c);
}

}  // namespace gp
