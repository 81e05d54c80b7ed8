/*
 * Runs a program as a child process and returns its exit code and printed text, with small helpers
 * for whole files. Both the waiting and the background form start the child through spawn, which
 * sends its output to a temporary file, so a child that prints a lot never blocks on a full pipe.
 * A positive pid in the background form means a child that still has to be waited for; stop does
 * that and resets it.
 */
#include "tests/app/run_binary.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace gp::test {

namespace {
// Starts BINARY with ARGS and the extra environment, stdout and stderr into `outPath`; -1 when
// it cannot be started.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& binary,
            const std::string& outPath) {
  std::vector<std::string> argv{binary};
  argv.insert(argv.end(), args.begin(), args.end());
  // A cross build's tests where the kernel cannot start foreign binaries: through the emulator.
  const char* emulator = std::getenv("GP_TEST_EMULATOR");
  // The emulator becomes the program to start, and the binary its first argument.
  if (emulator && *emulator) argv.insert(argv.begin(), emulator);
  // These pointers refer to the strings in argv, which must not change before the spawn.
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  std::vector<std::string> envs;
  // The extra entries replace inherited ones of the same name (the first match is what counts).
  auto overridden = [&](const std::string& entry) {
    // The name keeps its "=", so an extra TZ= does not drop an inherited TZDIR=.
    std::string name = entry.substr(0, entry.find('=') + 1);
    for (auto& e : env)
      if (e.rfind(name, 0) == 0) return true;
    return false;
  };
  for (char** e = environ; *e; ++e)
    if (!overridden(*e)) envs.emplace_back(*e);
  for (auto& e : env) envs.push_back(e);
  std::vector<char*> cenv;
  for (auto& e : envs) cenv.push_back(e.data());
  cenv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Order matters: stderr is duplicated from the already redirected stdout. Both then share one
  // file offset and do not overwrite each other.
  posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid;
  int rc = posix_spawnp(&pid, cargv[0], &fa, nullptr, cargv.data(), cenv.data());
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0 ? pid : -1;
}

// A child killed by SIGKILL, signal 9, gives 137, as in a shell.
int exitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }
}  // namespace

RunResult runGame(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& binary) {
  RunResult r;
  TempDir tmp;
  std::string outPath = tmp.file("out.txt");
  pid_t pid = spawn(args, env, binary, outPath);
  // A failed start keeps the default exit code of -1 and empty output.
  if (pid < 0) return r;
  int status = 0;
  waitpid(pid, &status, 0);
  r.exitCode = exitCodeOf(status);
  r.output = readFile(outPath);
  return r;
}

BackgroundGame::BackgroundGame(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  pid = spawn(args, env, GP_BINARY, out_.file("out.txt"));
}

BackgroundGame::~BackgroundGame() {
  if (pid > 0) stop(SIGKILL);
}

RunResult BackgroundGame::stop(int signal) {
  RunResult r;
  // Makes a second stop harmless, and keeps kill from getting -1, which would signal every process
  // it may reach.
  if (pid <= 0) return r;
  ::kill(pid, signal);
  int status = 0;
  waitpid(pid, &status, 0);
  pid = -1;
  r.exitCode = exitCodeOf(status);
  r.output = readFile(out_.file("out.txt"));
  return r;
}

std::string BackgroundGame::output() const { return readFile(out_.file("out.txt")); }

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A file that cannot be opened reads as empty text.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace gp::test
