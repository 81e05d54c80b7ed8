#pragma once
// Plain-line log: every line goes to stderr (unless muted) and to every registered sink
// (the trace, tests). No levels: the texts are the interface.
#include <functional>
#include <string>
#include <string_view>

namespace gp {

using LogSink = std::function<void(std::string_view line)>;

// Writes one line. Never throws.
void logLine(std::string_view line);

// Sinks receive every line after it is written; the id removes the sink again.
int addLogSink(LogSink sink);
void removeLogSink(int id);

// Input quoted in a message: at most `max` characters of it, then "..." (a refused file or
// argument can be megabytes long).
std::string clipped(std::string_view input, size_t max = 80);

// Stderr output off (tests keep the sinks).
void setLogToStderr(bool on);
bool logToStderr();

}  // namespace gp
