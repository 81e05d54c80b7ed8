// The two sound switches where they meet the rest of the game: stored values other than 1 are
// off, and the aircraft's loops in a generated mission follow the effects switch and the pause.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/settings/settings.h"
#include "game/frontend/audio_settings.h"
#include "game/frontend/play_sound.h"
#include "game/mission/game_manager.h"
#include "game/progress/keys.h"
#include "game/store/store_manager.h"
#include "tests/frontend/frontend_fixture.h"

namespace gp::test {
namespace {

// One case: what the settings hold before the menu loads, with nullopt for a key that was never
// written, and whether sound is then expected.
struct StoredSwitch {
  std::optional<int> stored;
  bool on;
};
class StoredSwitchTest : public ::testing::TestWithParam<StoredSwitch>, public FrontendFixture {};

TEST_P(StoredSwitchTest, OnlyExactlyOneOrNothingStoredIsOn) {
  const StoredSwitch c = GetParam();
  // With nullopt neither key is written, so this case checks the default for an absent key instead
  // of a stored value.
  if (c.stored) {
    Settings::SetInt(keys::SFX, *c.stored);
    Settings::SetInt(keys::BackgroundSound, *c.stored);
  }
  loadMenu();
  stepSeconds(0.2);  // the player's loops start 0.1 s after its first frame
  EXPECT_EQ(MyAudioSettings::soundEffects(*world) == 1, c.on);
  EXPECT_EQ(MyAudioSettings::background(*world) == 1, c.on);
  // Counted before the press so that only the difference matters: one more cue when on, none when
  // off, whatever was played while the menu loaded.
  int clicks = soundsOf("buttonClickSound");
  PlaySound::instance(*world)->PlayButtonSound();
  EXPECT_EQ(soundsOf("buttonClickSound") - clicks, c.on ? 1 : 0) << "a cue";
  EXPECT_EQ(obj("music")->get<AudioSource>()->isPlaying(), c.on) << "the music";
  // A value such as 2 or -1 counts as off but has to stay in the settings unchanged, neither
  // rewritten to 0 nor to 1.
  if (c.stored) {
    EXPECT_EQ(Settings::GetInt(keys::SFX), *c.stored) << "the stored value is read as it is";
  }
}

INSTANTIATE_TEST_SUITE_P(Values, StoredSwitchTest,
                         ::testing::Values(StoredSwitch{std::nullopt, true}, StoredSwitch{1, true},
                                           StoredSwitch{0, false}, StoredSwitch{2, false}, StoredSwitch{-1, false}),
                         [](const auto& i) {
                           // Test names may hold only letters, digits and underscores, so the sign
                           // is spelled out: -1 gives "stored_minus1", 2 gives "stored_2".
                           return i.param.stored ? "stored_" + std::string(*i.param.stored < 0 ? "minus" : "") +
                                                       std::to_string(std::abs(*i.param.stored))
                                                 : std::string("absent");
                         });

// What of the chosen aircraft is heard: its own wind, its engine and its flight loop.
class AircraftLoops : public ::testing::TestWithParam<bool>, public FrontendFixture {
 protected:
  // Lists the audible sources as "object clip" in the order the children are visited. Needs a
  // loaded scene that holds aircraft_2.
  std::vector<std::string> heard() {
    std::vector<std::string> out;
    GameObject* a = world->findAny("aircraft_2");
    // A source that is playing but muted or at zero volume counts as silent, so the test doesn't
    // depend on how a loop is silenced.
    for (AudioSource* s : a->getAllInChildren<AudioSource>(true))
      if (s->isPlaying() && !s->mute && s->volume > 0) out.push_back(s->gameObject().name() + " " + s->clip);
    return out;
  }
};

TEST_P(AircraftLoops, FollowTheEffectsSwitchAndThePause) {
  const bool effects = GetParam();
  Settings::SetInt(keys::SFX, effects ? 1 : 0);
  Settings::SetInt(keys::level_played, 6);
  // Chosen before the scene loads, and it must match the aircraft_2 that heard() looks up.
  Store_Manager::plane_number(*world) = 2;
  world->scenes().loadScene(3);
  // The live switch is separate from the stored one, and no menu runs here to set it.
  MyAudioSettings::soundEffects(*world) = effects ? 1 : 0;  // as the menu left it
  stepSeconds(1);
  if (!effects) {
    EXPECT_TRUE(heard().empty()) << "with effects off: " << ::testing::PrintToString(heard());
    return;
  }
  // Kept from before the pause as the reference for the comparison after the resume.
  std::vector<std::string> loops = heard();
  EXPECT_NE(std::find(loops.begin(), loops.end(), "aircraft_2 wind"), loops.end()) << ::testing::PrintToString(loops);
  EXPECT_NE(std::find(loops.begin(), loops.end(), "engineAudio engine"), loops.end()) << ::testing::PrintToString(loops);
  Game_Manager::instance(*world)->onPauseClick();
  step();
  EXPECT_TRUE(heard().empty()) << "paused: " << ::testing::PrintToString(heard());
  Game_Manager::instance(*world)->onResumeClick();
  step();
  // Compares whole lists, so a loop that is missing, added or out of order after the resume fails
  // too.
  EXPECT_EQ(heard(), loops) << "the resume starts them again";
}

INSTANTIATE_TEST_SUITE_P(Effects, AircraftLoops, ::testing::Bool(),
                         [](const auto& i) { return i.param ? "on" : "off"; });

}  // namespace
}  // namespace gp::test
