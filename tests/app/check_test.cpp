// `glidepath check` on small asset folders that each get one thing wrong.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/check.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "tests/app/run_binary.h"
#include "tests/audio/audio_test_util.h"

namespace gp {
namespace {
using json = nlohmann::json;

// The build's mission table and an empty scene for each build index (which pass), with the
// given scenes' objects in place of the empty ones.
struct AssetFolder {
  // Public because the folder reaches the checker in two ways: check() passes its path to
  // setAssetDir, and the CommandLine test puts it in GP_ASSET_DIR for the binary.
  test::TempDir dir;
  explicit AssetFolder(const std::map<int, json>& scenes) {
    // A copy of its own, so CommandLine can delete the table to make the "not found" fault while
    // the build's file stays. assetPath is asked here, so the asset folder must still be the
    // build's when an AssetFolder is made.
    std::filesystem::copy_file(assetPath("missions.json"), dir.path + "/missions.json");
    std::filesystem::create_directories(dir.path + "/scenes");
    std::filesystem::create_directories(dir.path + "/templates");
    // sound() opens its file with an ofstream, which creates no folders, so this one has to exist
    // beforehand.
    std::filesystem::create_directories(dir.path + "/sounds");
    // Each build index gets a file, so no report comes from a scene merely being absent. A key
    // outside 0 to sceneCount() - 1 is never looked up, and its objects would be dropped without a
    // word.
    for (int i = 0; i < SceneManager::sceneCount(); ++i) {
      auto it = scenes.find(i);
      json objects = it == scenes.end() ? json::array() : it->second;
      // Braces round a single obj() can yield that object itself instead of an array of one; a
      // scene's "objects" is written as an array either way.
      if (objects.is_object()) objects = json::array({objects});  // one object in braces
      json scene = {{"name", "S" + std::to_string(i)}, {"objects", objects}};
      // The file name comes from SceneManager, so a case's key and the file in its expected line
      // must agree: 1 is scenes/menu.json, 2 is scenes/mission1.json, 7 is scenes/mission6.json.
      test::writeFile(dir.path + "/" + SceneManager::sceneFile(i), scene.dump(1));
    }
  }
  // Writes sounds/NAME.wav with 2205 samples at rate 22050, a tenth of a second. The amplitude
  // runs from 0 to 1 of the 16-bit range: 0 makes each sample zero, which is the silent clip, and
  // more than 1 would not fit in 16 bits.
  void sound(const std::string& name, double amplitude) {
    std::vector<int> s(2205);
    // At amplitude 0.5, sample 5 is 0.5 * 32767 * sin(1.5), cut to 16342. Sample 0 is zero even in
    // an audible clip.
    for (size_t i = 0; i < s.size(); ++i) s[i] = int(amplitude * 32767 * std::sin(double(i) * 0.3));
    auto bytes = audio::testing::wavBytes(22050, 1, 16, s);
    // The stream is a temporary: it closes at the end of this statement, so the whole file is
    // written before the check reads it.
    std::ofstream(dir.path + "/sounds/" + name + ".wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
};

// What one check gave: its status, its reports split into lines for matching, and the same text
// whole for failure messages.
struct Outcome {
  int code;
  std::vector<std::string> lines;
  std::string all;
};

// Runs the command inside this process, which means switching the process-wide asset folder for
// the length of the call.
Outcome check(AssetFolder& assets) {
  std::string saved = assetDir();
  setAssetDir(assets.dir.path);
  // Only out is kept. A clean folder must leave it empty, so the "all is well" that the binary
  // prints does not come through this stream.
  std::ostringstream out, err;
  Outcome o;
  o.code = runCheckCommand({}, out, err);
  // Put back before the next case, whose AssetFolder copies missions.json from the current asset
  // folder.
  setAssetDir(saved);
  o.all = out.str();
  std::istringstream in(o.all);
  // Empty output gives no lines at all, not one empty line; the clean cases count on that.
  for (std::string l; std::getline(in, l);) o.lines.push_back(l);
  return o;
}

// Builds one scene object. The extra keys are merged at the top level, beside "name" and
// "components", and win over these if they repeat them: {{"tag", "Player"}} adds a tag to the
// object.
json obj(const std::string& name, json components, json extra = json::object()) {
  json o = {{"name", name}, {"components", std::move(components)}};
  o.update(extra);
  return o;
}

struct Case {
  const char* name;
  std::map<int, json> scenes;
  const char* expect;  // a line holding this is reported ("" for a clean folder)
  const char* every;   // every line holds this (nullptr: other lines may follow from the fault)
  const char* sound = nullptr;  // a sound file to write: NAME, silent when it starts with "quiet"
};

// A landing zone that is right in itself. LandingPanel points at "Zone", so the object given these
// components must have that name, or the reference would lead nowhere and add a second report.
const json kTrigger = json::array({{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}}}},
                                   {{"type", "landingdetect"}, {"fields", {{"LandingPanel", "Zone"}}}}});

// Needs kTrigger above it: within one source file, globals are initialised in the order they
// stand. The aircraft rows fill all seven slots of Player_Collection with the one object P, which
// lacks several things at once, so they look for one line and leave "every" null.
const Case kCases[] = {
    {"empty scenes pass", {}, "", nullptr},
    {"a reference to nothing",
     {{2, {obj("Cam", {{{"type", "SmoothMouseLook"}, {"fields", {{"Look_At", "Nowhere"}}}}})}}},
     "scenes/mission1.json: Cam: SmoothMouseLook.Look_At: no object at \"Nowhere\"", "Look_At"},
    {"an array shorter than its component indexes",
     {{3, {obj("Route", {{{"type", "Follow_Checkpoints"}, {"fields", {{"checkpoints", {"Route", "Route"}}}}}})}}},
     "scenes/mission2.json: Route: Follow_Checkpoints.checkpoints: needs at least 4 entries, the scene gives 2",
     "checkpoints"},
    {"a button bound to an operation nobody has",
     {{1, {obj("Menu", {{{"type", "AudioSource"}}}),
           obj("Btn", {{{"type", "Button"}, {"fields", {{"onClick", {{{"target", "Menu"}, {"op", "onPlay"}}}}}}}})}}},
     "scenes/menu.json: Btn: Button.onClick calls \"onPlay\" on \"Menu\", where no component has that operation",
     nullptr},
    {"an animation event calling an operation nobody has",
     {{4, {obj("Panel", {{{"type", "Animation"},
                          {"fields", {{"clips", {{{"name", "open"}, {"length", 1}, {"curves", json::array()},
                                                  {"events", {{{"time", 0.5}, {"op", "onOpened"}}}}}}}}}}})}}},
     "scenes/mission3.json: Panel: Animation clip \"open\" calls \"onOpened\"", "onOpened"},
    {"a sound player without clips or camera",
     {{5, {obj("SoundPlayer", {{{"type", "PlaySound"}}})}}},
     "scenes/mission4.json: SoundPlayer: PlaySound has no clips: every cue plays nothing", "PlaySound"},
    {"a sound player without a camera",
     {{5, {obj("SoundPlayer", {{{"type", "PlaySound"}}})}}},
     "scenes/mission4.json: SoundPlayer: PlaySound has no main_camera: every cue plays nothing", "PlaySound"},
    {"a cue whose clip file is missing",
     {{6, {obj("Src", {{{"type", "AudioSource"}, {"fields", {{"clip", "bell"}}}}})}}},
     "scenes/mission5.json: Src: AudioSource.clip: clip \"bell\": no file sounds/bell.ogg or .wav", "bell"},
    {"a cue whose clip is silent",
     {{6, {obj("Src", {{{"type", "AudioSource"}, {"fields", {{"clip", "quiet"}}}}})}}},
     "scenes/mission5.json: Src: AudioSource.clip: clip \"quiet\": sounds/quiet.wav is silent", "quiet", "quiet"},
    {"a cue whose clip is heard passes",
     {{6, {obj("Src", {{{"type", "AudioSource"}, {"fields", {{"clip", "bell"}}}}})}}}, "", nullptr, "bell"},
    {"a trigger pair without a body on either side",
     {{7, {obj("Zone", kTrigger), obj("Plane", {{{"type", "BoxCollider"}}}, {{"tag", "Player"}})}}},
     "scenes/mission6.json: Zone: landingdetect waits for colliders tagged \"Player\" (Plane), but neither side has "
     "a body",
     "neither side"},
    {"a trigger pair with a body on one side passes",
     {{7, {obj("Zone", kTrigger), obj("Plane", {{{"type", "BoxCollider"}}, {{"type", "Rigidbody"}}}, {{"tag", "Player"}})}}},
     "", nullptr},
    {"an aircraft without its controller",
     {{2, {obj("GM", {{{"type", "Game_Manager"},
                       {"fields", {{"Player_Collection", {"P", "P", "P", "P", "P", "P", "P"}}}}}}),
           obj("P", json::array())}}},
     "scenes/mission1.json: P: aircraft 3 has no HeliController", nullptr},
    {"an aircraft without its cameras",
     {{2, {obj("P", {{{"type", "HeliController"}}}),
           obj("GM", {{{"type", "Game_Manager"},
                       {"fields", {{"Player_Collection", {"P", "P", "P", "P", "P", "P", "P"}}}}}})}}},
     "scenes/mission1.json: P: aircraft 0 has no camera cycle (HeliController.All_camera)", nullptr},
    {"an aircraft without its crash camera",
     {{2, {obj("P", {{{"type", "HeliController"}}}),
           obj("GM", {{{"type", "Game_Manager"},
                       {"fields", {{"Player_Collection", {"P", "P", "P", "P", "P", "P", "P"}}}}}})}}},
     "scenes/mission1.json: P: aircraft 0 has no crash camera (HeliController.mCameraObj)", nullptr},
    {"an aircraft without its hull",
     {{2, {obj("P", {{{"type", "HeliController"}, {"fields", {{"All_camera", {"P", "P", "P", "P", "P"}}}}}}),
           obj("GM", {{{"type", "Game_Manager"},
                       {"fields", {{"Player_Collection", {"P", "P", "P", "P", "P", "P", "P"}}}}}})}}},
     "scenes/mission1.json: P: aircraft 0 has no hull (HeliController.aircraft_obj)", nullptr},
    {"a field no scene sets",
     {{2, {obj("Zone", {{{"type", "landingdetect"}}})}}},
     "scenes/mission1.json: Zone: landingdetect.LandingPanel: no scene sets this field", "LandingPanel"},
    {"a field one scene sets and another leaves unset passes",
     {{2, {obj("Zone", {{{"type", "landingdetect"}}})}}, {3, {obj("Zone", kTrigger)}}}, "", nullptr},
    {"a mesh name whose size no mesh can have",
     {{2, {obj("Strip", {{{"type", "MeshRenderer"}, {"fields", {{"mesh", "runway:1e10:20"}}}}})}}},
     "scenes/mission1.json: Strip: MeshRenderer.mesh: runway length \"1e10\" is not a number from 1 to 20000",
     "runway"},
    {"a collider's mesh name whose size no mesh can have",
     {{2, {obj("Wall", {{{"type", "MeshCollider"}, {"fields", {{"mesh", "gate:1e9:30:3"}}}}})}}},
     "scenes/mission1.json: Wall: MeshCollider.mesh: gate width \"1e9\" is not a number from 0.1 to 5000", "gate"},
    {"a scene the loader refuses",
     {{2, {obj("X", {{{"type", "NoSuchComponent"}}})}}},
     "scenes/mission1.json: objects[0].components[0]: unknown component type \"NoSuchComponent\"", "NoSuchComponent"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing case is printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Holds no state: each case builds its own folder in the test body.
class CheckCase : public ::testing::TestWithParam<Case> {};

TEST_P(CheckCase, ReportsWhatTheFolderGetsWrong) {
  const Case& c = GetParam();
  AssetFolder assets(c.scenes);
  // Written before the check runs. "quiet" gets amplitude 0 and "bell" gets 0.5; rfind with
  // position 0 matches only at the start of the name.
  if (c.sound) assets.sound(c.sound, std::string(c.sound).rfind("quiet", 0) == 0 ? 0.0 : 0.5);
  Outcome o = check(assets);
  // A clean case needs both status 0 and no output. It returns here, so its "every" is not looked
  // at.
  if (std::string(c.expect).empty()) {
    EXPECT_EQ(o.code, 0) << o.all;
    EXPECT_TRUE(o.lines.empty()) << o.all;
    return;
  }
  EXPECT_EQ(o.code, 1) << o.all;
  bool found = false;
  for (const auto& l : o.lines) {
    if (l.find(c.expect) != std::string::npos) found = true;
    // Tested on each line, the expected one too, so a stray report fails the case even when the
    // wanted one is there.
    if (c.every) {
      EXPECT_NE(l.find(c.every), std::string::npos) << "unexpected report: " << l;
    }
  }
  EXPECT_TRUE(found) << "expected a line holding: " << c.expect << "\ngot:\n" << o.all;
}

// GoogleTest takes only letters, digits and underscores in these names, and wants them unique:
// "empty scenes pass" becomes "empty_scenes_pass". Two names that differ only in punctuation would
// collide.
INSTANTIATE_TEST_SUITE_P(Folders, CheckCase, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n;
  // isalnum is undefined for a negative char, hence the cast.
  for (char ch : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return n;
});

// The loader itself still refuses what the checker reports and goes on past.
TEST(Check, TheGameStillRefusesAReferenceToNothing) {
  World world;
  json objects = {obj("Cam", {{{"type", "SmoothMouseLook"}, {"fields", {{"Look_At", "Nowhere"}}}}})};
  // The same camera as the second row of kCases: there it gives a report line, here an exception.
  // The objects are handed over directly, and no f.json is written.
  EXPECT_THROW(SceneBuilder::build(world, objects, "f.json"), SceneError);
}

// The command as CI runs it: exit status and usage.
TEST(Check, CommandLine) {
  AssetFolder assets(std::map<int, json>{{2, json::array({obj("Zone", {{{"type", "landingdetect"}}})})}});
  // The binary is told its folder through the environment, so this process's own asset folder is
  // left alone.
  test::RunResult bad = test::runGame({"check"}, {"GP_ASSET_DIR=" + assets.dir.path});
  EXPECT_EQ(bad.exitCode, 1) << bad.output;
  EXPECT_NE(bad.output.find("landingdetect.LandingPanel"), std::string::npos) << bad.output;
  AssetFolder clean(std::map<int, json>{});
  test::RunResult good = test::runGame({"check"}, {"GP_ASSET_DIR=" + clean.dir.path});
  EXPECT_EQ(good.exitCode, 0) << good.output;
  EXPECT_NE(good.output.find("all is well"), std::string::npos) << good.output;
  // The folder has just passed, so the missing table is the only thing that can turn the status to
  // 1.
  std::filesystem::remove(clean.dir.path + "/missions.json");
  test::RunResult untabled = test::runGame({"check"}, {"GP_ASSET_DIR=" + clean.dir.path});
  EXPECT_EQ(untabled.exitCode, 1) << "no missions is a fault: " << untabled.output;
  EXPECT_NE(untabled.output.find("missions.json: not found"), std::string::npos) << untabled.output;
  // Status 2 means a bad command line, apart from 1 for faults found in the assets.
  EXPECT_EQ(test::runGame({"check", "--nonsense"}).exitCode, 2);
}

}  // namespace
}  // namespace gp
