#pragma once
// --monkey N --seed S: N random player actions, as script actions (so they go the way a finger,
// the back key or the stick goes): taps on the controls that are shown, drags of the sliders,
// touches and swipes anywhere with up to three fingers, the back key and the stick. It follows
// whatever scene the game changes to, and now and then takes the loader to the next scene so the
// splash, the menu with its store and every mission get their share.
//
// It checks as it goes: after every flush the stored values are in their ranges, N the missions of
// the mission table ("level_Unlocked" 1..N + 1, "level_played" 0..N, owned flags 0 or 1, "SkipLevel" 0..3, balances not below 0), and no
// frame takes over 100 ms of CPU time to simulate (500 ms in a sanitizer build). At the end the
// peak memory is within 10 % of the peak after the first 10,000 events (not checked in a sanitizer
// build). report() prints the summary and says whether it passed.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/script.h"
#include "engine/core/math.h"

namespace gp {

class World;

// CPU time of the calling thread, in ms: what a frame costs, whatever else the machine runs.
double threadCpuMs();

class Monkey {
 public:
  static constexpr double kFrameBudgetMs = 100;
  static constexpr long kMemoryBaselineEvents = 10000;
  static constexpr double kMemoryGrowth = 0.10;

  Monkey(long events, uint64_t seed);
  ~Monkey();
  Monkey(const Monkey&) = delete;
  Monkey& operator=(const Monkey&) = delete;

  // This frame's actions (one event, or a step of a swipe in progress).
  void plan(World& world, std::vector<ScriptAction>& out);
  bool done() const { return events_ >= total_ && fingers_.empty(); }
  // The CPU time the frame took to simulate (UI and world step), in ms; a frame that ran a stage of
  // a scene load is counted apart (reading and building a scene is not simulation).
  void frameTook(double ms, int scene, bool loading);
  // Prints the summary; false when a check failed (the first failure is named).
  bool report() const;

 private:
  struct Finger {
    int id;
    Vec2 at, to;
    int steps;  // moves left before it lifts
  };
  void emit(std::vector<ScriptAction>& out, std::vector<std::string> words);
  void checkStored();
  void fail(const std::string& what);
  std::string memoryGrowth() const;  // what is wrong with the memory at the end, or empty
  float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); }
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  long total_;
  long events_ = 0;
  uint64_t seed_;
  std::mt19937_64 random_;
  std::vector<Finger> fingers_;
  int sink_ = 0;
  long flushes_ = 0;
  long sceneLoads_ = 0;
  int rotation_ = 0;  // the build index the loader last took the game to
  int lastScene_ = -1;
  int visited_ = 0;  // bit per build index
  double maxFrameMs_ = 0;
  int maxFrameScene_ = -1;
  double maxLoadFrameMs_ = 0;
  double memoryAtBaseline_ = 0;  // MB
  std::string failure_;
};

}  // namespace gp
