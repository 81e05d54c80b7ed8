// `glidepath settings`: one script of commands on one data folder, each with its exit code and
// exact output, run in order.
#include "app/settings_command.h"

#include <sstream>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/settings/temp_dir.h"

namespace gp {
namespace {

// One command line with everything it must produce. The output is compared in full, while the
// error text is matched by a part, so a step need not repeat the whole message.
struct Step {
  std::vector<std::string> args;  // "DIR" is replaced by the test's data folder
  int code;
  std::string out;
  std::string errPart;  // "" means no error output
};

// Runs the steps in order on one folder, calling runSettingsCommand directly with string streams
// instead of starting the binary. Later steps read what earlier ones stored, so moving, adding or
// removing a step can change what get and list must print.
TEST(SettingsCommand, ScriptOfCommands) {
  test::TempDir dir;
  // The listing after all the set steps, in byte order of the keys: capitals come first, and
  // "p_Cash" stands before "plus" because '_' sorts before 'l'. The type shows how each value was
  // stored: -2147483648 still fits an int, 2147483648 is one too large and stays a string. Tab and
  // newline inside a value are written as \t and \n, which keeps one entry to a line.
  const std::string list =
      "AdStatus\tstring\t12\n"
      "Big\tstring\t2147483648\n"
      "Code\tstring\t500\n"
      "health_Index\tint\t90000\n"
      "lastTime\tstring\t2024-05-01T10:00:00\n"
      "low\tint\t-2147483648\n"
      "neg\tint\t-5\n"
      "p_Cash\tint\t2147483647\n"
      "plus\tint\t7\n"
      "tab\tstring\ta\\tb\\nc\n";
  // A refused set must leave the stored value alone: p_Cash is still 2147483647 when it is read
  // after four refusals, and level_Unlocked never reaches the listing. Exit code 1 with no message
  // means that a key is absent, 2 that the command was refused. The value of 5000 digits checks
  // that a message quotes only the first 80 characters, followed by "...".
  const Step steps[] = {
      {{"set", "health_Index", "90000", "--data-dir", "DIR"}, 0, "", ""},
      {{"--data-dir", "DIR", "get", "health_Index"}, 0, "90000\n", ""},
      {{"--data-dir=DIR", "set", "lastTime", "2024-05-01T10:00:00"}, 0, "", ""},
      {{"set", "--string", "Code", "500", "--data-dir=DIR"}, 0, "", ""},
      // The game's keys take only what the game reads as it was written.
      {{"set", "p_Cash", "2147483647", "--data-dir=DIR"}, 0, "", ""},
      {{"set", "p_Cash", "2147483648", "--data-dir=DIR"}, 2, "", "\"p_Cash\" holds a whole number from 0 to 2147483647, not '2147483648'"},
      {{"set", "p_Cash", "-1", "--data-dir=DIR"}, 2, "", "from 0 to 2147483647, not '-1'"},
      {{"set", "health_Index", "lots", "--data-dir=DIR"}, 2, "", "\"health_Index\" holds a whole number from 0 to"},
      {{"set", "--string", "p_Cash", "500", "--data-dir=DIR"}, 2, "", "not the text '500'"},
      {{"set", "level_Unlocked", "8", "--data-dir=DIR"}, 2, "", "from 1 to 7, not '8'"},
      {{"set", "lastTime", "2024-05-01 10:00:00", "--data-dir=DIR"}, 2, "", "\"lastTime\" holds a local time YYYY-MM-DDTHH:MM:SS"},
      {{"set", "lastTime", "9999-12-31T23:59:59", "--data-dir=DIR"}, 2, "", "holds a local time"},
      {{"set", "lastTime", std::string(5000, '7'), "--data-dir=DIR"}, 2, "", "not '" + std::string(80, '7') + "...'"},
      {{"set", "AdStatus", "12", "--data-dir=DIR"}, 0, "", ""},  // a text key stays text
      {{"set", "neg", "-5", "--data-dir=DIR"}, 0, "", ""},
      {{"set", "plus", "+7", "--data-dir=DIR"}, 0, "", ""},
      {{"set", "low", "-2147483648", "--data-dir=DIR"}, 0, "", ""},
      {{"set", "Big", "2147483648", "--data-dir=DIR"}, 0, "", ""},
      {{"set", "tab", "a\tb\nc", "--data-dir=DIR"}, 0, "", ""},
      {{"get", "p_Cash", "--data-dir=DIR"}, 0, "2147483647\n", ""},
      {{"get", "Code", "--data-dir=DIR"}, 0, "500\n", ""},
      {{"get", "absent", "--data-dir=DIR"}, 1, "", ""},
      {{"get", "Health_Index", "--data-dir=DIR"}, 1, "", ""},
      {{"list", "--data-dir=DIR"}, 0, list, ""},
      {{"list", "--bogus", "--data-dir=DIR"}, 2, "", "unknown option '--bogus'"},
      {{"fly", "--data-dir=DIR"}, 2, "", "unknown sub-command 'fly'"},
      {{"--data-dir=DIR"}, 2, "", "missing sub-command"},
      {{"set", "x", "--data-dir=DIR"}, 2, "", "missing its VALUE"},
      {{"get", "--data-dir=DIR"}, 2, "", "missing its KEY"},
      {{"get", "a", "b", "--data-dir=DIR"}, 2, "", "unexpected argument 'b'"},
      {{"list", "--data-dir"}, 2, "", "--data-dir needs a folder"},
      {{"erase-all", "--data-dir=DIR"}, 0, "", ""},
      {{"list", "--data-dir=DIR"}, 0, "", ""},
  };
  // Switched back after the loop. The loop uses EXPECT and not ASSERT, so a failed step does not
  // return early and skip that.
  setLogToStderr(false);
  for (const Step& step : steps) {
    // A copy, because the steps are const and the placeholder is replaced in place.
    std::vector<std::string> args = step.args;
    std::string shown;
    for (std::string& a : args) {
      // The text for the failure message is taken before the replacement, so it shows DIR and not
      // a path that differs from run to run.
      shown += a + " ";
      // Handles both "DIR" alone and "--data-dir=DIR". Each search starts again at the front, so
      // the folder's own path must not contain "DIR", or the loop would not end.
      for (size_t at; (at = a.find("DIR")) != std::string::npos;) a.replace(at, 3, dir.path);
    }
    SCOPED_TRACE("settings " + shown);
    std::ostringstream out, err;
    EXPECT_EQ(runSettingsCommand(args, out, err), step.code);
    EXPECT_EQ(out.str(), step.out);
    if (step.errPart.empty()) {
      EXPECT_EQ(err.str(), "");
    } else {
      EXPECT_NE(err.str().find(step.errPart), std::string::npos) << err.str();
      // The first newline must also be the last character, which means exactly one line, properly
      // ended.
      EXPECT_EQ(err.str().find('\n'), err.str().size() - 1) << "one line";
    }
  }
  setLogToStderr(true);
}

}  // namespace
}  // namespace gp
