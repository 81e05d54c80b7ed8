/*
 * Registers a log sink on construction that copies each line into a vector, and removes it on
 * destruction, so a test can search what was logged during its scope.
 */
#pragma once
// Captures log lines while alive.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace gp::test {

struct LogCapture {
  std::vector<std::string> lines;
  int id;
  LogCapture() : id(addLogSink([this](std::string_view l) { lines.emplace_back(l); })) {}
  ~LogCapture() { removeLogSink(id); }
  // The sink holds this object's address; a copy would remove the same id a second time.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  // A line exactly `line`.
  bool has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
  // Lines containing `part`.
  int count(const std::string& part) const {
    int n = 0;
    for (auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
};

}  // namespace gp::test
