#pragma once
// Small helpers shared by the mission components.
#include <string>

#include "engine/core/object.h"

namespace gp {

inline void show(GameObject* g, bool on) {
  if (g) g->setActive(on);
}
inline bool shown(GameObject* g) { return g && g->activeSelf(); }
inline const char* boolText(bool b) { return b ? "True" : "False"; }

}  // namespace gp
