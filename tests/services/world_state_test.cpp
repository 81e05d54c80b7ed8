// The quality level, the master volume and the GUI's pen belong to a world's services: what one
// world (a test, a run) leaves behind reaches neither a world alive beside it nor the next one.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/render/components.h"
#include "engine/ui/gui.h"
#include "tests/support/fixture.h"

namespace gp::test {
namespace {

using nlohmann::json;

struct GameRun {
  GameRun() {
    f.load(json::parse(R"({"name":"S","objects":[{"name":"ear","components":[{"type":"AudioListener"}]}]})"));
    ear = f.world->find("ear")->get<AudioListener>();
  }
  // Clears the world while the fixture's audio and GUI services still exist, since members are
  // destroyed after this body. The ear pointer refers to a component of that world and is not
  // valid afterwards.
  ~GameRun() { f.world->clear(); }
  Fixture f{RunSetup{.audio = audio::Backend::Headless, .recordGui = true}};
  AudioListener* ear = nullptr;
};

TEST(WorldState, QualityVolumeAndPenStayWithTheirWorld) {
  // Each value differs from what expectFresh wants: level 1, volume 0.2, a red pen and a turn of
  // 40. Each Gui here is a temporary, so the pen can outlast it only in the world's services.
  auto leaveBehind = [](GameRun& r) {
    QualitySettings::setLevel(*r.f.world, 1);
    AudioListener::setVolume(*r.ear, 0.2f);
    Gui(*r.ear).setColor(Color(1, 0, 0, 1));
    Gui(*r.ear).rotateAroundPivot(40, {10, 10});
  };
  auto expectFresh = [](GameRun& r) {
    EXPECT_EQ(QualitySettings::level(*r.f.world), QualitySettings::count() - 1);
    EXPECT_FLOAT_EQ(AudioListener::volume(*r.ear), 1);
    EXPECT_EQ(Gui(*r.ear).color(), Color(1));
    // Rotation is checked through a recorded draw call. A count of one also shows that the
    // recorder holds no calls from another world.
    Gui(*r.ear).label({0, 0, 10, 10}, "fresh");
    ASSERT_EQ(r.f.gui.calls.size(), 1u);
    EXPECT_EQ(r.f.gui.calls[0].rotation, 0);
  };
  {
    auto a = std::make_unique<GameRun>();
    leaveBehind(*a);
    {
      SCOPED_TRACE("a world beside it");
      GameRun b;
      expectFresh(b);
      // Now the other direction: b changes its own level and volume, and a must still read 1 and
      // 0.2 after b is gone.
      QualitySettings::setLevel(*b.f.world, 3);
      AudioListener::setVolume(*b.ear, 0.7f);
    }
    EXPECT_EQ(QualitySettings::level(*a->f.world), 1) << "the other world's level left this one alone";
    EXPECT_FLOAT_EQ(AudioListener::volume(*a->ear), 0.2f);
    EXPECT_FLOAT_EQ(a->f.audio->masterVolume(), 0.2f) << "the volume is the world's audio service's";
    a.reset();
  }
  SCOPED_TRACE("the next world");
  GameRun next;
  expectFresh(next);
}

// A plain Fixture, without the RunSetup that GameRun passes, has neither service: setters are
// dropped, getters give the defaults, and window returns its rectangle unchanged without running
// the body.
TEST(WorldState, WithoutServicesTheFacadesDoNothing) {
  Fixture f;
  f.load(json::parse(R"({"name":"S","objects":[{"name":"ear","components":[{"type":"AudioListener"}]}]})"));
  const AudioListener& ear = *f.world->find("ear")->get<AudioListener>();
  AudioListener::setVolume(ear, 0.3f);  // no audio service: nowhere to keep it
  EXPECT_FLOAT_EQ(AudioListener::volume(ear), 1);
  const Gui gui(ear);
  gui.setColor(Color(0, 1, 0, 1));
  EXPECT_EQ(gui.color(), Color(1));
  EXPECT_EQ(gui.window(2, {1, 2, 3, 4}, "", [] { ADD_FAILURE() << "drawn without a backend"; }).x, 1);
}

}  // namespace
}  // namespace gp::test
