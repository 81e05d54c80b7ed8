#pragma once
// Runs the built game binary as a child process (no shell), with extra environment, and
// captures what it prints.
#include <string>
#include <vector>

namespace gp::test {

struct RunResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

RunResult runGame(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
// A fresh temporary folder, removed by the caller's TempDir.
struct TempDir {
  TempDir();
  ~TempDir();
  std::string path;
  std::string file(const std::string& name) const { return path + "/" + name; }
};
void writeFile(const std::string& path, const std::string& text);
std::string readFile(const std::string& path);

}  // namespace gp::test
