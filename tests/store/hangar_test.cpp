// The hangar of the real menu scene as a player clicks it: one aircraft on the turntable at a
// time, the thumbnail mark and the arrows following thumbnails and arrows alike, and the SELECT
// button clear of every control of the mission selection that replaces it, so a double click
// on SELECT never starts a mission.
#include <gtest/gtest.h>

#include "app/layout_checks.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "game/store/store_manager.h"
#include "tests/support/fixture.h"

namespace gp::test {
namespace {

struct Hangar {
  Fixture f;
  Hangar() {
    f.world->scenes().loadScene(1);
    f.stepSeconds(1);
    EXPECT_TRUE(UiSystem::scriptClick(*f.world, "play"));
    f.stepSeconds(4);
  }
  bool shown(const char* name) {
    GameObject* g = f.world->findAny(name);
    return g && g->activeInHierarchy();
  }
  // The aircraft on the turntable and the thumbnails marked, by number.
  std::vector<int> onShow(const char* prefix) {
    std::vector<int> out;
    for (int k = 0; k < 7; ++k) {
      GameObject* g = f.world->findAny((prefix[0] == 'a' ? "aircraft_" : "plane") + std::to_string(k) +
                                       (prefix[0] == 'a' ? "" : "_click"));
      if (g && prefix[0] != 'a') {
        GameObject* thumb = g;
        g = nullptr;
        for (GameObject* c : thumb->children())
          if (c->name() == "selected") g = c;
      }
      if (g && g->activeInHierarchy()) out.push_back(k);
    }
    return out;
  }
};

TEST(Hangar, TurntableMarkAndArrowsFollowThumbnailsAndArrows) {
  Hangar h;
  struct Step {
    const char* click;
    int shows;
    bool previous, next;
  } steps[] = {{"plane3_click", 3, true, true}, {"plane6_click", 6, true, false}, {"Previous_player", 5, true, true},
               {"plane0_click", 0, false, true}, {"Next_player", 1, true, true},   {"plane6_click", 6, true, false},
               {"plane1_click", 1, true, true}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.click);
    ASSERT_TRUE(UiSystem::scriptClick(*h.f.world, s.click));
    h.f.stepSeconds(0.2);
    EXPECT_EQ(Store_Manager::plane_number(*h.f.world), s.shows);
    EXPECT_EQ(h.onShow("aircraft"), std::vector<int>{s.shows}) << "one aircraft on the turntable";
    EXPECT_EQ(h.onShow("mark"), std::vector<int>{s.shows}) << "the marked thumbnail";
    EXPECT_EQ(h.shown("Previous_player"), s.previous);
    EXPECT_EQ(h.shown("Next_player"), s.next);
  }
}

// Aircraft 5 and 6 are never sold: their thumbnails say so (the buy button still answers with
// the store's alert). The menu's flying backdrop stays with the main menu, out of the hangar.
TEST(Hangar, ThumbnailsMarkTheAircraftNeverSoldAndTheBackdropStaysInTheMenu) {
  Hangar h;
  for (int k = 0; k < 7; ++k) {
    GameObject* thumb = h.f.world->findAny("plane" + std::to_string(k) + "_click");
    ASSERT_NE(thumb, nullptr);
    GameObject* soon = thumb->find("coming_soon");
    EXPECT_EQ(soon && soon->activeInHierarchy(), k >= 5) << "thumbnail " << k;
    if (soon) {
      EXPECT_EQ(soon->get<Text>()->text(), "COMING SOON");
    }
  }
  EXPECT_FALSE(h.shown("static_plane")) << "not in the hangar";
  ASSERT_TRUE(UiSystem::scriptClick(*h.f.world, "plane5_click"));
  h.f.stepSeconds(0.2);
  ASSERT_TRUE(UiSystem::scriptClick(*h.f.world, "buy_plane"));
  h.f.step();
  EXPECT_TRUE(h.shown("alert_cash")) << "the store's own answer to BUY";
  ASSERT_TRUE(UiSystem::scriptClick(*h.f.world, "storeToMenu"));
  h.f.stepSeconds(2);
  EXPECT_TRUE(h.shown("static_plane")) << "back in the main menu";
}

TEST(Hangar, SelectLiesOverNoControlOfTheMissionSelection) {
  Hangar h;
  GameObject* select = h.f.world->findAny("select_level_dialogue");
  ASSERT_TRUE(select && select->activeInHierarchy()) << "an owned aircraft in the play flow";
  InputSystem& in = h.f.input;
  std::vector<std::pair<int, Rect>> selectAt;
  for (auto [w, hgt] : kCheckSizes) {
    in.setScreenSize(w, hgt);
    h.f.step();
    selectAt.emplace_back(w, UiSystem::rectOf(*select));
  }
  ASSERT_TRUE(UiSystem::scriptClick(*h.f.world, "select_level_dialogue"));
  h.f.stepSeconds(1.5);
  ASSERT_TRUE(h.shown("load_level"));
  size_t i = 0;
  for (auto [w, hgt] : kCheckSizes) {
    in.setScreenSize(w, hgt);
    h.f.step();
    const Rect s = selectAt[i++].second;
    for (auto& [g, r] : shownControls(*h.f.world)) {
      const bool overlap = s.x < r.x + r.w && r.x < s.x + s.w && s.y < r.y + r.h && r.y < s.y + s.h;
      EXPECT_FALSE(overlap) << g->name() << " under SELECT at " << w << "x" << hgt;
    }
  }
}

}  // namespace
}  // namespace gp::test
