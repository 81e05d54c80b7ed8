#pragma once
// The missions as one table, written by the scene generator (tools/scenes/missions.py) as
// "missions.json" in the asset folder: for each mission its number, scene file, title, entry
// price, completion rewards, timer, music and terrain palette. The scene list, the entry prices,
// the menu's buttons, the stored keys' ranges and the command line's checks all read it, so a
// new mission is a new entry there and nothing here.
//
// Read once, on first use, from the asset folder found then: the class registry (the menu's
// level operations) and the stored keys' domains ask for it while the program starts. A missing
// or damaged table reads as no missions, with error() saying what is wrong.
#include <cstdint>
#include <string>
#include <vector>

namespace gp {

struct MissionEntry {
  int number = 0;      // 1..count, as the menu shows it
  int buildIndex = 0;  // its scene's build index: number + 1
  std::string scene;   // "scenes/mission1.json"
  std::string title;
  int32_t price = 0;  // the entry price, paid once from the life balance
  // Cash and life bonus of a completion, by the collectibles picked up (0..4).
  std::vector<int32_t> rewardCash, rewardLife;
  int timer = 0;        // seconds of the mission timer; 0 when the mission has none
  std::string music;    // the clip of its music
  std::string palette;  // its terrain's colours
};

class MissionTable {
 public:
  static constexpr int kFirstBuildIndex = 2;  // 0 is the splash scene, 1 the menu

  // The asset folder's table.
  static const MissionTable& get();
  // A table from the text of a file; throws std::runtime_error naming the file and the field.
  static MissionTable parse(const std::string& text, const std::string& file);

  int count() const { return int(missions_.size()); }
  const std::vector<MissionEntry>& all() const { return missions_; }
  // Mission 1..count, or nullptr.
  const MissionEntry* mission(int number) const;
  // The mission whose scene has this build index, or nullptr (the splash, the menu, past the end).
  const MissionEntry* atBuildIndex(int buildIndex) const { return mission(buildIndex - kFirstBuildIndex + 1); }
  int lastBuildIndex() const { return count() + kFirstBuildIndex - 1; }
  // Why the table is empty: the file and what is wrong with it; empty when it was read.
  const std::string& error() const { return error_; }

 private:
  std::vector<MissionEntry> missions_;
  std::string error_;
};

}  // namespace gp
