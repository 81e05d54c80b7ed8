/*
 * Runs a callable inside a catch-all, so that whatever it throws goes to logException and the
 * caller carries on.
 */
#pragma once
#include <exception>
#include <string>

#include "engine/core/log.h"

namespace gp {

void logException(const Component* context, const char* what, const char* message);

template <class Fn>
void guarded(const Component* context, const char* what, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    logException(context, what, e.what());
  } catch (...) {
    logException(context, what, "unknown exception");
  }
}

}  // namespace gp
