#pragma once
// Store_Manager: the menu scene's store. Showroom of seven aircraft with prices and rating
// bars, buying aircraft 1..4, the cash and life displays, the get-lives dialog, the timed life
// bonus and the hand-over to the mission selection. Mission scenes read plane_number.
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "game/common/clock.h"
#include "game/common/store_state.h"

namespace gp {

class Store_Manager : public Component {
  GP_COMPONENT(Store_Manager, Component)
 public:
  // Class-wide, kept in the world (game/common/store_state.h).
  static StoreState& shared(World& w) { return w.state<StoreState>(); }
  static int& plane_number(World& w) { return shared(w).plane_number; }
  static Store_Manager* instance(World& w) { return static_cast<Store_Manager*>(shared(w).instance); }
  static WallTime& thisTime(World& w) { return shared(w).thisTime; }
  static WallTime& lastTime(World& w) { return shared(w).lastTime; }
  static std::chrono::system_clock::duration& diffTime(World& w) { return shared(w).diffTime; }
  static bool& coin_reward(World& w) { return shared(w).coin_reward; }
  static int& fuel_amount(World& w) { return shared(w).fuel_amount; }

  static constexpr int kAircraft = 7;
  static constexpr int kStartCash = 50000;

  // Scene fields.
  std::vector<GameObject*> players;                    // 7 showroom aircraft
  std::vector<GameObject*> Accessories_slider;         // 4 rating bars (Slider)
  std::vector<GameObject*> Accessories_percent;        // 4 labels (Text)
  std::vector<GameObject*> level_Accessories_percent;  // 4 labels on the mission selection
  GameObject* level = nullptr;
  GameObject* store_dialogue = nullptr;
  GameObject* ad_life_dialogue = nullptr;
  GameObject* select_to_level = nullptr;
  GameObject* owned = nullptr;
  GameObject* price_container = nullptr;
  GameObject* BuyBtn = nullptr;
  Text* plane_Price = nullptr;
  std::vector<int> prices_Val{0, 40000, 50000, 65000, 80000, 100000, 120000};
  std::vector<Text*> cash_Menu;  // 3
  Text* life_cash_menu = nullptr;
  Text* life_cash_Store = nullptr;
  Text* life_cash_Levels = nullptr;
  GameObject* alert_cash = nullptr;
  GameObject* cash_not_enough = nullptr;  // with a Text
  GameObject* next = nullptr;
  GameObject* previous = nullptr;
  bool buy_All_plane = false;

  // Run-time.
  int cash = 0;
  std::array<int, kAircraft> owned_Plane{};
  int health_val = 30000;

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  void plane0_click();
  void plane1_click();
  void plane2_click();
  void plane3_click();
  void plane4_click();
  void plane5_click();
  void plane6_click();
  void Next_player();
  void Previous_player();
  void plane_selection();
  void plane_prices(int p);
  void plane_acessaries(int p);
  void plane_acessaries_level(int p);
  void plane_price_refresh();
  void enable_plane_OnBack();
  void active_plane_acessaries() {}
  void deactive_players(int k);
  void buy_plane();
  void disable_Alert();
  void select_level_dialogue();
  void buy_Coins_From_View_add();
  void buy_life_From_View_add();
  void Show_ad_life_dialogue();
  void close_ad_life_dialogue();
  void Update_Cash(int pass_coins);
  void Update_Life(int bar_Number);
  void reward_life();
  void caluculate_Time_for_bonus();

  // Rating of aircraft p (0..6) on bar b (0..3).
  static int rating(int p, int b);
  // a + b held inside the 32-bit range.
  static int saturatingAdd(int a, int b);
  // Grant of the timed bonus for whole minutes elapsed (rounded, halves to even): 0 or
  // 10000..30000.
  static int bonusGrantForMinutes(long long minutes);

 private:
  void planeClick(int p);
  void showLife(int value);
  void showCash();
  void setAlertText(const std::string& s);
  void hideRectangleBanner();
  void readLastTime();
  void restartClock(const char* why);
  bool isOwned(int p) const { return p == 0 || (p > 0 && p < kAircraft && owned_Plane[p] != 0); }
};

}  // namespace gp
