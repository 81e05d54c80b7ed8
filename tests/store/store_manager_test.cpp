// Store: first-run keys, buying, showroom ends, leaving the store, the timed bonus, balances,
// and the rewarded-video buttons — on the generated menu scene.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/settings/settings.h"
#include "game/frontend/menu_manager.h"
#include "game/progress/keys.h"
#include "game/store/store_manager.h"
#include "tests/frontend/frontend_fixture.h"

namespace gp {
namespace {

// Drives the store of the menu scene directly through its manager and then checks the stored keys,
// the labels and which objects are active. A test usually writes settings first, calls loadMenu()
// so that the store reads them, and then calls store methods as the buttons would. Settings, the
// world's current aircraft number and the frozen wall clock are the shared state. The
// parameterized fixtures derived from this class run one test body over a table of purchases or
// elapsed times.
class StoreTest : public ::testing::Test, public test::FrontendFixture {
 protected:
  // Dereferences the instance without a check, so loadMenu() has to come first; price() depends on
  // the same order.
  Store_Manager& store() { return *Store_Manager::instance(*world); }
  int price(int p) { return store().prices_Val[size_t(p)]; }
};

TEST_F(StoreTest, FirstRunCreatesTheStartingKeys) {
  loadMenu();
  ASSERT_NE(Store_Manager::instance(*world), nullptr);
  EXPECT_EQ(Settings::GetInt(keys::p_Cash), 50000);
  EXPECT_EQ(Settings::GetInt(keys::health_Index), 30000);
  EXPECT_EQ(Settings::GetString(keys::lastTime), formatLocalIso(t0()));
  // HasKey is asked as well as GetInt because a read of 0 alone would not tell a stored 0 from a
  // key that was never written.
  EXPECT_TRUE(Settings::HasKey(keys::isLevelSelectionEnable));
  EXPECT_EQ(Settings::GetInt(keys::isLevelSelectionEnable), 0);
  EXPECT_EQ(Settings::GetInt(keys::level_Unlocked), 1);
  EXPECT_TRUE(Settings::HasKey(keys::level_played));
  EXPECT_EQ(Settings::GetInt(keys::level_played), 0);
  EXPECT_EQ(Settings::GetString(keys::AdStatus), "true");
  // Sound switches are stored only when a toggle is used; no aircraft key is created.
  EXPECT_FALSE(Settings::HasKey(keys::SFX));
  EXPECT_FALSE(Settings::HasKey(keys::BackgroundSound));
  // Starts at 1 because aircraft 0 is the one the store falls back to without any owned key.
  for (int k = 1; k <= 6; ++k) EXPECT_FALSE(Settings::HasKey(keys::planeKey(k))) << k;
  EXPECT_EQ(textOf("cash_0"), "50000");
  EXPECT_EQ(textOf("life_cash_Store"), "30000");
  EXPECT_EQ(Store_Manager::plane_number(*world), 0);
}

// Compares prices with limits instead of fixed amounts, so they can be retuned as long as aircraft
// 1 stays within the starting cash and aircraft 4 costs more than that and at least 40000.
TEST_F(StoreTest, AircraftOneIsAffordableFromTheStartAndFourIsAGoal) {
  loadMenu();
  EXPECT_LE(price(1), Store_Manager::kStartCash);
  EXPECT_GT(price(4), Store_Manager::kStartCash);
  EXPECT_GE(price(4), 4 * 10000) << "aircraft 4 should take several perfect missions";
}

struct BuyCase {
  const char* name;
  int plane;
  int cashBelowPrice;  // cash = price − this (negative: more than the price)
  bool bought;
  const char* alert;   // nullptr: no alert
};
// GoogleTest finds this overload through the namespace of the type and prints the case name in
// failures; without it the struct would appear as raw bytes.
void PrintTo(const BuyCase& c, std::ostream* os) { *os << c.name; }


// Adds WithParamInterface and not TestWithParam, since StoreTest already brings in testing::Test
// and a second copy of that base would be ambiguous.
class StoreBuyTest : public StoreTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(StoreBuyTest, BuysOnlyWhatTheRulesAllow) {
  const BuyCase& c = GetParam();
  loadMenu();
  // Derived from the live price, so the cases survive a price change: 1 gives one coin too few, 0
  // the exact price, and -123 leaves 123 coins after buying.
  int cash = price(c.plane) - c.cashBelowPrice;
  Settings::SetInt(keys::p_Cash, cash);
  // Without this frame buy_plane() would work with the balance mirrored before the write above.
  step();  // the store mirrors "p_Cash" every frame
  // plane_number() returns a reference, so this only changes the number; plane_selection() has to
  // follow to bring the scene in line with it.
  Store_Manager::plane_number(*world) = c.plane;
  store().plane_selection();
  store().buy_plane();
  const char* key = keys::planeKey(c.plane);
  if (c.bought) {
    EXPECT_EQ(Settings::GetInt(keys::p_Cash), cash - price(c.plane));
    EXPECT_EQ(Settings::GetInt(key), 1);
    EXPECT_TRUE(obj("owned")->activeSelf());
    EXPECT_FALSE(obj("buy_plane")->activeSelf());
  } else {
    EXPECT_EQ(Settings::GetInt(keys::p_Cash), cash) << "nothing may be charged";
    // A refused purchase must leave no key at all, not even one holding 0.
    EXPECT_FALSE(Settings::HasKey(key));
    EXPECT_TRUE(obj("buy_plane")->activeSelf());
  }
  if (c.alert) {
    EXPECT_TRUE(obj("alert_cash")->activeSelf());
    EXPECT_EQ(textOf("cash_not_enough"), c.alert);
    stepSeconds(0.6);
    EXPECT_FALSE(obj("alert_cash")->activeSelf());
    // The label is shared by both refusals, so it must be back at its default once the alert
    // closes; the "Coming Soon...!" cases are the ones that prove the reset.
    EXPECT_EQ(textOf("cash_not_enough"), "Not Enough Cash !");
  } else {
    EXPECT_FALSE(obj("alert_cash")->activeSelf());
  }
}

// The two rows for aircraft 5 fix the order of the checks: one coin short reports missing cash,
// and only with enough cash does the buyer learn that it is not for sale. The row for 6 shows that
// the exact price counts as enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreBuyTest,
    ::testing::Values(BuyCase{"ExactPriceLeavesNoCash_1", 1, 0, true, nullptr},
                      BuyCase{"ExactPriceLeavesNoCash_4", 4, 0, true, nullptr},
                      BuyCase{"MoreThanThePrice_2", 2, -123, true, nullptr},
                      BuyCase{"OneShort_3", 3, 1, false, "Not Enough Cash !"},
                      BuyCase{"ComingSoonWithEnoughCash_5", 5, -1000, false, "Coming Soon...!"},
                      BuyCase{"ComingSoonWithEnoughCash_6", 6, 0, false, "Coming Soon...!"},
                      BuyCase{"NotEnoughForFive", 5, 1, false, "Not Enough Cash !"}),
    [](const auto& info) { return std::string(info.param.name); });

// Starts one step before each end, so the first call reaches the end and hides that arrow, and the
// second must leave the number where it is instead of running to 7 or -1.
TEST_F(StoreTest, NextAndPreviousStopAtTheEnds) {
  loadMenu();
  Store_Manager::plane_number(*world) = 5;
  store().plane_selection();
  store().Next_player();
  EXPECT_EQ(Store_Manager::plane_number(*world), 6);
  EXPECT_TRUE(obj("aircraft_6")->activeSelf());
  EXPECT_FALSE(obj("aircraft_5")->activeSelf());
  EXPECT_FALSE(obj("Next_player")->activeSelf());
  store().Next_player();  // past the end: stays
  EXPECT_EQ(Store_Manager::plane_number(*world), 6);
  EXPECT_TRUE(obj("aircraft_6")->activeSelf());

  Store_Manager::plane_number(*world) = 1;
  store().plane_selection();
  store().Previous_player();
  EXPECT_EQ(Store_Manager::plane_number(*world), 0);
  EXPECT_TRUE(obj("aircraft_0")->activeSelf());
  EXPECT_FALSE(obj("aircraft_1")->activeSelf());
  EXPECT_FALSE(obj("Previous_player")->activeSelf());
  EXPECT_TRUE(obj("Next_player")->activeSelf());
  store().Previous_player();
  EXPECT_EQ(Store_Manager::plane_number(*world), 0);
  // The rating bars follow the aircraft on show.
  EXPECT_EQ(textOf("percent_0"), "50 %");
  EXPECT_EQ(textOf("percent_3"), "55 %");
}

// The fallback goes to aircraft 0, not to the nearest owned one: leaving from 3 selects 0 although
// 2 is owned.
TEST_F(StoreTest, LeavingTheStoreFallsBackToAnOwnedAircraft) {
  Settings::SetInt(keys::plane_2, 1);
  loadMenu();
  Store_Manager::plane_number(*world) = 3;  // not owned
  store().plane_selection();
  store().enable_plane_OnBack();
  EXPECT_EQ(Store_Manager::plane_number(*world), 0);
  EXPECT_TRUE(obj("aircraft_0")->activeSelf());
  EXPECT_FALSE(obj("aircraft_3")->activeSelf());

  Store_Manager::plane_number(*world) = 2;  // owned: stays
  store().plane_selection();
  store().enable_plane_OnBack();
  EXPECT_EQ(Store_Manager::plane_number(*world), 2);
  EXPECT_TRUE(obj("aircraft_2")->activeSelf());
  EXPECT_FALSE(obj("aircraft_0")->activeSelf());
}

TEST_F(StoreTest, StoredValuesOutsideTheirRangeReadAsTheNearestSoundValueAndStayAsStored) {
  Settings::SetInt(keys::plane_2, 5);  // a hand-edited owned flag
  // A negative flag reads as not owned, so leaving the store from aircraft 3 ends at 0 below.
  Settings::SetInt(keys::plane_3, -3);
  loadMenu();
  Store_Manager::plane_number(*world) = 2;
  store().plane_selection();
  store().enable_plane_OnBack();
  EXPECT_EQ(Store_Manager::plane_number(*world), 2) << "an owned flag of 5 reads as owned";
  Store_Manager::plane_number(*world) = 3;
  store().plane_selection();
  store().enable_plane_OnBack();
  EXPECT_EQ(Store_Manager::plane_number(*world), 0);
  // Reads the raw value from the settings store, past the range limits that Settings applies. The
  // Fixture:: prefix is needed because StoreTest::store() hides the member of the same name.
  EXPECT_EQ(Fixture::store->getInt(keys::plane_2), 5) << "the key is not rewritten";

  struct Case {
    const char* name;
    // A plain function pointer lets one table mix integer and string writes; the lambdas convert
    // to it because they capture nothing.
    void (*write)();
    int32_t reads;
  } cases[] = {
      {"99", [] { Settings::SetInt(keys::level_Unlocked, 99); }, 7},
      {"-5", [] { Settings::SetInt(keys::level_Unlocked, -5); }, 1},
      {"abc", [] { Settings::SetString(keys::level_Unlocked, "abc"); }, 1},
  };
  // The \"abc\" row has to stay last, because the raw read after the loop expects that text to be
  // what is still stored.
  for (const Case& c : cases) {
    c.write();
    EXPECT_EQ(Settings::GetInt(keys::level_Unlocked), c.reads) << c.name;
  }
  EXPECT_EQ(Fixture::store->getString(keys::level_Unlocked), "abc");
  Settings::SetInt(keys::level_played, 40);
  Settings::SetInt(keys::SkipLevel, -1);
  // The upper limit here is 6 while level_Unlocked goes up to 7, so 40 reads as 6.
  EXPECT_EQ(Settings::GetInt(keys::level_played), 6);
  EXPECT_EQ(Settings::GetInt(keys::SkipLevel), 0);
  // The balances are never below 0 in play (the store and the entry price stop at 0).
  Settings::SetInt(keys::health_Index, -20000);
  EXPECT_EQ(Settings::GetInt(keys::health_Index), 0);
  Settings::SetInt(keys::p_Cash, -1);
  EXPECT_EQ(Settings::GetInt(keys::p_Cash), 0);
  EXPECT_EQ(Fixture::store->getInt(keys::p_Cash), -1) << "the key is not rewritten";
}

struct BonusCase {
  const char* name;
  int elapsedSeconds;
  int grant;
};
void PrintTo(const BonusCase& c, std::ostream* os) { *os << c.name; }


class StoreBonusTest : public StoreTest, public ::testing::WithParamInterface<BonusCase> {};

// The first load stores t0() as the last time; the clock is then moved and the bonus calculated by
// hand, so the elapsed time is exactly that of the case.
TEST_P(StoreBonusTest, GrantsWholeSixMinutePeriodsAndRestartsTheClock) {
  const BonusCase& c = GetParam();
  loadMenu();
  int before = Settings::GetInt(keys::health_Index);
  WallTime now = t0() + std::chrono::seconds(c.elapsedSeconds);
  setWallClockFrozen(*world, now);
  store().caluculate_Time_for_bonus();
  EXPECT_EQ(Settings::GetInt(keys::health_Index), before + c.grant);
  // Tested before the grant because these cases also grant 0, yet expect the clock to move to now;
  // the last branch would wrongly expect t0().
  if (c.elapsedSeconds < 0) {
    EXPECT_EQ(Settings::GetString(keys::lastTime), formatLocalIso(now)) << "a future grant restarts the clock now";
  } else if (c.grant) {
    EXPECT_EQ(Settings::GetString(keys::lastTime), formatLocalIso(now)) << "the clock restarts at the grant";
    EXPECT_EQ(textOf("life_cash_menu"), std::to_string(before + c.grant));
  } else {
    // Keeping the old time lets a wait too short for a grant count towards the next one;
    // restarting here would lose up to 5 min 29 s on each check.
    EXPECT_EQ(Settings::GetString(keys::lastTime), formatLocalIso(t0())) << "the clock keeps running";
  }
}

// The rows pin the rounding and the cap: 5 min 29 s pays nothing but 5 min 30 s already counts as
// a period, 11 minutes is still one and 12 are two. Two hours hold 20 periods, yet pay 30000 and
// not 200000.
INSTANTIATE_TEST_SUITE_P(Cases, StoreBonusTest,
                         ::testing::Values(BonusCase{"FiveMin29s", 5 * 60 + 29, 0},
                                           BonusCase{"FiveMin30s", 5 * 60 + 30, 10000},
                                           BonusCase{"ElevenMin", 11 * 60, 10000},
                                           BonusCase{"TwelveMin", 12 * 60, 20000},
                                           BonusCase{"TwoHours", 2 * 3600, 30000},
                                           BonusCase{"ClockSetBackSixMin", -6 * 60, 0},
                                           BonusCase{"ClockSetBackTwoMin", -2 * 60, 0},
                                           BonusCase{"LastTimeAYearAhead", -365 * 24 * 3600, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Times the clock cannot hold (years beyond its 292-year reach, and the span since them) pay
// nothing and restart the clock like any time in the future; the sanitizer build aborted on the
// overflow, the normal one paid the full 30000.
TEST_F(StoreBonusTest, AStoredTimeOutOfTheClocksRangeRestartsTheClock) {
  // Signed 64-bit nanoseconds around 1970 reach from September 1677 to April 2262, so two of these
  // times lie close to the ends and two far outside. Close to the lower end the time itself may
  // fit while the span from it to now does not.
  for (const char* stored : {"9999-12-31T23:59:59", "2262-04-12T00:00:00", "0001-01-01T00:00:00", "1677-09-21T00:12:44"}) {
    SCOPED_TRACE(stored);
    Settings::SetInt(keys::health_Index, 30000);
    Settings::SetString(keys::lastTime, stored);
    setWallClockFrozen(*world, t0());
    loadMenu();
    store().caluculate_Time_for_bonus();
    EXPECT_EQ(Settings::GetInt(keys::health_Index), 30000);
    EXPECT_EQ(Settings::GetString(keys::lastTime), formatLocalIso(t0()));
  }
}

// Seven minutes at opening pay one period, 30000 to 40000, and restart the clock at t0(). Six more
// minutes then pay the next at the following check. The wall clock is frozen, so the 61 seconds of
// frames only trigger that check and add nothing to the elapsed time. The test runs once, without
// a case, and must not call GetParam().
TEST_F(StoreBonusTest, RunsWhenTheMenuOpensAndThenEveryMinute) {
  Settings::SetString(keys::lastTime, formatLocalIso(t0() - std::chrono::minutes(7)));
  Settings::SetInt(keys::health_Index, 30000);
  loadMenu();
  EXPECT_EQ(Settings::GetInt(keys::health_Index), 40000);
  setWallClockFrozen(*world, t0() + std::chrono::minutes(6));
  stepSeconds(61);
  EXPECT_EQ(Settings::GetInt(keys::health_Index), 50000);
}

TEST_F(StoreBonusTest, AnUnreadableLastTimeRestartsTheClockWithALogLine) {
  for (const char* bad : {"garbage", "12/31/2025 10:00:00 PM", "2026-02-31T10:00:00", ""}) {
    SCOPED_TRACE(bad);
    std::vector<std::string> lines;
    // Added before loadMenu() because the bonus check already runs while the menu opens. The sink
    // holds a reference to lines, so it has to be removed before this pass ends.
    int sink = addLogSink([&](std::string_view l) { lines.emplace_back(l); });
    Settings::SetString(keys::lastTime, bad);
    Settings::SetInt(keys::health_Index, 30000);
    loadMenu();
    removeLogSink(sink);
    EXPECT_EQ(Settings::GetString(keys::lastTime), formatLocalIso(t0()));
    EXPECT_EQ(Settings::GetInt(keys::health_Index), 30000) << "no grant from a damaged clock";
    bool logged = false;
    for (auto& l : lines) logged = logged || l.find("bonus clock restarted") != std::string::npos;
    EXPECT_TRUE(logged);
    // The store stays usable.
    Store_Manager::plane_number(*world) = 1;
    store().buy_plane();
    EXPECT_EQ(Settings::GetInt(keys::plane_1), 1);
    // Clears the purchase and the spent cash; otherwise the next pass would find plane_1 already
    // at 1 and could not notice a failed purchase.
    Settings::DeleteAll();
  }
}

// Both balances start 5 below the limit, so adding 10000 would overflow an int and must stop at
// INT_MAX; the direct call shows the same at the lower end.
TEST_F(StoreTest, BalancesSaturateAtTheThirtyTwoBitLimit) {
  Settings::SetInt(keys::health_Index, INT_MAX - 5);
  Settings::SetInt(keys::p_Cash, INT_MAX - 5);
  loadMenu();
  store().Update_Life(10000);
  store().Update_Cash(10000);
  EXPECT_EQ(Settings::GetInt(keys::health_Index), INT_MAX);
  EXPECT_EQ(Settings::GetInt(keys::p_Cash), INT_MAX);
  EXPECT_EQ(Store_Manager::saturatingAdd(INT_MIN + 1, -5), INT_MIN);
  // A balance driven to 0 or below shows 0 and opens the get-lives dialog.
  store().Update_Life(INT_MIN);
  // INT_MAX plus INT_MIN is -1, so this reaches the case just below 0 without saturating.
  EXPECT_EQ(textOf("life_cash_menu"), "0");
  EXPECT_TRUE(obj("ad_life_dialogue")->activeSelf());
}

TEST_F(StoreTest, RewardedVideoButtonsClearAPendingMissionUnlock) {
  loadMenu();
  for (const char* button : {"buy_Coins_From_View_add", "buy_life_From_View_add"}) {
    SCOPED_TRACE(button);
    // Set again on each pass, because the button before it has just cleared the flag and the
    // second check would otherwise prove nothing.
    Menu_Manager::is_videoForlevel(*world) = true;  // an unlock video skipped earlier
    store().call(button);
    EXPECT_FALSE(Menu_Manager::is_videoForlevel(*world));
    // The coins button runs first and sets the flag, so the pass for lives shows that its button
    // clears it and does not merely leave it unset.
    EXPECT_EQ(Store_Manager::coin_reward(*world), std::string(button) == "buy_Coins_From_View_add");
  }
  EXPECT_EQ(adCalls("Rewarded_Vidnet"), 2);
  store().Update_Cash(10000);
  EXPECT_FALSE(Store_Manager::coin_reward(*world));
}

// Ads are switched off before the menu loads, so banner calls made during loading count too. Both
// dialogs are then opened with no lives left.
TEST_F(StoreTest, NoRectangleBannerCallsWithAdsOff) {
  Settings::SetString(keys::AdStatus, "false");
  Settings::SetInt(keys::health_Index, 0);
  loadMenu();
  store().Show_ad_life_dialogue();
  store().select_level_dialogue();
  // Call counts cannot be negative, so a sum of 0 rules out hide calls as well as show calls.
  EXPECT_EQ(adCalls("hide_AdmobBannerMedium") + adCalls("show_AdmobBannerMedium"), 0);
  EXPECT_TRUE(obj("ad_life_dialogue")->activeSelf());
}

}  // namespace
}  // namespace gp
