// The mission table as the generator writes it: read into entries, or refused naming the file
// and the field; and the build's own table, which every reader of the missions goes by.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "game/progress/mission_table.h"

namespace gp {
namespace {

// Text of one valid entry whose values follow from its number: 2 gives the price 20000 and the
// music "music_2". The extra text goes in before the closing brace; when it repeats a key, the
// refusal cases count on the later value being the one read.
std::string entry(int number, const std::string& extra = "") {
  const std::string n = std::to_string(number);
  return "{\"number\": " + n + ", \"scene\": \"scenes/mission" + n + ".json\", \"title\": \"T" + n +
         "\", \"price\": " + std::to_string(10000 * number) +
         ", \"rewards\": {\"cash\": [1, 2], \"life\": [0, 5]}, \"timer\": 0, \"music\": \"music_" + n +
         "\", \"palette\": \"island\"" + extra + "}";
}

TEST(MissionTable, ReadsEachEntryInOrder) {
  MissionTable t = MissionTable::parse("{\"missions\": [" + entry(1) + ", " + entry(2) + "]}", "m.json");
  ASSERT_EQ(t.count(), 2);
  // Build indexes 0 and 1 belong to the splash and the menu, so mission n has index n + 1 and two
  // missions end at 3.
  EXPECT_EQ(t.lastBuildIndex(), 3);
  const MissionEntry* second = t.atBuildIndex(3);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->number, 2);
  EXPECT_EQ(second->scene, "scenes/mission2.json");
  EXPECT_EQ(second->price, 20000);
  EXPECT_EQ(second->rewardLife, (std::vector<int32_t>{0, 5}));
  EXPECT_EQ(second->music, "music_2");
  // Neither the two scenes before the missions nor an index outside the list gives an entry; the
  // answer is null, not an error.
  for (int index : {-1, 0, 1, 4}) EXPECT_FALSE(t.atBuildIndex(index)) << index;
  // Missions are counted from 1, so 0 is as far outside as 3 is in a table of two.
  EXPECT_FALSE(t.mission(0));
  EXPECT_FALSE(t.mission(3));
}

TEST(MissionTable, RefusesWhatTheGameCouldNotPlayNamingTheField) {
  struct Case {
    std::string text, message;
  };
  // The message is a fragment to be found in the error, with the path to the faulty field. Numbers
  // must run 1, 2, 3 in list order, so a list starting at 2 and one repeating 1 are both refused.
  // The last text is cut short, and only the file name is expected of its message.
  const Case cases[] = {
      {"[]", "m.json: expected an object"},
      {"{\"missions\": {}}", "m.json.missions: expected a list"},
      {"{\"missions\": [" + entry(2) + "]}", "m.json.missions[0].number: 2, expected 1"},
      {"{\"missions\": [" + entry(1) + ", " + entry(1) + "]}", "m.json.missions[1].number: 1, expected 2"},
      {"{\"missions\": [" + entry(1, ", \"price\": -5") + "]}", "m.json.missions[0].price: expected a whole number"},
      {"{\"missions\": [" + entry(1, ", \"music\": \"\"") + "]}", "m.json.missions[0].music: expected a text"},
      {"{\"missions\": [" + entry(1, ", \"rewards\": {\"cash\": [1], \"life\": [1, 2]}") + "]}",
       "m.json.missions[0].rewards: as many life bonuses"},
      {"{\"missions\": [{\"number\": 1}]}", "m.json.missions[0]: no \"scene\""},
      {"{\"missions\": [", "m.json: "},
  };
  for (const Case& c : cases) {
    try {
      MissionTable::parse(c.text, "m.json");
      // Reached only when parse returned normally. An exception of another type is not caught
      // below and fails the test by itself.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// The build's table is what the scene list serves: the splash, the menu, then each mission.
TEST(MissionTable, TheBuildsTableIsTheSceneList) {
  const MissionTable& t = MissionTable::get();
  // Checked first, since the counts and scenes below mean nothing for a table that was not read.
  ASSERT_TRUE(t.error().empty()) << t.error();
  ASSERT_GE(t.count(), 1);
  // Indexes start at 0, so the count is one more than the last: six missions end at index 7 and
  // make 8 scenes.
  EXPECT_EQ(SceneManager::sceneCount(), t.lastBuildIndex() + 1);
  EXPECT_EQ(SceneManager::sceneFile(0), "scenes/splash.json");
  EXPECT_EQ(SceneManager::sceneFile(1), "scenes/menu.json");
  for (const MissionEntry& m : t.all()) {
    EXPECT_EQ(SceneManager::sceneFile(m.buildIndex), m.scene);
    EXPECT_FALSE(assetPath(m.scene).empty()) << m.scene << " is built";
  }
  // One past the end gives an empty name.
  EXPECT_EQ(SceneManager::sceneFile(t.lastBuildIndex() + 1), "");
}

// The game as shipped: six missions, their entry prices from 10000 to 50000, and the completion
// rewards by collectibles the same for each.
TEST(MissionTable, TheShippedMissionsCostAndPayWhatTheGameSays) {
  const MissionTable& t = MissionTable::get();
  // Must stop the test on a mismatch, because the prices below are looked up by mission number in
  // an array of six.
  ASSERT_EQ(t.count(), 6);
  const int32_t price[] = {10000, 10000, 20000, 30000, 40000, 50000};
  for (const MissionEntry& m : t.all()) {
    SCOPED_TRACE("mission " + std::to_string(m.number));
    EXPECT_EQ(m.price, price[m.number - 1]);
    EXPECT_EQ(m.rewardCash, (std::vector<int32_t>{2000, 4000, 6000, 8000, 10000}));
    EXPECT_EQ(m.rewardLife, (std::vector<int32_t>{0, 0, 0, 10000, 20000}));
    EXPECT_EQ(m.music, "music_" + std::to_string(m.number));
  }
}

}  // namespace
}  // namespace gp
