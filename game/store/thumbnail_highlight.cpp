/*
 * Each frame, compares every mark's active state with the shared plane number and calls setActive
 * only on a mismatch; null marks are skipped.
 */
#include "game/store/thumbnail_highlight.h"

#include "engine/core/world.h"
#include "game/store/store_manager.h"

namespace gp {

GP_REGISTER(Thumbnail_Highlight) { c.field("marks", &Thumbnail_Highlight::marks); }

void Thumbnail_Highlight::update() {
  for (size_t k = 0; k < marks.size(); ++k)
    if (GameObject* m = marks[k]; m && m->activeSelf() != (int(k) == Store_Manager::plane_number(world())))
      m->setActive(int(k) == Store_Manager::plane_number(world()));
}

}  // namespace gp
