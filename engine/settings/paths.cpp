/*
 * Builds the per-user data, config and state folder paths from the environment on each call,
 * without storing them.
 */
#include "engine/settings/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace gp {
namespace {

constexpr const char* kAppFolder = "glidepath";

// $HOME, else the password database's home, else the working directory.
std::string homeDir() {
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset.
  if (home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return ".";
}

std::string xdgDir(const char* variable, const char* fallbackUnderHome) {
  const char* value = std::getenv(variable);
  // The slash test also rejects an empty value, whose first character is the terminator. "/data"
  // gives "/data/glidepath".
  if (value && value[0] == '/') return std::string(value) + "/" + kAppFolder;
  return homeDir() + "/" + fallbackUnderHome + "/" + kAppFolder;
}

}  // namespace

std::string defaultDataDir() { return xdgDir("XDG_DATA_HOME", ".local/share"); }
std::string defaultConfigDir() { return xdgDir("XDG_CONFIG_HOME", ".config"); }
std::string defaultStateDir() { return xdgDir("XDG_STATE_HOME", ".local/state"); }

}  // namespace gp
