/*
 * Sends each line to stderr and then to the registered sinks in order of their ids. One
 * function-local state holds the sinks and flags, made at first use.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <map>

namespace gp {

std::string clipped(std::string_view input, size_t max) {
  if (input.size() <= max) return std::string(input);
  while (max > 0 && (static_cast<unsigned char>(input[max]) & 0xC0) == 0x80) --max;  // not inside a character
  return std::string(input.substr(0, max)) + "...";
}
namespace {
struct LogState {
  std::map<int, LogSink> sinks;
  int next_id = 1;
  bool to_stderr = true;
  bool in_sink = false;  // a sink that logs must not recurse
};
LogState& state() {
  static LogState s;
  return s;
}
}  // namespace

void logLine(std::string_view line) {
  LogState& s = state();
  if (s.to_stderr) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  // A line logged from inside a sink still reaches stderr, but no sink.
  if (s.in_sink) return;
  s.in_sink = true;
  for (auto& [id, sink] : s.sinks) {
    try {
      sink(line);
    } catch (...) {
    }
  }
  s.in_sink = false;
}

int addLogSink(LogSink sink) {
  LogState& s = state();
  int id = s.next_id++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void removeLogSink(int id) { state().sinks.erase(id); }

void setLogToStderr(bool on) { state().to_stderr = on; }
bool logToStderr() { return state().to_stderr; }

}  // namespace gp
