#include "game/store/store_manager.h"

namespace gp {

int Store_Manager::plane_number = 0;
int Store_Manager::fuel_amount = 11;
Store_Manager* Store_Manager::instance = nullptr;

GP_REGISTER(Store_Manager) {
  c.statics([] {
    Store_Manager::plane_number = 0;
    Store_Manager::fuel_amount = 11;
    Store_Manager::instance = nullptr;
  });
}

}  // namespace gp
