// Each world's wall clock with a settable offset, and ISO 8601 local-time texts.
#include "game/common/clock.h"

#include <cstdio>
#include <ctime>

#include "engine/core/world.h"

namespace gp {
namespace {
constexpr int kFirstYear = 1970, kLastYear = 2200;
}  // namespace

WallTime shiftedSystemTime(double offsetSeconds) {
  auto now = std::chrono::system_clock::now();
  return now + std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(offsetSeconds));
}

WallTime wallClockNow(World& w) {
  const WallClock& c = w.state<WallClock>();
  return c.frozen ? *c.frozen : shiftedSystemTime(c.offset);
}

void setWallClockOffset(World& w, double seconds) { w.state<WallClock>().offset = seconds; }
void setWallClockFrozen(World& w, std::optional<WallTime> t) { w.state<WallClock>().frozen = t; }

std::string formatLocalIso(WallTime t) {
  // Floored to the second, so a text never lies in the future.
  std::time_t secs = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(t));
  std::tm tm{};
  localtime_r(&secs, &tm);
  char buf[64];
  // tm counts years from 1900 and months from 0: May 2024 is stored as 124 and 4.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

std::optional<WallTime> parseLocalIso(const std::string& text) {
  int y, mo, d, h, mi, s;
  char tail;
  if (text.size() != 19) return std::nullopt;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 60) return std::nullopt;
  // The clock's ticks reach only about 292 years either side of 1970, and the time since a grant
  // must fit them too: a year beyond this range is no time the game wrote.
  if (y < kFirstYear || y > kLastYear) return std::nullopt;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  tm.tm_isdst = -1;
  std::time_t secs = std::mktime(&tm);
  if (secs == static_cast<std::time_t>(-1)) return std::nullopt;
  // mktime normalises impossible dates (Feb 31); refuse them instead.
  if (tm.tm_mday != d || tm.tm_mon != mo - 1) return std::nullopt;
  return std::chrono::system_clock::from_time_t(secs);
}

}  // namespace gp
