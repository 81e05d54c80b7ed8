#pragma once
// The command line of the game (everything but the `settings` sub-command).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gp {

struct Options {
  bool headless = false;
  int scene = 0;
  bool sceneGiven = false;  // --scene was on the command line
  std::optional<double> seconds;
  std::string dataDir;  // empty: the XDG data folder
  std::string script;
  std::string trace;
  std::string record;
  std::string replay;
  std::string ads;  // the offline ad layer's options, as given
  double clockOffset = 0;
  bool autopilot = false;
  bool visualPilot = false;  // --pilot visual: flies from what the screen shows (seeded by --seed)
  long monkey = 0;  // --monkey N: random player actions (0: off)
  uint64_t seed = 1;
  std::optional<int> aircraft;  // the store's choice for a run that starts in a mission
  int demo = 0;                 // 1..N: that mission flown by the autopilot with progress lines
  std::optional<int> apiLevel;
  std::optional<int> quality;
  bool qualityAuto = false;  // --quality auto: the level follows the frame time (AdaptiveQuality)
  std::vector<std::pair<double, std::string>> screenshots;  // game time, file
  std::optional<bool> fullscreen;
  std::optional<std::pair<int, int>> resolution;
  bool gles = false;
  bool help = false;
  bool version = false;
};

// Parses argv[1..]; on a bad flag or value returns false with a one-line message in `error`.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
const char* usageText();
// How many of the words after `arg` are its values (0 for a flag, or "--name=value").
int optionValues(const std::string& arg);

}  // namespace gp
