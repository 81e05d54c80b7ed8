/*
 * Loads the mission list from a JSON asset and answers the engine's questions about which scene
 * belongs to a build index. Parsing checks each entry and throws an error naming the exact place,
 * such as "missions[2].price". The shared table is built on first use and keeps an error text
 * instead of throwing when loading fails. Scene lookups go through that same table, so missions
 * and build indexes come from one source.
 */
#include "game/progress/mission_table.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/json_text.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"

namespace gp {
namespace {
using nlohmann::json;

constexpr const char* kTableFile = "missions.json";

// Returns a reference into `o`, so the parsed document must outlive its use. `where` is the path
// so far and only serves the error text.
const json& tableMember(const json& o, const char* key, const std::string& where) {
  auto it = o.find(key);
  if (it == o.end()) throw std::runtime_error(where + ": no \"" + key + "\"");
  return *it;
}
std::string tableText(const json& o, const char* key, const std::string& where) {
  const json& v = tableMember(o, key, where);
  if (!v.is_string() || v.get_ref<const std::string&>().empty())
    throw std::runtime_error(where + "." + key + ": expected a text");
  return v.get<std::string>();
}
// The upper bound keeps the cast to 32 bits lossless: 2147483647 is accepted and 2147483648
// refused. A number written as 3.0 is refused too, as JSON reads it as floating point.
int32_t tableWhole(const json& v, const std::string& where, int64_t min) {
  if (!v.is_number_integer() || v.get<int64_t>() < min || v.get<int64_t>() > INT32_MAX)
    throw std::runtime_error(where + ": expected a whole number of " + std::to_string(min) + " or more");
  return int32_t(v.get<int64_t>());
}
std::vector<int32_t> tableWholes(const json& o, const char* key, const std::string& where) {
  const json& v = tableMember(o, key, where);
  if (!v.is_array() || v.empty()) throw std::runtime_error(where + "." + key + ": expected a list of numbers");
  std::vector<int32_t> out;
  for (size_t i = 0; i < v.size(); ++i)
    out.push_back(tableWhole(v[i], where + "." + key + "[" + std::to_string(i) + "]", 0));
  return out;
}

// The file of a build index for the engine's scene manager: the splash, the menu, the missions.
std::string missionSceneOf(int buildIndex) {
  if (buildIndex == 0) return "scenes/splash.json";
  if (buildIndex == 1) return "scenes/menu.json";
  const MissionEntry* m = MissionTable::get().atBuildIndex(buildIndex);
  return m ? m->scene : std::string();
}
// Indexes start at 0, so the scene count is the last index plus one: a last index of 7 means 8
// scenes.
int scenesInTable() { return MissionTable::get().lastBuildIndex() + 1; }
// The comma expression makes the call run while the program's globals are initialised; the
// constant itself just holds true. Functions are handed over instead of a finished list.
const bool kBuildListSet = (SceneManager::useBuildList(&missionSceneOf, &scenesInTable), true);
}  // namespace

MissionTable MissionTable::parse(const std::string& source, const std::string& file) {
  json j;
  try {
    j = parseJson(source);
  } catch (const json::parse_error& e) {
    // The JSON library's parse error is not a std::runtime_error, so it is turned into one here;
    // otherwise it would slip past the catch in get().
    throw std::runtime_error(file + ": " + e.what());
  }
  if (!j.is_object()) throw std::runtime_error(file + ": expected an object");
  const json& list = tableMember(j, "missions", file);
  if (!list.is_array()) throw std::runtime_error(file + ".missions: expected a list");
  MissionTable t;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string where = file + ".missions[" + std::to_string(i) + "]";
    const json& o = list[i];
    if (!o.is_object()) throw std::runtime_error(where + ": expected an object");
    MissionEntry m;
    m.number = tableWhole(tableMember(o, "number", where), where + ".number", 1);
    // Numbers must run 1, 2, 3 without gaps or repeats, because mission() uses number - 1 as the
    // position in the list.
    if (m.number != int(i) + 1)
      throw std::runtime_error(where + ".number: " + std::to_string(m.number) + ", expected " + std::to_string(i + 1));
    m.buildIndex = m.number + kFirstBuildIndex - 1;
    m.scene = tableText(o, "scene", where);
    m.title = tableText(o, "title", where);
    m.price = tableWhole(tableMember(o, "price", where), where + ".price", 0);
    const json& rewards = tableMember(o, "rewards", where);
    if (!rewards.is_object()) throw std::runtime_error(where + ".rewards: expected an object");
    m.rewardCash = tableWholes(rewards, "cash", where + ".rewards");
    m.rewardLife = tableWholes(rewards, "life", where + ".rewards");
    // The two lists are parallel, so three cash rewards with two life bonuses are refused.
    if (m.rewardCash.size() != m.rewardLife.size())
      throw std::runtime_error(where + ".rewards: as many life bonuses as cash rewards expected");
    m.timer = tableWhole(tableMember(o, "timer", where), where + ".timer", 0);
    m.music = tableText(o, "music", where);
    m.palette = tableText(o, "palette", where);
    t.missions_.push_back(std::move(m));
  }
  return t;
}

const MissionTable& MissionTable::get() {
  // A function-local static is built at the first call, so other globals can use it during their
  // own initialisation, as the settings keys do when declaring their ranges.
  static const MissionTable table = [] {
    MissionTable t;
    const std::string path = assetPath(kTableFile);
    auto source = path.empty() ? std::nullopt : readTextFile(path);
    if (!source) {
      t.error_ = std::string(kTableFile) + ": not found in the asset folder" +
                 (assetDir().empty() ? std::string(" (none found)") : " " + assetDir());
      return t;
    }
    try {
      // Assigned only when the whole file parsed. An error in a later mission leaves the table
      // empty with its error text, not half filled.
      t = parse(*source, path);
    } catch (const std::runtime_error& e) {
      t.error_ = e.what();
    }
    return t;
  }();
  return table;
}

// Mission 1 is element 0. Zero, negative numbers and numbers above count() give nullptr, which
// callers must check.
const MissionEntry* MissionTable::mission(int number) const {
  return number >= 1 && number <= count() ? &missions_[size_t(number - 1)] : nullptr;
}

}  // namespace gp
