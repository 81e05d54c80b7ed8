#pragma once
// The wall clock the game reads (the timed life bonus), and its one text form.
// Each world has its own clock (World::state<WallClock>): system time plus an offset the runner
// sets with --clock-offset, or a frozen time (recordings, replays, tests). Two worlds in one
// process keep their own.
// Texts are ISO 8601 local time, "YYYY-MM-DDTHH:MM:SS", independent of any locale.
#include <chrono>
#include <optional>
#include <string>

namespace gp {

using WallTime = std::chrono::system_clock::time_point;

class World;

struct WallClock {
  double offset = 0;               // seconds added to system time (may be negative)
  std::optional<WallTime> frozen;  // when set, the time read
};

// System time shifted by `offsetSeconds`.
WallTime shiftedSystemTime(double offsetSeconds);
// The world's wall time: its frozen time if one is set, else system time plus its offset.
WallTime wallClockNow(World& w);
// Shifts the world's wall clock by `seconds` (may be negative).
void setWallClockOffset(World& w, double seconds);
// Freezes the world's clock at `t`; nullopt lets it run again.
void setWallClockFrozen(World& w, std::optional<WallTime> t);

// "2024-05-01T14:03:09" in local time; sub-second parts are dropped.
std::string formatLocalIso(WallTime t);
// The inverse of formatLocalIso; nullopt for anything it did not write (damaged, hand-made, a
// year outside 1970..2200).
std::optional<WallTime> parseLocalIso(const std::string& text);

}  // namespace gp
