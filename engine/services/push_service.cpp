// The house push service: records its start-up and hands deliveries to the handlers.
#include "engine/services/push_service.h"

#include "engine/core/trace.h"

namespace gp {

// Start-up calls store a setting or a handler and then record themselves; the deliver methods run
// the stored handlers directly, before they return. Subscription state changes only through
// deliverSubscription, and the state text is built from these stored flags. startInit has to come
// before endInit, which decides from the stored id whether the service counts as initialized.
std::string PushSubscriptionChange::text() const {
  return "{\"to\":{\"userId\":\"" + userId + "\",\"subscribed\":" + (subscribed ? "true" : "false") + "}}";
}

// The trace event carries only the operation name; the value goes into calls alone.
void PushService::record(const std::string& op, const std::string& value) {
  calls.push_back(value.empty() ? op : op + " " + value);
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
// There is one slot, so a later handler replaces the earlier one, unlike the observers, which add
// up.
void PushService::handleNotificationReceived(std::function<void(const PushNotification&)> fn) {
  received_ = std::move(fn);
  record("handleNotificationReceived");
}
void PushService::handleNotificationOpened(std::function<void(const PushNotification&)> fn) {
  opened_ = std::move(fn);
  record("handleNotificationOpened");
}
void PushService::endInit() {
  // With an empty id the service stays uninitialized, and calling startInit afterwards has no
  // effect on this flag until endInit runs again.
  initialized_ = !appId_.empty();
  record("endInit");
}
void PushService::setInFocusDisplaying(const std::string& option) {
  inFocus_ = option;
  record("setInFocusDisplaying", option);
}
// An observer added twice is called twice for each change, in the order of adding.
void PushService::addPermissionObserver(std::function<void(const PushPermissionChange&)> fn) {
  permission_.push_back(std::move(fn));
  record("addPermissionObserver");
}
void PushService::addSubscriptionObserver(std::function<void(const PushSubscriptionChange&)> fn) {
  subscription_.push_back(std::move(fn));
  record("addSubscriptionObserver");
}
void PushService::addEmailSubscriptionObserver(std::function<void(const PushEmailChange&)> fn) {
  email_.push_back(std::move(fn));
  record("addEmailSubscriptionObserver");
}
std::string PushService::getPermissionSubscriptionState() {
  record("getPermissionSubscriptionState");
  // The permission part follows initialized_, not deliverPermission: after startInit("a") and
  // endInit() it reads "Authorized", with subscribed still false.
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
  for (auto& f : permission_) f(c);
}
void PushService::deliverSubscription(const PushSubscriptionChange& c) {
  // Stored before the observers run, so one that asks for the state text already sees the new
  // value.
  subscribed_ = c.subscribed;
  userId_ = c.userId;
  for (auto& f : subscription_) f(c);
}
void PushService::deliverEmail(const PushEmailChange& c) {
  for (auto& f : email_) f(c);
}

}  // namespace gp
