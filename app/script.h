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
//   nav up|down|left|right|press                 key and pad navigation: move the focus, press it
//   set KEY VALUE                               a stored int, or a string when VALUE is quoted
//   bind ACTION key:NAME|pad:NAME               the key or pad button the player chose for an action
//   ad close|skip|finished|failed               how the full-screen ad on show ends
//   screen W H                                  the screen's size in pixels from then on
//                                               (where touches land; recorded at the desk)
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

// Runs one action against the world and input (scripts, the autopilot and replays all come
// through here). Returns false with "what" in error when the action names nothing.
bool applyAction(const ScriptAction& a, World& world, InputSystem& input, bool& quit, std::string& error);
// A screen size "W H" in pixels, each within what --resolution takes.
inline constexpr int kMinScreen = 64, kMaxScreen = 16384;
bool parseScreenSize(const std::string& text, int& width, int& height);
// The action as a script line's words after "at T" (for recordings).
std::string actionText(const ScriptAction& a);
// Parses the words after "at T" (one line of a recording); false on a malformed action.
bool parseAction(const std::string& words, ScriptAction& out, std::string& error);

class Script {
 public:
  // Parses; on a malformed line returns false with "FILE:LINE: what" in error.
  bool load(const std::string& file, std::string& error);
  bool parse(const std::string& text, const std::string& file, std::string& error);

  // Every action due at `runTime` not taken yet, in file order, appended to `out`.
  void takeDue(double runTime, std::vector<ScriptAction>& out);
  const std::string& file() const { return file_; }
  bool done() const { return next_ >= actions_.size(); }
  const std::vector<ScriptAction>& actions() const { return actions_; }

 private:
  std::string file_;
  std::vector<ScriptAction> actions_;
  size_t next_ = 0;
};

}  // namespace gp
