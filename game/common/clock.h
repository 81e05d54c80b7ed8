#pragma once
// The wall clock the game reads (the timed life bonus), and its one text form.
// Time is system time plus an offset the runner sets with --clock-offset; tests may freeze it.
// Texts are ISO 8601 local time, "YYYY-MM-DDTHH:MM:SS", independent of any locale.
#include <chrono>
#include <optional>
#include <string>

namespace gp {

using WallTime = std::chrono::system_clock::time_point;

// The current wall time: the frozen time if one is set, else system time plus the offset.
WallTime wallClockNow();
// Shifts the wall clock by `seconds` (may be negative).
void setWallClockOffset(double seconds);
double wallClockOffset();
// Freezes the clock at `t` (tests); nullopt lets it run again.
void setWallClockFrozen(std::optional<WallTime> t);

// "2024-05-01T14:03:09" in local time; sub-second parts are dropped.
std::string formatLocalIso(WallTime t);
// The inverse of formatLocalIso; nullopt for anything it did not write (damaged, hand-made, a
// year outside 1970..2200).
std::optional<WallTime> parseLocalIso(const std::string& text);

}  // namespace gp
