#pragma once
// Timed actions for headless and windowed runs: one action a line, `at T ACTION`, T in seconds
// of run time (unscaled: it runs on while the game is paused). `#` starts a comment; actions
// at the same T run in file order.
//   click NAME | press NAME | release NAME      a UI control on the object named NAME
//   back                                        the device back key
//   touch begin|move|end ID X Y                 a finger, pixels from the lower left
//   slider NAME VALUE                           as a drag to that value would
//   stick X Y                                   hold the on-screen joystick (stick 0 0 lets go)
//   key NAME down|up                            a key
//   toggle NAME true|false                      a UI toggle, as a tap would
//   set KEY VALUE                               a stored int, or a string when VALUE is quoted
//   quit                                        end the run (exit 0)
#include <string>
#include <vector>

namespace gp {

class World;
class InputSystem;

struct ScriptAction {
  double at = 0;
  int line = 0;
  std::string verb;
  std::vector<std::string> args;
  bool quoted = false;  // `set` with a quoted value
};

class Script {
 public:
  // Parses; on a malformed line returns false with "FILE:LINE: what" in error.
  bool load(const std::string& file, std::string& error);
  bool parse(const std::string& text, const std::string& file, std::string& error);

  // Runs every action due at `runTime`. Returns false with "FILE:LINE: what" when an action
  // names nothing; sets quit when a quit action ran.
  bool runDue(double runTime, World& world, InputSystem& input, bool& quit, std::string& error);
  bool done() const { return next_ >= actions_.size(); }
  const std::vector<ScriptAction>& actions() const { return actions_; }

 private:
  bool run(const ScriptAction& a, World& world, InputSystem& input, bool& quit, std::string& error);
  std::string file_;
  std::vector<ScriptAction> actions_;
  size_t next_ = 0;
};

}  // namespace gp
