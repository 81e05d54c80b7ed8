/*
 * Gives a component its link to the world: timed calls, routines and enabled changes are passed on
 * through owner_. Most of these do nothing while the component has no owner, but time() needs one.
 * Operations are found by name in the class info, and describe() supplies the text that log lines
 * use.
 */
#include "engine/core/component.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace gp {

const ClassInfo& Component::staticClass() {
  // Built on first use and never deleted, so references to it stay valid until the program ends.
  static ClassInfo* info = [] {
    auto* i = new ClassInfo();
    i->name = "Component";
    return i;
  }();
  return *info;
}

Component::~Component() = default;

const Time& Component::time() const { return owner_->world().time(); }

void Component::setEnabled(bool on) {
  // Setting the same value again stops here, so the world hears only of real changes, and only
  // once the owner is registered.
  if (enabled_ == on) return;
  enabled_ = on;
  if (owner_ && owner_->registered()) owner_->world().componentEnabledChanged(*this);
}

bool Component::call(std::string_view op, const Arg& arg) {
  const OpInfo* info = classInfo().findOp(op);
  if (!info) return false;
  // The name comes from the class info because a string_view need not end in a null. The result
  // says that the operation exists, not that it succeeded.
  guarded(this, info->name.c_str(), [&] { info->call(*this, arg); });
  return true;
}

void Component::invoke(std::string_view op, float delay) {
  if (!owner_) return;
  world().scheduleCall(*this, op, delay, 0, false);
}

void Component::invokeRepeating(std::string_view op, float firstDelay, float period) {
  if (!owner_) return;
  world().scheduleCall(*this, op, firstDelay, period, true);
}

void Component::cancelInvoke(std::string_view op) {
  if (owner_) world().cancelCalls(*this, op);
}

void Component::cancelInvoke() {
  if (owner_) world().cancelCalls(*this, {});
}

bool Component::isInvoking(std::string_view op) const { return owner_ && world().hasCall(*this, op); }

void Component::startRoutine(Routine r, std::string name) {
  // A missing owner or an invalid routine is ignored quietly, while an inactive component gets a
  // log line.
  if (!owner_ || !r.valid()) return;
  if (!isActiveAndEnabled()) {
    logLine("Cannot start a sequence on " + describe() + ": it is not active");
    return;
  }
  world().addRoutine(*this, std::move(r), std::move(name));
}

void Component::stopRoutine(std::string_view name) {
  if (owner_) world().stopRoutines(*this, name);
}

void Component::stopAllRoutines() {
  if (owner_) world().stopRoutines(*this, {});
}

std::string Component::describe() const {
  return classInfo().name + " on " + (owner_ ? owner_->name() : std::string("(detached)"));
}

void logException(const Component* context, const char* what, const char* message) {
  std::string line = "Exception in ";
  // A null context is allowed and reads as "engine", as in "Exception in engine (load): bad file".
  line += context ? context->describe() : std::string("engine");
  line += " (";
  line += what;
  line += "): ";
  line += message;
  logLine(line);
}

}  // namespace gp
