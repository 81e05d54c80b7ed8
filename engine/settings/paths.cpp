#include "engine/settings/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace gp {
namespace {

constexpr const char* kAppFolder = "glidepath";

// $HOME, else the password database's home, else "" (never the working directory: saves made
// there would be lost to the next start from another folder).
std::string homeDir() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return "";
}

std::string xdgDir(const char* variable, const char* fallbackUnderHome) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return std::string(value) + "/" + kAppFolder;
  std::string home = homeDir();
  if (home.empty()) return "";
  return home + "/" + fallbackUnderHome + "/" + kAppFolder;
}

}  // namespace

std::string defaultDataDir() { return xdgDir("XDG_DATA_HOME", ".local/share"); }
std::string defaultConfigDir() { return xdgDir("XDG_CONFIG_HOME", ".config"); }
std::string defaultStateDir() { return xdgDir("XDG_STATE_HOME", ".local/state"); }

std::string noHomeProblem(const std::string& folderFor, const char* xdgVariable) {
  return "no folder for the " + folderFor + ": HOME is not set and user " + std::to_string(getuid()) +
         " has no home in the password database; set HOME or " + xdgVariable;
}

}  // namespace gp
