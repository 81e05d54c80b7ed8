#pragma once
// The run trace: one JSON object per line, each with "t" (game time, seconds), "frame" and
// "event". Off unless a file or a sink is attached; emitting while off costs one branch.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace gp::trace {

// True when anything listens; callers may skip building the event when false.
bool enabled();

// Adds "t", "frame" and "event" to `fields` and writes the line.
void emit(const char* event, nlohmann::json fields = nlohmann::json::object());

// Writes to FILE (truncated). Returns false with a log line when it cannot be opened.
bool openFile(const std::string& path);
void close();

// In-memory listeners (tests); the id removes it again.
int addSink(std::function<void(const nlohmann::json&)> sink);
void removeSink(int id);

// Where "t" and "frame" come from: the clock of the newest world. clearClock drops it only if
// `owner` set it, so an older world going away leaves the newer one's clock.
void setClock(const void* owner, std::function<double()> time, std::function<long long()> frame);
void clearClock(const void* owner);

}  // namespace gp::trace
