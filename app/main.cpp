// glidepath: the game, its headless runner and the `settings` sub-command.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/check.h"
#include "app/options.h"
#include "app/runner.h"
#include "app/settings_command.h"

int main(int argc, char** argv) {
  // Past a file size limit a write fails instead of killing the game: the store refuses the save
  // and says so, and the last good state stays on disk.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "check")
    return gp::runCheckCommand(std::vector<std::string>(args.begin() + 1, args.end()), std::cout, std::cerr);
  // The settings sub-command may follow options such as --data-dir.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "settings") {
      std::vector<std::string> rest(args.begin(), args.begin() + long(i));
      rest.insert(rest.end(), args.begin() + long(i) + 1, args.end());
      return gp::runSettingsCommand(rest, std::cout, std::cerr);
    }
    i += size_t(gp::optionValues(args[i]));  // an option's value is never the sub-command
  }
  gp::Options options;
  std::string error;
  if (!gp::parseOptions(args, options, error)) {
    std::fprintf(stderr, "glidepath: %s (see --help)\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(gp::usageText(), stdout);
    return 0;
  }
  if (options.version) {
    std::puts("glidepath " GP_VERSION " (commit " GP_COMMIT ")");
    return 0;
  }
  return gp::runGame(options);
}
