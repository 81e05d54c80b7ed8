#pragma once
// The call record of a house service: the newest calls, at most kRecordedCalls of them, so a
// long run (the monkey, a night at the menu) does not grow with every scene that calls it.
#include <cstddef>
#include <string>
#include <vector>

namespace gp {

inline constexpr size_t kRecordedCalls = 256;

// Appends `call`, dropping the older half of the record when it is full.
inline void recordCall(std::vector<std::string>& calls, std::string call) {
  if (calls.size() >= kRecordedCalls) calls.erase(calls.begin(), calls.begin() + kRecordedCalls / 2);
  calls.push_back(std::move(call));
}

}  // namespace gp
