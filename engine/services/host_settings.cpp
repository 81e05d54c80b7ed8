/*
 * Finds the host's settings through the world a component belongs to.
 */
#include "engine/services/host_settings.h"

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace gp {

HostSettings* hostSettings(const Component& caller) { return caller.world().services().host; }

}  // namespace gp
