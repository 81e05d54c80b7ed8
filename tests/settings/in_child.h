#pragma once
// Runs a check in a child process (a lowered user, a file size limit, a mount of its own stay
// there) and returns what it reports: "" when every check held.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "engine/core/log.h"

namespace gp::test {

inline std::string inChild(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  pid_t child = fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    close(fds[0]);
    setLogToStderr(false);
    std::string report = body();
    if (::write(fds[1], report.data(), report.size()) < 0) _exit(3);
    _exit(0);
  }
  close(fds[1]);
  std::string report;
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (child ended with status " + std::to_string(status) + ")";
  return report;
}

// Root writes anywhere: checks of refused writes run as an ordinary user. "" or why not.
inline std::string dropRoot() {
  if (geteuid() == 0 && (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
    return "cannot drop to an ordinary user";
  return "";
}

}  // namespace gp::test
