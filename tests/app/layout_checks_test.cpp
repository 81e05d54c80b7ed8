// The layout checks on the real scenes: no shown control under a visible ad in any scene's
// panels at 4:3, 16:9 and 21:9, and every default binding presses a control some scene has. Each
// check also catches the fault it is for, on a small fixture.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "app/check.h"
#include "app/key_hints.h"
#include "app/layout_checks.h"
#include "engine/render/font.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/services/ad_layer.h"
#include "game/progress/keys.h"
#include "tests/settings/temp_dir.h"
#include "tests/support/fixture.h"
#include "game/progress/mission_table.h"

namespace gp::test {
namespace {

// A fresh world on one scene with the headless ad layer, ads on and every mission open and paid.
struct AdScene {
  Fixture f;
  HeadlessAdLayer ads;
  explicit AdScene(int index) {
    f.world->services().ads = &ads;
    Settings::SetString(keys::AdStatus, "true");
    Settings::SetInt(keys::health_Index, 100000);
    Settings::SetInt(keys::level_Unlocked, 6);
    Settings::SetInt(keys::level_played, 6);
    f.world->scenes().loadScene(index);
  }
  void wait(double s) {
    for (int i = 0; i < int(s * 60 + 0.5); ++i) {
      ads.update(1.0f / 60);
      f.step();
    }
  }
};

// A UI object of `size` canvas units at `at` from its parent's centre.
GameObject* uiBox(Fixture& f, const char* name, GameObject* parent, Vec2 at, Vec2 size) {
  GameObject* g = f.world->create(name, parent);
  auto* rt = g->add<RectTransform>();
  rt->anchoredPosition = at;
  rt->sizeDelta = size;
  return g;
}

TEST(LayoutChecks, NoShownControlUnderAnAdInAnyScenesPanelsAtThreeShapes) {
  int statesWithAds = 0;
  for (int index = 0; index <= MissionTable::get().lastBuildIndex(); ++index) {
    SCOPED_TRACE("build index " + std::to_string(index));
    AdScene s(index);
    tourPanels(*s.f.world, index, [&](double t) { s.wait(t); }, [&](const std::string& state) {
      atEveryCheckSize(*s.f.world, s.ads, [&](int w, int h) {
        s.f.step();  // laid out at this size
        if (!s.ads.visibleAds().empty()) ++statesWithAds;
        for (const CoveredControl& c : controlsUnderAds(*s.f.world, s.ads))
          ADD_FAILURE() << state << " at " << w << "x" << h << ": " << c.describe();
      });
    });
  }
  EXPECT_GT(statesWithAds, 10) << "the tour meets the banner and the rectangle";
}

TEST(LayoutChecks, AControlUnderTheRectangleIsReported) {
  AdScene s(1);
  s.wait(0.1);
  auto rect = s.ads.create(AdNetwork::Primary, AdFormat::Rectangle, "unit");
  rect->load();
  rect->show();
  s.wait(1);
  GameObject* canvas = s.f.world->create("Canvas");
  canvas->add<Canvas>()->sortingOrder = 10;  // over the menu's panels, so a finger reaches it
  GameObject* b = s.f.world->create("corner_button", canvas);
  auto* rt = b->add<RectTransform>();
  rt->anchorMin = rt->anchorMax = Vec2(1, 0);
  rt->anchoredPosition = Vec2(-100, 100);
  b->add<Image>();  // what a finger meets
  b->add<Button>();
  s.f.step();
  auto covered = controlsUnderAds(*s.f.world, s.ads);
  ASSERT_FALSE(covered.empty());
  EXPECT_EQ(covered.back().control, "Canvas/corner_button");
  EXPECT_EQ(covered.back().ad, "primary rectangle");
}

TEST(LayoutChecks, OnAPhoneASmallControlAndOverlappingTouchAreasAreReportedButNotAControlInsideAnother) {
  Fixture f;
  f.input.setScreenSize(kPhoneSize.first, kPhoneSize.second);
  GameObject* canvas = f.world->create("Canvas");
  canvas->add<Canvas>();
  auto control = [&](const char* name, GameObject* parent, Vec2 at, Vec2 size) {
    GameObject* g = uiBox(f, name, parent, at, size);
    g->add<Button>();
    return g;
  };
  control("roomy", canvas, {-400, 0}, {160, 160});
  control("tiny", canvas, {400, 0}, {30, 160});
  control("left", canvas, {0, 300}, {160, 120});
  control("right", canvas, {100, 300}, {160, 120});
  GameObject* list = control("list", canvas, {0, -300}, {400, 160});
  control("item", list, {0, 0}, {150, 150});
  f.step();
  auto faults = touchFaults(*f.world, kPhoneDpi);
  ASSERT_EQ(faults.size(), 2u) << ::testing::PrintToString(faults);
  EXPECT_EQ(faults[0].rfind("Canvas/tiny is ", 0), 0u) << faults[0];
  EXPECT_NE(faults[0].find("under 110 px (7 mm)"), std::string::npos) << faults[0];
  EXPECT_EQ(faults[1], "Canvas/left overlaps the touch area of Canvas/right");
}

// A key hint reads clear of the controls: over its own control is fine, over another control,
// over another hint or past the screen's edge is a fault. Measured with the game's font and with
// the estimate used where there is none.
TEST(LayoutChecks, AKeyHintOverAnotherControlAnotherHintOrPastTheEdgeIsReported) {
  std::string error;
  std::unique_ptr<render::Font> font = render::Font::load(render::kDefaultFontPath, error);
  for (const render::Font* measure : std::vector<const render::Font*>{font.get(), nullptr}) {
    SCOPED_TRACE(measure ? "measured" : "estimated");
    Fixture f;
    f.input.setScreenSize(1280, 720);
    GameObject* canvas = f.world->create("Canvas");
    canvas->add<Canvas>();
    auto box = [&](const char* name, GameObject* parent, Vec2 at, Vec2 size) { return uiBox(f, name, parent, at, size); };
    auto hint = [&](GameObject* control, Vec2 at, const char* text) {
      GameObject* h = box("key_hint", control, at, {160, 22});
      h->add<Text>()->setDeviceText(text);
      h->get<Text>()->fontSize = 16;
    };
    GameObject* brake = box("brake", canvas, {-300, 0}, {100, 100});
    brake->add<Button>();
    hint(brake, {0, -70}, "Space  pad B");  // under it, clear
    GameObject* boost = box("boost", canvas, {300, 0}, {100, 100});
    boost->add<Button>();
    hint(boost, {0, 0}, "B  pad A");  // on its own button
    GameObject* gear = box("gear", canvas, {-300, 200}, {100, 100});
    gear->add<Button>();
    hint(gear, {0, -200}, "G  pad Y");  // down on the brake
    GameObject* cam = box("cam", canvas, {300, 200}, {100, 100});
    cam->add<Button>();
    hint(cam, {0, -200}, "C  pad RB");  // down on the boost's hint and button
    GameObject* edge = box("edge", canvas, {625, -300}, {60, 60});
    edge->add<Button>();
    hint(edge, {0, 0}, "a hint too long for the corner");
    f.step();
    EXPECT_EQ(shownHints(*f.world, measure).size(), 5u);
    const std::vector<std::string> faults = hintFaults(*f.world, measure);
    const std::vector<std::string> want = {
        "the key hint \"G  pad Y\" of Canvas/gear lies over Canvas/brake",
        "the key hint \"C  pad RB\" of Canvas/cam lies over Canvas/boost",
        "the key hint \"B  pad A\" of Canvas/boost lies over the key hint \"C  pad RB\" of Canvas/cam",
        "the key hint \"a hint too long for the corner\" of Canvas/edge runs past the edge of the screen",
    };
    for (const std::string& w : want)
      EXPECT_NE(std::find(faults.begin(), faults.end(), w), faults.end()) << w << "\n" << ::testing::PrintToString(faults);
    EXPECT_EQ(faults.size(), want.size()) << ::testing::PrintToString(faults);
  }
}

// Every mission's hints, as the desktop writes them from the default bindings, are shown and
// clear of the controls in flight and over the pause panel at every shape from 4:3 to 21:9;
// hidden by the player's choice, none is drawn.
TEST(LayoutChecks, TheFlightHudsKeyHintsAreClearOfItsControlsAtEveryShape) {
  std::string error;
  std::unique_ptr<render::Font> font = render::Font::load(render::kDefaultFontPath, error);
  ASSERT_TRUE(font) << error;
  for (int index = 2; index < 8; ++index) {
    SCOPED_TRACE("build index " + std::to_string(index));
    Fixture f{RunSetup{.physics = true}};  // the bird of mission 4's opening strikes through a trigger
    Settings::SetInt(keys::health_Index, 100000);
    Settings::SetInt(keys::level_played, 6);
    f.world->scenes().loadScene(index);
    f.stepSeconds(1);
    UiSystem::scriptClick(*f.world, "InstructionClose");  // mission 1's opening panel
    f.stepSeconds(8);  // past any opening: the flight controls are up
    auto look = [&](const char* state, size_t least) {
      KeyHints::apply(*f.world, Bindings::defaults());
      for (auto [w, h] : kHintSizes) {
        f.input.setScreenSize(w, h);
        f.step();
        EXPECT_GE(shownHints(*f.world, font.get()).size(), least) << state << " at " << w << "x" << h;
        for (const std::string& fault : hintFaults(*f.world, font.get()))
          ADD_FAILURE() << state << " at " << w << "x" << h << ": " << fault;
      }
    };
    look("in flight", 6);
    KeyHints::apply(*f.world, Bindings::defaults(), false);
    EXPECT_TRUE(shownHints(*f.world, font.get()).empty()) << "hidden";
    ASSERT_TRUE(UiSystem::scriptClick(*f.world, "onPauseClick"));
    f.stepSeconds(1);
    look("paused", 0);
    f.world->clear();
  }
}

// A text over a control of its own screen is reported; a caption in its button, a text of a
// screen drawn over another, a caption of a control covered with it, and an empty text are not.
TEST(LayoutChecks, ATextOverAControlIsReported) {
  std::string error;
  std::unique_ptr<render::Font> font = render::Font::load(render::kDefaultFontPath, error);
  for (const render::Font* measure : std::vector<const render::Font*>{font.get(), nullptr}) {
    SCOPED_TRACE(measure ? "measured" : "estimated");
    Fixture f;
    f.input.setScreenSize(1280, 720);
    auto box = [&](const char* name, GameObject* parent, Vec2 at, Vec2 size) { return uiBox(f, name, parent, at, size); };
    auto text = [&](const char* name, GameObject* parent, Vec2 at, const char* says) {
      GameObject* t = box(name, parent, at, {460, 30});
      t->add<Text>()->setText(says);
      t->get<Text>()->fontSize = 22;
      return t;
    };
    GameObject* canvas = f.world->create("Canvas");
    canvas->add<Canvas>();
    GameObject* panel = box("panel", canvas, {0, 0}, {640, 560});
    GameObject* go = box("go", panel, {-140, -215}, {240, 72});
    go->add<Button>();
    text("caption", go, {0, 0}, "CONTINUE");                  // its own caption
    text("grade", panel, {-60, -172}, "Landing: Good - short");  // its letters reach into the button
    text("rewards", panel, {-60, -120}, "CASH EARNED");        // clear above it
    text("empty", panel, {-60, -150}, "");
    // A second screen over the first, with a control where the first's text is, and a button of
    // the first under it whose caption goes with it.
    GameObject* under = box("under", panel, {200, 100}, {200, 72});
    under->add<Button>();
    text("under_caption", under, {0, 0}, "UNDER");
    GameObject* over = f.world->create("Over");
    over->add<Canvas>()->sortingOrder = 5;
    GameObject* sheet = box("sheet", over, {200, 100}, {400, 300});
    sheet->add<Image>();
    GameObject* toggle = box("toggle", sheet, {0, 0}, {200, 72});
    toggle->add<Toggle>();
    text("over_text", canvas, {200, 100}, "PAUSED");  // of the first screen, under the toggle
    f.step();
    EXPECT_EQ(textFaults(*f.world, measure),
              std::vector<std::string>{"the text \"Landing: Good - short\" of Canvas/panel/grade lies over Canvas/panel/go"});
  }
}

// Every mission's complete panel, with the landing report filled in, keeps its lines clear of
// CONTINUE and NEXT at every shape.
TEST(LayoutChecks, TheCompletePanelsLinesAreClearOfItsButtons) {
  std::string error;
  std::unique_ptr<render::Font> font = render::Font::load(render::kDefaultFontPath, error);
  ASSERT_TRUE(font) << error;
  for (int index = 2; index < 8; ++index) {
    SCOPED_TRACE("build index " + std::to_string(index));
    Fixture f{RunSetup{.physics = true}};
    Settings::SetInt(keys::health_Index, 100000);
    Settings::SetInt(keys::level_played, 6);
    f.world->scenes().loadScene(index);
    f.stepSeconds(1);
    tourCompletePanel(*f.world, [&](double t) { f.stepSeconds(t); }, [&](const std::string& state) {
      ASSERT_TRUE(f.world->find("Canvas/completeDialogue")) << "shown";
      const Text* grade = f.world->find("Canvas/completeDialogue/landing_grade")->get<Text>();
      EXPECT_EQ(grade->text().rfind("Landing: ", 0), 0u) << grade->text();
      for (auto [w, h] : kHintSizes) {
        f.input.setScreenSize(w, h);
        f.step();
        for (const std::string& fault : textFaults(*f.world, font.get()))
          ADD_FAILURE() << state << " at " << w << "x" << h << ": " << fault;
      }
    });
    f.world->clear();
  }
}

TEST(LayoutChecks, EveryDefaultBindingPressesAControlOfTheScenesAndAStaleNameIsReported) {
  std::set<std::string> names;
  for (int index = 0; index <= MissionTable::get().lastBuildIndex(); ++index) {
    Fixture f;
    Settings::SetInt(keys::level_played, 6);
    f.world->scenes().loadScene(index);
    f.step();
    for (const std::string& n : controlNames(*f.world)) names.insert(n);
  }
  EXPECT_EQ(unknownBoundControls(Bindings::defaults(), names), std::vector<std::string>{});
  Bindings stale;
  stale.keys = {{"Space", "press:brake"}, {"W", "throttle_up"}};
  stale.buttons = {{"b", "press:BreakButton"}};
  EXPECT_EQ(unknownBoundControls(stale, names), std::vector<std::string>{"Space: press:brake"});
}

// `glidepath check` plays the same tour: on the shipped scenes it finds nothing but a player's
// binding that presses a control no scene has.
TEST(LayoutChecks, TheCheckCommandReportsOnlyAStaleBindingOnTheShippedScenes) {
  TempDir dir;
  const std::string file = dir.file("bindings.json");
  std::ofstream(file) << R"({"keys": {"F": "press:flaps", "Space": "press:BreakButton"}, "gamepad": {}})";
  CheckReport report;
  runLayoutChecks(report, file);
  EXPECT_EQ(report.lines(), std::vector<std::string>{file + ": (top): binding F: press:flaps presses a control no "
                                                             "scene has"});
}

}  // namespace
}  // namespace gp::test
