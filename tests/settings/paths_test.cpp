// Per-user folders: XDG variables when absolute, else under $HOME.
#include "engine/settings/paths.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace gp {
namespace {

// Sets or unsets an environment variable for one scope and restores it afterwards.
class EnvOverride {
 public:
  // Saves a copy of the old value before changing anything, since setenv and unsetenv may
  // invalidate what getenv returned. An empty optional unsets the variable, while an empty string
  // sets it to nothing.
  EnvOverride(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvOverride() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Held as a pointer and used again in the destructor, so the name must outlive the object;
  // string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Paths, XdgWhenAbsoluteElseHome) {
  struct Case {
    std::optional<std::string> xdg;
    std::string data, config, state;
  };
  const Case cases[] = {
      {"/xdg", "/xdg/glidepath", "/xdg/glidepath", "/xdg/glidepath"},
      {"", "/home/p/.local/share/glidepath", "/home/p/.config/glidepath", "/home/p/.local/state/glidepath"},
      {"relative/dir", "/home/p/.local/share/glidepath", "/home/p/.config/glidepath",
       "/home/p/.local/state/glidepath"},
      {std::nullopt, "/home/p/.local/share/glidepath", "/home/p/.config/glidepath",
       "/home/p/.local/state/glidepath"},
  };
  EnvOverride home("HOME", "/home/p");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg.value_or("(unset)"));
    // Destroyed at the end of each pass, so a row starts from the real environment. With "/xdg"
    // the three folders are the same; "relative/dir" is ignored and the data folder becomes
    // /home/p/.local/share/glidepath.
    EnvOverride data("XDG_DATA_HOME", c.xdg), config("XDG_CONFIG_HOME", c.xdg),
        state("XDG_STATE_HOME", c.xdg);
    EXPECT_EQ(defaultDataDir(), c.data);
    EXPECT_EQ(defaultConfigDir(), c.config);
    EXPECT_EQ(defaultStateDir(), c.state);
  }
}

}  // namespace
}  // namespace gp
