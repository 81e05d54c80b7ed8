#pragma once
// Runs the built game binary as a child process (no shell), with extra environment, and
// captures what it prints.
#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/settings/temp_dir.h"

namespace gp::test {

struct RunResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

// BINARY: another copy of the game than the one built.
RunResult runGame(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                  const std::string& binary = GP_BINARY);
// The game started in the background; stopped with SIGKILL at the end of its scope.
class BackgroundGame {
 public:
  explicit BackgroundGame(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
  ~BackgroundGame();
  BackgroundGame(const BackgroundGame&) = delete;
  BackgroundGame& operator=(const BackgroundGame&) = delete;
  // Sends `signal` and waits for the end; the exit code is 128 + the signal when it killed.
  RunResult stop(int signal);
  std::string output() const;  // printed so far
  pid_t pid = -1;

 private:
  TempDir out_;
};

void writeFile(const std::string& path, const std::string& text);
std::string readFile(const std::string& path);

}  // namespace gp::test
