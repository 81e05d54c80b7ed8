#pragma once
// Store_Manager's class-wide fields, one set per world (World::state): they outlive the menu
// scene, so a mission reads the aircraft chosen in the store, and a second world starts fresh.
// Reached as Store_Manager::plane_number(world) and the like, or here by folders the store
// itself builds on (the ad manager pays its rewards through `instance`).
#include <chrono>

namespace gp {

class Component;

struct StoreState {
  int plane_number = 0;            // aircraft on show and flown next, 0..6; 0 at each menu load
  Component* instance = nullptr;   // the menu scene's Store_Manager while it lives
  std::chrono::system_clock::time_point thisTime{}, lastTime{};
  std::chrono::system_clock::duration diffTime{};
  bool coin_reward = false;  // the rewarded video under way pays cash, not lives
  int fuel_amount = 11;
};

}  // namespace gp
