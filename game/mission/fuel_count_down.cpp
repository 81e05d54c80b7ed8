/*
 * Shows a countdown from 3 as whole numbers and hides its panel when the time drops below 1.
 */
#include "game/mission/fuel_count_down.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/ui.h"

namespace gp {

GP_REGISTER(Fuel_count_down) {
  c.field("fuel_counter_bg", &Fuel_count_down::fuel_counter_bg);
  c.field("count_down_text", &Fuel_count_down::count_down_text);
  c.field("count_down_time", &Fuel_count_down::count_down_time);
}

void Fuel_count_down::update() {
  count_down_time -= time().deltaTime;
  if (count_down_text) count_down_text->setText(std::to_string(int(std::lround(count_down_time))));
  // This comes after about 2 s; going back to 3 readies the next countdown.
  if (count_down_time < 1) {
    if (fuel_counter_bg) fuel_counter_bg->setActive(false);
    count_down_time = 3;
  }
}

}  // namespace gp
