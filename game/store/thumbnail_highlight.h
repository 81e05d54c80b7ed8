#pragma once
// Thumbnail_Highlight: the store's row of aircraft thumbnails marks the aircraft on show. Each
// frame the mark of Store_Manager.plane_number is shown and the others hidden, so the mark
// follows a thumbnail click, the arrow buttons and the store's own fall-backs alike.
#include <vector>

#include "engine/core/component.h"

namespace gp {

class Thumbnail_Highlight : public Component {
  GP_COMPONENT(Thumbnail_Highlight, Component)
 public:
  std::vector<GameObject*> marks;  // one per aircraft number, set in the scene
  void update() override;
};

}  // namespace gp
