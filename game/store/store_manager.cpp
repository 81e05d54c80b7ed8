// The store: showroom, buying, balances, the get-lives dialog, the timed life bonus.
#include "game/store/store_manager.h"

#include <climits>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/settings/settings.h"
#include "game/ads/ads_manager.h"
#include "game/frontend/menu_manager.h"
#include "game/common/mission_state.h"
#include "game/frontend/play_sound.h"
#include "game/progress/keys.h"
#include "game/progress/mission_table.h"

namespace gp {


// The timers below name their methods by the same strings as these operations, so "disable_Alert"
// and "caluculate_Time_for_bonus" must be renamed in both places together.
GP_REGISTER(Store_Manager) {
  c.field("players", &Store_Manager::players);
  c.field("Accessories_slider", &Store_Manager::Accessories_slider);
  c.field("Accessories_percent", &Store_Manager::Accessories_percent);
  c.field("level_Accessories_percent", &Store_Manager::level_Accessories_percent);
  c.field("level", &Store_Manager::level);
  c.field("store_dialogue", &Store_Manager::store_dialogue);
  c.field("ad_life_dialogue", &Store_Manager::ad_life_dialogue);
  c.field("select_to_level", &Store_Manager::select_to_level);
  c.field("owned", &Store_Manager::owned);
  c.field("price_container", &Store_Manager::price_container);
  c.field("BuyBtn", &Store_Manager::BuyBtn);
  c.field("plane_Price", &Store_Manager::plane_Price);
  c.field("prices_Val", &Store_Manager::prices_Val);
  c.field("cash_Menu", &Store_Manager::cash_Menu);
  c.field("life_cash_menu", &Store_Manager::life_cash_menu);
  c.field("life_cash_Store", &Store_Manager::life_cash_Store);
  c.field("life_cash_Levels", &Store_Manager::life_cash_Levels);
  c.field("alert_cash", &Store_Manager::alert_cash);
  c.field("cash_not_enough", &Store_Manager::cash_not_enough);
  c.field("next", &Store_Manager::next);
  c.field("previous", &Store_Manager::previous);
  c.field("buy_All_plane", &Store_Manager::buy_All_plane);
  c.op("plane0_click", &Store_Manager::plane0_click);
  c.op("plane1_click", &Store_Manager::plane1_click);
  c.op("plane2_click", &Store_Manager::plane2_click);
  c.op("plane3_click", &Store_Manager::plane3_click);
  c.op("plane4_click", &Store_Manager::plane4_click);
  c.op("plane5_click", &Store_Manager::plane5_click);
  c.op("plane6_click", &Store_Manager::plane6_click);
  c.op("Next_player", &Store_Manager::Next_player);
  c.op("Previous_player", &Store_Manager::Previous_player);
  c.op("plane_selection", &Store_Manager::plane_selection);
  c.op("plane_prices", &Store_Manager::plane_prices);
  c.op("plane_acessaries", &Store_Manager::plane_acessaries);
  c.op("plane_acessaries_level", &Store_Manager::plane_acessaries_level);
  c.op("plane_price_refresh", &Store_Manager::plane_price_refresh);
  c.op("enable_plane_OnBack", &Store_Manager::enable_plane_OnBack);
  c.op("active_plane_acessaries", &Store_Manager::active_plane_acessaries);
  c.op("deactive_players", &Store_Manager::deactive_players);
  c.op("buy_plane", &Store_Manager::buy_plane);
  c.op("disable_Alert", &Store_Manager::disable_Alert);
  c.op("select_level_dialogue", &Store_Manager::select_level_dialogue);
  c.op("buy_Coins_From_View_add", &Store_Manager::buy_Coins_From_View_add);
  c.op("buy_life_From_View_add", &Store_Manager::buy_life_From_View_add);
  c.op("Show_ad_life_dialogue", &Store_Manager::Show_ad_life_dialogue);
  c.op("close_ad_life_dialogue", &Store_Manager::close_ad_life_dialogue);
  c.op("Update_Cash", &Store_Manager::Update_Cash);
  c.op("Update_Life", &Store_Manager::Update_Life);
  c.op("reward_life", &Store_Manager::reward_life);
  c.op("caluculate_Time_for_bonus", &Store_Manager::caluculate_Time_for_bonus);
}

namespace {
// One row per aircraft, one column per rating bar. The same number drives the slider and the
// percentage text.
constexpr int kRatings[Store_Manager::kAircraft][4] = {
    {50, 30, 40, 55}, {60, 40, 60, 60}, {65, 60, 70, 50}, {80, 50, 80, 80},
    {85, 60, 80, 70}, {90, 85, 90, 80}, {100, 85, 95, 85}};
const char* const kNotEnough = "Not Enough Cash !";
const char* const kComingSoon = "Coming Soon...!";

void showObject(GameObject* g, bool on) {
  if (g) g->setActive(on);
}
bool isShown(GameObject* g) { return g && g->activeSelf(); }
void setText(Text* t, const std::string& s) {
  if (t) t->setText(s);
}
// A Text on the object itself wins over one found among its children, so either layout of a label
// works.
Text* textOn(GameObject* g) { return g ? (g->get<Text>() ? g->get<Text>() : g->getInChildren<Text>(true)) : nullptr; }
}  // namespace

// An aircraft or bar outside the table rates 0 instead of reading past the array.
int Store_Manager::rating(int p, int b) {
  if (p < 0 || p >= kAircraft || b < 0 || b > 3) return 0;
  return kRatings[p][b];
}

// The sum is formed in a wider type because int overflow is undefined: INT_MAX plus 10000 stays
// INT_MAX.
int Store_Manager::saturatingAdd(int a, int b) {
  long long s = static_cast<long long>(a) + b;
  if (s > INT_MAX) return INT_MAX;
  if (s < INT_MIN) return INT_MIN;
  return static_cast<int>(s);
}

// Pays 10000 for each whole six minutes, up to three: 5 minutes give 0, 13 give 20000 and 60 give
// 30000. A count of -6 or less would be raised to one period, so the caller must rule out negative
// spans first.
int Store_Manager::bonusGrantForMinutes(long long minutes) {
  long long periods = (minutes - minutes % 6) / 6;  // whole periods, toward zero
  if (periods == 0) return 0;
  if (periods < 1) periods = 1;
  if (periods > 3) periods = 3;
  return static_cast<int>(periods) * 10000;
}

// ---- load and frames ----

void Store_Manager::awake() {
  // Publishes this store as the world's shared instance; onDestroy() withdraws it.
  shared(world()).instance = this;
  plane_number(world()) = 0;
  // Must run before the loop below, which copies the ownership keys into owned_Plane. It unlocks
  // aircraft 1 to 4, the same ones buy_plane() can sell.
  if (buy_All_plane)
    for (int k = 1; k <= 4; ++k) Settings::SetInt(keys::planeKey(k), 1);
  for (int k = 1; k < kAircraft; ++k) owned_Plane[k] = Settings::GetInt(keys::planeKey(k));
  // Starting balances are written only when their keys are missing, so a stored balance of 0 is
  // kept. The life default is the value health_val holds before it is read back below.
  if (!Settings::HasKey(keys::health_Index)) Settings::SetInt(keys::health_Index, health_val);
  if (!Settings::HasKey(keys::p_Cash)) Settings::SetInt(keys::p_Cash, kStartCash);
  health_val = Settings::GetInt(keys::health_Index);
  // On a first run the bonus clock starts at the present moment, so the first bonus has to be
  // waited for.
  if (!Settings::HasKey(keys::lastTime)) {
    thisTime(world()) = wallClockNow(world());
    Settings::SetString(keys::lastTime, formatLocalIso(thisTime(world())));
    lastTime(world()) = parseLocalIso(Settings::GetString(keys::lastTime)).value_or(thisTime(world()));
  }
  if (!Settings::HasKey(keys::isLevelSelectionEnable)) {
    Settings::SetInt(keys::isLevelSelectionEnable, 0);
    Settings::Save();
  }
  cash = Settings::GetInt(keys::p_Cash);
}

void Store_Manager::start() {
  // Loads the last grant's time before the bonus is worked out further down.
  if (Settings::HasKey(keys::lastTime)) readLastTime();
  // Less than 10000 counts as no life: the balance shows as 0 and the get-lives dialogue opens,
  // with the banner hidden.
  if (health_val >= 10000) {
    showLife(health_val);
    showObject(ad_life_dialogue, false);
  } else {
    health_val = 0;
    showLife(0);
    showObject(ad_life_dialogue, true);
    hideRectangleBanner();
  }
  plane_acessaries(plane_number(world()));
  if (plane_number(world()) < int(players.size())) showObject(players[plane_number(world())], true);
  showObject(previous, false);
  plane_prices(plane_number(world()));
  showCash();
  showObject(alert_cash, false);
  // The timed bonus: once as the menu opens, then every minute while it stays open.
  caluculate_Time_for_bonus();
  // The direct call above covers the moment of opening, so the first repeat is due only after 60
  // seconds.
  invokeRepeating("caluculate_Time_for_bonus", 60, 60);
}

void Store_Manager::update() {
  // The flag is a one-time request to open the mission selection. It is cleared and saved before
  // the call, otherwise the selection would open again on each frame.
  if (Settings::GetInt(keys::isLevelSelectionEnable) == 1) {
    Settings::SetInt(keys::isLevelSelectionEnable, 0);
    Settings::Save();
    select_level_dialogue();
  }
  // The stored key is the authority: cash is read again each frame, so a change kept only in the
  // member would be lost here. Update_Cash() and buy_plane() therefore write the key at once.
  cash = Settings::GetInt(keys::p_Cash);
  std::string text = std::to_string(cash);
  bool anyShows = false;
  for (Text* t : cash_Menu)
    if (t && t->text() == text) anyShows = true;
  // The labels are rewritten only when none of them shows the current number, which spares setting
  // the texts on each frame.
  if (!anyShows) showCash();
  // Whichever path made the first or last model visible, the arrow that would lead past the end is
  // hidden.
  if (!players.empty() && isShown(players[0])) showObject(previous, false);
  if (players.size() >= size_t(kAircraft) && isShown(players[kAircraft - 1])) showObject(next, false);
}

void Store_Manager::onDestroy() {
  // Another store may have registered itself since, and its pointer must survive this one's
  // destruction.
  if (shared(world()).instance == this) shared(world()).instance = nullptr;
}

void Store_Manager::showLife(int value) {
  std::string s = std::to_string(value);
  setText(life_cash_menu, s);
  setText(life_cash_Store, s);
  setText(life_cash_Levels, s);
}

void Store_Manager::showCash() {
  for (Text* t : cash_Menu) setText(t, std::to_string(cash));
}

// Does nothing when ads are off or no ads manager exists, so callers need not check.
void Store_Manager::hideRectangleBanner() {
  if (!adsOn() || !AdsManager::Instance(world())) return;
  guarded(this, "hide_AdmobBannerMedium", [this] { AdsManager::Instance(world())->hide_AdmobBannerMedium(); });
}

// ---- showroom ----

void Store_Manager::planeClick(int p) {
  PlaySound::click(world());
  // The number has to be set first, because plane_selection() takes the aircraft from it and not
  // from an argument.
  plane_number(world()) = p;
  plane_selection();
  // A thumbnail can jump anywhere: the arrows show as a step there would leave them.
  showObject(previous, p > 0);
  showObject(next, p < kAircraft - 1);
}
void Store_Manager::plane0_click() { planeClick(0); }
void Store_Manager::plane1_click() { planeClick(1); }
void Store_Manager::plane2_click() { planeClick(2); }
void Store_Manager::plane3_click() { planeClick(3); }
void Store_Manager::plane4_click() { planeClick(4); }
void Store_Manager::plane5_click() { planeClick(5); }
void Store_Manager::plane6_click() { planeClick(6); }

// Brings the whole showroom in line with plane_number: model, price panel, ratings, then the other
// models hidden. The thumbnails and both arrows end up here.
void Store_Manager::plane_selection() {
  if (plane_number(world()) < 0 || plane_number(world()) >= kAircraft) return;
  if (plane_number(world()) < int(players.size())) showObject(players[plane_number(world())], true);
  plane_prices(plane_number(world()));
  plane_acessaries(plane_number(world()));
  deactive_players(plane_number(world()));
}

// Hides the models other than k. An index outside the list leaves nothing to keep, so they are all
// hidden.
void Store_Manager::deactive_players(int k) {
  GameObject* keep = k >= 0 && k < int(players.size()) ? players[k] : nullptr;
  for (GameObject* g : players)
    if (g && g != keep) g->setActive(false);
}

void Store_Manager::Next_player() {
  if (plane_number(world()) >= kAircraft - 1) {  // already at the last aircraft
    showObject(next, false);
    PlaySound::click(world());
    return;
  }
  if (plane_number(world()) < int(players.size())) showObject(players[plane_number(world())], false);
  // The test uses the number before the step: with seven aircraft, leaving 5 gives 5 < 5, so the
  // arrow disappears as the last one, 6, comes up.
  showObject(next, plane_number(world()) < kAircraft - 2);
  showObject(previous, true);
  plane_number(world()) += 1;
  if (plane_number(world()) < int(players.size())) showObject(players[plane_number(world())], true);
  plane_selection();
  PlaySound::click(world());
}

void Store_Manager::Previous_player() {
  if (plane_number(world()) <= 0) {  // already at the first aircraft
    showObject(previous, false);
    PlaySound::click(world());
    return;
  }
  if (plane_number(world()) < int(players.size())) showObject(players[plane_number(world())], false);
  // This also reads the number before the step: going from 1 to 0 gives 1 > 1, so the arrow is
  // hidden on arrival at the first aircraft.
  showObject(previous, plane_number(world()) > 1);
  showObject(next, true);
  plane_number(world()) -= 1;
  if (plane_number(world()) < int(players.size())) showObject(players[plane_number(world())], true);
  plane_selection();
  PlaySound::click(world());
}

// Sliders and percentage labels are separate lists from the scene, each checked by its own length,
// so either may hold fewer than four entries.
void Store_Manager::plane_acessaries(int p) {
  if (p < 0 || p >= kAircraft) return;
  for (int b = 0; b < 4; ++b) {
    if (b < int(Accessories_slider.size()) && Accessories_slider[b])
      if (auto* s = Accessories_slider[b]->get<Slider>()) s->setValue(float(kRatings[p][b]));
    if (b < int(Accessories_percent.size())) setText(textOn(Accessories_percent[b]), std::to_string(kRatings[p][b]) + " %");
  }
}

void Store_Manager::plane_acessaries_level(int p) {
  if (p < 0 || p >= kAircraft) return;
  for (int b = 0; b < 4 && b < int(level_Accessories_percent.size()); ++b)
    setText(textOn(level_Accessories_percent[b]), std::to_string(kRatings[p][b]) + " %");
}

// Switches the panel between its owned and for-sale states without changing any balance. An
// aircraft with no entry in prices_Val is priced 0.
void Store_Manager::plane_prices(int p) {
  if (p < 0 || p >= kAircraft) return;
  int price = p < int(prices_Val.size()) ? prices_Val[p] : 0;
  if (isOwned(p)) {
    showObject(owned, true);
    showObject(price_container, false);
    showObject(BuyBtn, false);
    // When the store was opened on the way to playing, an owned aircraft offers the button to the
    // missions in place of the owned label.
    if (Menu_Manager::isPlay(world())) {
      showObject(owned, false);
      showObject(select_to_level, true);
    } else {
      showObject(select_to_level, false);
    }
    if (p == 0) setText(plane_Price, std::to_string(price));
  } else {
    setText(plane_Price, std::to_string(price));
    showObject(owned, false);
    showObject(select_to_level, false);
    showObject(price_container, true);
    showObject(BuyBtn, true);
  }
}

void Store_Manager::plane_price_refresh() { plane_prices(plane_number(world())); }

// Settles which aircraft stays chosen when the player leaves the showroom. Aircraft 0 needs no
// settling, so the method returns early for it.
void Store_Manager::enable_plane_OnBack() {
  int p = plane_number(world());
  if (p < 1 || p >= kAircraft) return;
  if (owned_Plane[p] == 1) {
    if (p < int(players.size())) showObject(players[p], true);
    deactive_players(p);
  } else {
    // An aircraft that was only looked at cannot stay chosen, so the choice falls back to aircraft
    // 0. Its model is shown explicitly because deactive_players() only hides the others.
    deactive_players(0);
    if (!players.empty()) showObject(players[0], true);
    plane_number(world()) = 0;
  }
}

// ---- buying ----

void Store_Manager::setAlertText(const std::string& s) { setText(textOn(cash_not_enough), s); }

void Store_Manager::buy_plane() {
  PlaySound::click(world());
  int p = plane_number(world());
  // Aircraft 0 is not for sale, so the click sound is all that happens.
  if (p <= 0 || p >= kAircraft) return;
  int price = p < int(prices_Val.size()) ? prices_Val[p] : 0;
  // Aircraft from 5 up cannot be bought yet. The price only decides which message appears, and no
  // cash is taken.
  if (p >= 5) {
    showObject(alert_cash, true);
    if (cash >= price) setAlertText(kComingSoon);
    else setAlertText(kNotEnough);
    // The alert closes itself after half a second through disable_Alert().
    invoke("disable_Alert", 0.5f);
    return;
  }
  if (cash < price) {
    showObject(alert_cash, true);
    setAlertText(kNotEnough);
    invoke("disable_Alert", 0.5f);
    return;
  }
  // Cash equal to the price is enough: 3000 at a price of 3000 leaves 0. The new balance goes to
  // the settings at once, before update() reads the key again.
  cash -= price;
  Settings::SetInt(keys::p_Cash, cash);
  // The array serves this session, and the key lets awake() restore the ownership on the next
  // load.
  owned_Plane[p] = 1;
  Settings::SetInt(keys::planeKey(p), 1);
  showObject(owned, true);
  if (Menu_Manager::isPlay(world())) {
    showObject(owned, false);
    showObject(select_to_level, true);
  }
  showObject(price_container, false);
  showObject(BuyBtn, false);
}

void Store_Manager::disable_Alert() {
  showObject(alert_cash, false);
  // Puts the default message back, so a "Coming Soon" text does not linger into a later alert.
  setAlertText(kNotEnough);
}

// ---- mission selection hand-over ----

void Store_Manager::select_level_dialogue() {
  PlaySound::click(world());
  showObject(store_dialogue, false);
  showObject(level, true);
  plane_acessaries_level(plane_number(world()));  // the chosen aircraft's ratings beside the missions
  // The mission is chosen by broadcasting the name of a menu button's method, as if that button
  // had been pressed. Without the object the panel still opens but nothing is selected.
  GameObject* mainMenu = world().find("Main_Menu");
  if (mainMenu) {
    if (world().state<MissionState>().isLevel_Continue) {
      int next = world().state<MissionState>().current_Level_unlocked;
      // With mission 4 as the one unlocked the message is "level4_Button". A number below 2 or
      // past the end of the table sends nothing.
      if (next >= 2 && next <= MissionTable::get().count()) mainMenu->broadcastMessage("level" + std::to_string(next) + "_Button");
    } else {
      mainMenu->broadcastMessage("level1_Button");
    }
  } else {
    logLine("Store: no \"Main_Menu\" object; no mission selected");
  }
  if (adsOn() && AdsManager::Instance(world()))
    guarded(this, "show_AdmobBannerMedium", [this] { AdsManager::Instance(world())->show_AdmobBannerMedium(); });
}

// ---- rewards and balances ----

void Store_Manager::buy_Coins_From_View_add() {
  // Records that the coming video pays coins and not life. It is set before the request, so it is
  // in place whenever the reward arrives.
  coin_reward(world()) = true;
  Menu_Manager::is_videoForlevel(world()) = false;  // a skipped unlock video must not turn this into an unlock
  if (adsOn() && AdsManager::Instance(world()))
    guarded(this, "Rewarded_Vidnet", [this] { AdsManager::Instance(world())->Rewarded_Vidnet(); });
}

void Store_Manager::buy_life_From_View_add() {
  // The same video request as for coins; the cleared flag marks this one as paying life.
  coin_reward(world()) = false;
  Menu_Manager::is_videoForlevel(world()) = false;
  if (adsOn() && AdsManager::Instance(world()))
    guarded(this, "Rewarded_Vidnet", [this] { AdsManager::Instance(world())->Rewarded_Vidnet(); });
}

void Store_Manager::Show_ad_life_dialogue() {
  PlaySound::click(world());
  showObject(ad_life_dialogue, true);
  hideRectangleBanner();
}

void Store_Manager::close_ad_life_dialogue() {
  PlaySound::click(world());
  showObject(ad_life_dialogue, false);
}

// Adds to the cash, or takes from it when the amount is negative, and stores the result. The
// labels are not touched here: update() sees that they differ and redraws them.
void Store_Manager::Update_Cash(int pass_coins) {
  coin_reward(world()) = false;
  cash = saturatingAdd(cash, pass_coins);
  Settings::SetInt(keys::p_Cash, cash);
}

// Changes the life balance by a positive or negative amount, then makes the labels and the
// get-lives dialogue agree with it: open at zero or below, closed above.
void Store_Manager::Update_Life(int bar_Number) {
  health_val = saturatingAdd(health_val, bar_Number);
  Settings::SetInt(keys::health_Index, health_val);
  if (health_val <= 0) {
    health_val = 0;
    showLife(0);
    // An open dialogue is left alone, so the banner is not hidden a second time.
    if (!isShown(ad_life_dialogue)) {
      showObject(ad_life_dialogue, true);
      hideRectangleBanner();
    }
  } else {
    showLife(health_val);
    if (isShown(ad_life_dialogue)) showObject(ad_life_dialogue, false);
  }
}

void Store_Manager::reward_life() {
  // One reward equals the 10000 that start() requires for the balance to count as life.
  Update_Life(10000);
  close_ad_life_dialogue();
}

// ---- timed life bonus ----

void Store_Manager::restartClock(const char* why) {
  logLine(std::string("Store: bonus clock restarted (") + why + ")");
  thisTime(world()) = wallClockNow(world());
  Settings::SetString(keys::lastTime, formatLocalIso(thisTime(world())));
  // Reading the text back makes the time in memory equal to what a later load will parse,
  // including any precision the text drops. The unformatted time is used only if parsing fails.
  lastTime(world()) = parseLocalIso(Settings::GetString(keys::lastTime)).value_or(thisTime(world()));
}

// Text that does not parse restarts the clock, so lastTime holds a usable time on return either
// way.
void Store_Manager::readLastTime() {
  const std::string& text = Settings::GetString(keys::lastTime);
  if (auto t = parseLocalIso(text)) {
    lastTime(world()) = *t;
    return;
  }
  restartClock(("unreadable \"lastTime(world())\" \"" + text + "\"").c_str());
}

// Pays the timed bonus when enough time has passed since the last grant. A missing key or a time
// in the future restarts the clock and pays nothing; otherwise the span becomes minutes and the
// minutes become a grant.
void Store_Manager::caluculate_Time_for_bonus() {
  if (!Settings::HasKey(keys::lastTime)) {
    restartClock("no \"lastTime(world())\"");
    return;
  }
  readLastTime();
  thisTime(world()) = wallClockNow(world());
  diffTime(world()) = thisTime(world()) - lastTime(world());
  // A grant in the future (a clock set back, a copied save) pays nothing: the clock starts again.
  if (diffTime(world()) < WallTime::duration::zero()) {
    restartClock("\"lastTime(world())\" is in the future");
    return;
  }
  // Elapsed minutes straight from the span (exact for whole seconds), halves to the even neighbour.
  double exactMinutes = std::chrono::duration<double, std::ratio<60>>(diffTime(world())).count();
  // Rounding reaches a period up to half a minute early: 5 min 30 s becomes 6 and pays, while 5
  // min 29 s becomes 5 and does not.
  long long minutes = std::llrint(exactMinutes);
  int grant = bonusGrantForMinutes(minutes);
  // The stored time stays as it is when nothing is due, so waiting adds up over the minutely
  // calls. Moving it on each call would keep the span from ever reaching six minutes.
  if (grant == 0) return;
  // A grant uses up the whole span: after 40 minutes it pays 30000, and the time beyond the three
  // paid periods is not carried over.
  Settings::SetString(keys::lastTime, formatLocalIso(thisTime(world())));
  lastTime(world()) = parseLocalIso(Settings::GetString(keys::lastTime)).value_or(thisTime(world()));
  Update_Life(grant);
}

}  // namespace gp
