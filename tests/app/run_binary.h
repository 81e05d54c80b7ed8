#pragma once
// Runs the built game binary as a child process (no shell), with extra environment, and
// captures what it prints.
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
void writeFile(const std::string& path, const std::string& text);
std::string readFile(const std::string& path);

}  // namespace gp::test
