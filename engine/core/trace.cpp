/*
 * Sends trace events as JSON objects to an optional file and to in-memory sinks, all kept in one
 * function-local static state. updateLogHook ties the program's log to the trace, so that log
 * lines come in as "log" events only while something listens. Time and frame come from callbacks
 * that the latest clock owner supplied.
 */
#include "engine/core/trace.h"

#include <cstdio>
#include <map>

#include "engine/core/log.h"

namespace gp::trace {
namespace {
struct TraceState {
  std::FILE* file = nullptr;
  std::map<int, std::function<void(const nlohmann::json&)>> sinks;
  int next_id = 1;
  std::function<double()> time;
  std::function<long long()> frame;
  const void* clockOwner = nullptr;
  int log_sink = 0;
};
TraceState& state() {
  static TraceState s;
  return s;
}
void updateLogHook() {
  TraceState& s = state();
  bool want = s.file || !s.sinks.empty();
  // Zero in log_sink means no hook is attached, so repeated calls never add a second one.
  if (want && !s.log_sink) {
    s.log_sink = addLogSink([](std::string_view line) { emit("log", {{"text", std::string(line)}}); });
  } else if (!want && s.log_sink) {
    removeLogSink(s.log_sink);
    s.log_sink = 0;
  }
}
}  // namespace

bool enabled() {
  const TraceState& s = state();
  return s.file || !s.sinks.empty();
}

void emit(const char* event, nlohmann::json fields) {
  TraceState& s = state();
  if (!s.file && s.sinks.empty()) return;
  nlohmann::json line = nlohmann::json::object();
  // With no clock set, events still go out, with time 0.0 and frame 0.
  line["t"] = s.time ? s.time() : 0.0;
  line["frame"] = s.frame ? s.frame() : 0;
  line["event"] = event;
  // Copied last, so a field named "t", "frame" or "event" replaces the value set above.
  for (auto& [k, v] : fields.items()) line[k] = v;
  if (s.file) {
    // The replace handler turns invalid UTF-8 into a replacement character; the default handler
    // would throw on such text.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), s.file);
  }
  for (auto& [id, sink] : s.sinks) sink(line);
}

bool openFile(const std::string& path) {
  TraceState& s = state();
  if (s.file) std::fclose(s.file);
  s.file = std::fopen(path.c_str(), "w");
  if (!s.file) {
    logLine("Cannot open trace file " + path);
    return false;
  }
  updateLogHook();
  return true;
}

void close() {
  TraceState& s = state();
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  updateLogHook();
}

int addSink(std::function<void(const nlohmann::json&)> sink) {
  TraceState& s = state();
  int id = s.next_id++;
  s.sinks.emplace(id, std::move(sink));
  updateLogHook();
  return id;
}

void removeSink(int id) {
  state().sinks.erase(id);
  updateLogHook();
}

void setClock(const void* owner, std::function<double()> time, std::function<long long()> frame) {
  TraceState& s = state();
  s.clockOwner = owner;
  s.time = std::move(time);
  s.frame = std::move(frame);
}

void clearClock(const void* owner) {
  TraceState& s = state();
  if (s.clockOwner != owner) return;
  s.clockOwner = nullptr;
  s.time = nullptr;
  s.frame = nullptr;
}

}  // namespace gp::trace
