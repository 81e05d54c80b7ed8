#pragma once
// Minimal store entry points the mission scenes read: the chosen aircraft and the fuel grant.
// The full showroom lives with the front end; this keeps only the class-wide values.
#include "engine/core/component.h"

namespace gp {

class Store_Manager : public Component {
  GP_COMPONENT(Store_Manager, Component)
 public:
  static int plane_number;      // chosen aircraft 0..6
  static int fuel_amount;       // full tank in gauge steps
  static Store_Manager* instance;
  void awake() override { instance = this; }
  void onDestroy() override {
    if (instance == this) instance = nullptr;
  }
};

}  // namespace gp
