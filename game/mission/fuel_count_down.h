#pragma once
// The three-second countdown shown after the low-fuel offer was declined; hides its panel at 1.
#include "engine/core/component.h"

namespace gp {
class Text;

class Fuel_count_down : public Component {
  GP_COMPONENT(Fuel_count_down, Component)
 public:
  GameObject* fuel_counter_bg = nullptr;
  Text* count_down_text = nullptr;
  float count_down_time = 3;
  void start() override { count_down_time = 3; }
  void update() override;
};

}  // namespace gp
