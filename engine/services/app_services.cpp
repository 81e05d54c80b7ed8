// Application services: every call is recorded and traced first; links open through xdg-open
// started directly (posix_spawnp, the address as one argument, no shell) when enabled.
#include "engine/services/app_services.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/services/call_record.h"

// Handed to posix_spawnp in launch(), so a started program inherits the game's own environment.
extern char** environ;

namespace gp {
namespace {

// Counted in bytes: an address of exactly 2048 passes, one of 2049 is refused.
constexpr size_t kMaxURL = 2048;

void traceCall(const std::string& op, const nlohmann::json& value) {
  if (!trace::enabled()) return;
  nlohmann::json fields = {{"service", "app"}, {"operation", op}};
  // A null value leaves the field out, as for quit; false is not null, so
  // preventScreenSleep(false) still traces its value.
  if (!value.is_null()) fields["value"] = value;
  trace::emit("call", std::move(fields));
}

// Only `s` is lowered, so `prefix` must be given in lower case. The cast keeps bytes above 0x7f
// from reaching tolower as negative numbers.
bool startsWithNoCase(const std::string& s, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

AppServices::~AppServices() { reap(); }

void AppServices::record(const std::string& op, const std::string& value) {
  recordCall(calls, value.empty() ? op : op + " " + value);
}

bool AppServices::isOpenableURL(const std::string& url) {
  if (url.empty() || url.size() > kMaxURL) return false;
  for (unsigned char ch : url)
    if (ch <= 0x20 || ch == 0x7f) return false;  // no spaces or control characters
  for (const char* scheme : {"http://", "https://", "market://"})
    if (startsWithNoCase(url, scheme) && url.size() > std::strlen(scheme)) return true;
  return false;
}

void AppServices::openURL(const std::string& url) {
  record("openURL", url);
  traceCall("openURL", url);
  // The check comes after recording, so refused addresses appear in `calls` and the trace too.
  if (!isOpenableURL(url)) {
    logLine("openURL refused \"" + url + "\": only http, https and market addresses are opened");
    return;
  }
  if (!opensLinks_) return;
  // Clears finished openers before adding another, so neither the list nor zombie processes pile
  // up over a long run.
  reap();
  int pid = launch({"xdg-open", url});
  if (pid > 0) launched_.push_back(pid);
}

int AppServices::launch(const std::vector<std::string>& argv) {
  if (argv.empty()) return -1;
  // Borrows the strings of `argv`, which must stay alive until the spawn returns; the null pointer
  // marks the end of the list.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child reads from /dev/null, so it cannot take input from the game's terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself, so `rc` and not errno goes to strerror.
  if (rc != 0) {
    logLine("Could not start " + argv[0] + ": " + std::strerror(rc));
    return -1;
  }
  return pid;
}

// Never blocks: with WNOHANG, waitpid gives 0 for a child still running, which stays listed. The
// pid (finished) or -1 (no such child) drops the entry. The destructor therefore leaves running
// openers alone.
void AppServices::reap() {
  launched_.erase(std::remove_if(launched_.begin(), launched_.end(),
                                 [](int pid) {
                                   int status = 0;
                                   pid_t r = waitpid(pid, &status, WNOHANG);
                                   return r != 0;  // finished, or not ours any more
                                 }),
                  launched_.end());
}

void AppServices::quit() {
  record("quit");
  traceCall("quit", nullptr);
  // Only raises the flag; the process goes on until whoever polls quitRequested() acts on it.
  quit_ = true;
}

void AppServices::analyticsFlush() {
  record("analyticsFlush");
  traceCall("analyticsFlush", nullptr);
}

void AppServices::share(const std::string& text) {
  record("share", text);
  traceCall("share", text);
  logLine("share (no share sheet on this platform): " + text);
}

std::optional<int> AppServices::apiLevel() {
  record("apiLevel");
  traceCall("apiLevel", nullptr);
  if (!apiLevel_) logLine("apiLevel: the operating system's API level is not available");
  return apiLevel_;
}

void AppServices::preventScreenSleep(bool on) {
  record("preventScreenSleep", on ? "true" : "false");
  traceCall("preventScreenSleep", on);
}

AppServices& appServices(const World& world) {
  // One instance shared by all worlds without the service, so their recorded calls and quit flag
  // mix in it.
  static AppServices none;  // opens no links
  return world.services().app ? *world.services().app : none;
}

AppServices& appServices(const Component& caller) { return appServices(caller.world()); }

}  // namespace gp
