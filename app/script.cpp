/*
 * Turns script text into timed player actions and carries them out on a running world. Each line's
 * words are split, checked against a table of verbs and kept as text; `Script` sorts the actions
 * by time and hands out those that are due. `applyAction` then gives a full-screen ad the first
 * say before passing the action to the input, the UI, the host or the settings. It indexes the
 * arguments without counting them, so an action must have the shape `checkAction` demands.
 * `actionText` writes an action back as words that `parseAction` can read.
 */
#include "app/script.h"

#include "app/numbers.h"
#include "engine/core/log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

#include "engine/core/resources.h"
#include "engine/core/services.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/services/ad_layer.h"
#include "engine/services/host_settings.h"
#include "engine/settings/settings.h"
#include "engine/ui/ui.h"

namespace gp {
namespace {
// Splits on blanks; a double-quoted word keeps its blanks (no escapes). Returns what is wrong
// with the quotes, or nullptr.
const char* splitWords(const std::string& line, std::vector<std::string>& out, bool& lastQuoted) {
  out.clear();
  // Describes the last word alone, since that is where `set` has its value: `set name "5"` gives
  // true, `set "my key" 5` gives false.
  lastQuoted = false;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size()) break;
    if (line[i] == '"') {
      size_t end = line.find('"', i + 1);
      if (end == std::string::npos) return "unterminated quote";
      // An empty pair of quotes still makes a word, so `set name ""` has its two arguments.
      out.push_back(line.substr(i + 1, end - i - 1));
      lastQuoted = true;
      i = end + 1;
    } else {
      size_t end = i;
      while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) {
        if (line[end] == '"') return "a quote inside a word";  // it could not be written back
        ++end;
      }
      out.push_back(line.substr(i, end - i));
      lastQuoted = false;
      i = end;
    }
  }
  return nullptr;
}
// Also empty for "press", which the callers of `nav` handle themselves.
std::optional<NavDirection> navDirection(const std::string& w) {
  if (w == "up") return NavDirection::Up;
  if (w == "down") return NavDirection::Down;
  if (w == "left") return NavDirection::Left;
  if (w == "right") return NavDirection::Right;
  return std::nullopt;
}
struct VerbShape {
  const char* verb;
  int args;
};
// The count is exact. A verb added here also needs a branch in `applyAction`: without one it would
// fall through to the end there and count as done.
constexpr VerbShape kVerbs[] = {{"click", 1}, {"press", 1},  {"release", 1}, {"back", 0},  {"touch", 4}, {"slider", 2},
                                {"stick", 2}, {"key", 2},    {"toggle", 2},  {"set", 2},   {"quit", 0},  {"ad", 1},
                                {"nav", 1},   {"screen", 2}, {"bind", 2}};
// Fills `a` from the action's words and checks their shape.
bool checkAction(const std::vector<std::string>& w, bool quoted, ScriptAction& a, std::string& error) {
  auto fail = [&](const std::string& what) {
    error = what;
    return false;
  };
  // Needs at least one word. The fields are filled before the checks, so a refused action is left
  // half set; `at` and `line` are not touched here and belong to the caller.
  a.verb = w[0];
  a.args.assign(w.begin() + 1, w.end());
  a.quoted = quoted;
  const VerbShape* shape = nullptr;
  for (const auto& v : kVerbs)
    if (a.verb == v.verb) shape = &v;
  if (!shape) return fail("unknown action \"" + clipped(a.verb) + "\"");
  // Past this point the checks below may index `args` up to the verb's count.
  if (int(a.args.size()) != shape->args)
    return fail("\"" + a.verb + "\" takes " + std::to_string(shape->args) + " argument(s)");
  float f;
  if (a.verb == "touch") {
    if (a.args[0] != "begin" && a.args[0] != "move" && a.args[0] != "end") return fail("touch begin|move|end ID X Y");
    int id;
    // The parsed numbers are thrown away: the action keeps its words, so it is written back
    // exactly as given, and `applyAction` parses them again.
    if (!parseInt(a.args[1], id) || !parseFloat(a.args[2], f) || !parseFloat(a.args[3], f))
      return fail("touch needs an integer id and numbers X Y (within float range)");
  } else if (a.verb == "slider") {
    if (!parseFloat(a.args[1], f)) return fail("slider needs a number (within float range)");
  } else if (a.verb == "stick") {
    if (!parseFloat(a.args[0], f) || !parseFloat(a.args[1], f)) return fail("stick needs numbers X Y (within float range)");
  } else if (a.verb == "key") {
    if (a.args[1] != "down" && a.args[1] != "up") return fail("key NAME down|up");
  } else if (a.verb == "toggle") {
    if (a.args[1] != "true" && a.args[1] != "false") return fail("toggle NAME true|false");
  } else if (a.verb == "ad") {
    if (!parseAdEnd(a.args[0])) return fail("ad close|skip|finished|failed");
  } else if (a.verb == "nav") {
    if (!navDirection(a.args[0]) && a.args[0] != "press") return fail("nav up|down|left|right|press");
  } else if (a.verb == "screen") {
    int w, h;
    if (!parseScreenSize(a.args[0] + " " + a.args[1], w, h))
      return fail("screen W H: whole numbers of pixels from " + std::to_string(kMinScreen) + " to " +
                  std::to_string(kMaxScreen));
  } else if (a.verb == "bind") {
    // `rfind` from position 0 tests for a prefix. The name after it is not checked here.
    if (a.args[1].rfind("key:", 0) != 0 && a.args[1].rfind("pad:", 0) != 0) return fail("bind ACTION key:NAME|pad:NAME");
  } else if (a.verb == "set") {
    int v;
    if (a.args[0].empty()) return fail("set KEY VALUE: KEY must not be empty");
    // The quotes choose the stored type: `set lives 5` is an integer, `set lives "5"` a string.
    if (!a.quoted && !parseInt(a.args[1], v)) return fail("set KEY VALUE: a 32-bit integer, or a quoted string");
  }
  return true;
}
}  // namespace

// Reads an action without its `at T`. Comments are not cut here, so an unquoted '#' is part of its
// word.
bool parseAction(const std::string& words, ScriptAction& out, std::string& error) {
  std::vector<std::string> w;
  bool quoted = false;
  if (const char* bad = splitWords(words, w, quoted)) {
    error = bad;
    return false;
  }
  if (w.empty()) {
    error = "no action";
    return false;
  }
  return checkAction(w, quoted, out, error);
}

// The inverse of `parseAction`: `set name "5"` keeps its quotes and so stays a string, and a
// control called Play Button comes out as one quoted word. Nothing is escaped, so no argument may
// contain a double quote; `splitWords` never yields one.
std::string actionText(const ScriptAction& a) {
  std::string s = a.verb;
  for (size_t i = 0; i < a.args.size(); ++i) {
    // Quoted when the word was, or when it would not read back as one word.
    bool q = (a.quoted && i + 1 == a.args.size()) || a.args[i].empty() ||
             a.args[i].find_first_of(" \t\r\n\v\f#") != std::string::npos;
    s += q ? " \"" + a.args[i] + "\"" : " " + a.args[i];
  }
  return s;
}

bool Script::load(const std::string& file, std::string& error) {
  auto text = readTextFile(file);
  if (!text) {
    error = file + ": cannot be read (missing, unreadable or a folder)";
    return false;
  }
  return parse(*text, file, error);
}

// Replaces whatever was loaded before and starts again from the first action. After a failure the
// actions read before the bad line remain, unsorted, so the script must not be played.
bool Script::parse(const std::string& text, const std::string& file, std::string& error) {
  file_ = file;
  actions_.clear();
  next_ = 0;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    auto fail = [&](const std::string& what) {
      error = file + ":" + std::to_string(n) + ": " + what;
      return false;
    };
    // Comments: '#' outside quotes.
    bool inQuote = false;
    // Cut before the words are split, so a stray quote in a comment does no harm: `at 1 click
    // "A#1" # it's "on` leaves `at 1 click "A#1"`.
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '"') inQuote = !inQuote;
      if (line[i] == '#' && !inQuote) {
        line.resize(i);
        break;
      }
    }
    std::vector<std::string> w;
    bool quoted = false;
    if (const char* bad = splitWords(line, w, quoted)) return fail(bad);
    // Blank and comment lines are skipped but counted, which keeps the line numbers in errors
    // those of the file.
    if (w.empty()) continue;
    // Three words at least: `checkAction` reads the verb, the third one, without looking whether
    // it is there.
    if (w[0] != "at" || w.size() < 3) return fail("expected \"at T ACTION\"");
    ScriptAction a;
    a.line = n;
    if (!parseNumber(w[1], a.at) || a.at < 0) return fail("bad time \"" + clipped(w[1]) + "\"");
    std::string what;
    if (!checkAction(std::vector<std::string>(w.begin() + 2, w.end()), quoted, a, what)) return fail(what);
    actions_.push_back(std::move(a));
  }
  // Lines may come in any order of time. Those with the same time keep their order in the file, so
  // a touch's begin and end at one instant are not swapped.
  std::stable_sort(actions_.begin(), actions_.end(), [](const ScriptAction& x, const ScriptAction& y) { return x.at < y.at; });
  return true;
}

// Appends to `out`, and hands out each action once as `next_` moves on. The small slack absorbs
// rounding in the summed run time: an action at 0.5 is due at 0.4999999999 instead of a frame
// later.
void Script::takeDue(double runTime, std::vector<ScriptAction>& out) {
  while (next_ < actions_.size() && actions_[next_].at <= runTime + 1e-9) out.push_back(actions_[next_++]);
}

namespace {
// A full-screen ad is the topmost receiver: the back key and its button end it and nothing else
// reaches the game; what was held before it opened may still be let go. True when the ad took
// the action (error set when the action is refused).
bool adTakes(const ScriptAction& a, AdLayer& ads, bool& refused, std::string& error) {
  refused = false;
  if (!ads.fullScreen()) return false;
  const std::string& verb = a.verb;
  if (verb == "back") return ads.end(*ads.backEnd()), true;
  if (verb == "touch") {
    Vec2 p;
    // A finger lifted goes on to the game, or it would stay down there. Unreadable numbers go on
    // too, so that `applyAction` reports them.
    if (a.args[0] == "end" || !parseFloat(a.args[2], p.x) || !parseFloat(a.args[3], p.y)) return false;
    // A touch that hits no button of the ad is still swallowed, as are moves.
    if (a.args[0] == "begin")
      if (auto how = ads.press(p)) ads.end(*how);
    return true;
  }
  if (verb == "stick") {
    Vec2 v;
    // Only the centred stick passes, as a release: `0 0` reaches the game, `0.5 0` does not.
    return !(parseFloat(a.args[0], v.x) && parseFloat(a.args[1], v.y) && v == Vec2(0));
  }
  if (verb == "key") return a.args[1] == "down";
  if (verb == "nav") return true;
  if (verb == "slider") {
    // Taken and refused at once: `applyAction` then fails with this message where other swallowed
    // actions count as done.
    refused = true;
    error = "\"" + clipped(a.args[0]) + "\" is under the full-screen ad";
    return true;
  }
  // The rest go on: `ad` has to, since it ends the ad from `applyAction`, and `click`, `press` and
  // `toggle` are judged there by `UiSystem::unreachable`.
  return false;
}
}  // namespace

// Splits at the first blank, so "1280 720" gives 1280 and 720. Both limits are allowed sizes, and
// the outputs are written only on success.
bool parseScreenSize(const std::string& text, int& width, int& height) {
  const size_t sp = text.find(' ');
  int w = 0, h = 0;
  if (sp == std::string::npos || !parseInt(text.substr(0, sp), w) || !parseInt(text.substr(sp + 1), h) ||
      w < kMinScreen || h < kMinScreen || w > kMaxScreen || h > kMaxScreen)
    return false;
  width = w, height = h;
  return true;
}

// False, with `error` set, means the action could not be carried out. `quit` is only ever raised
// here, so the caller clears it beforehand.
bool applyAction(const ScriptAction& a, World& world, InputSystem& input, bool& quit, std::string& error) {
  auto fail = [&](const std::string& what) {
    error = what;
    return false;
  };
  // The screen changes size under any ad: the ad is placed on it too.
  if (a.verb == "screen") {
    int w = 0, h = 0;
    if (!parseScreenSize(a.args[0] + " " + a.args[1], w, h)) return fail("screen W H: a size in pixels");
    input.setScreenSize(w, h);
    if (AdLayer* ads = world.services().ads) ads->setScreenSize(float(w), float(h));
    return true;
  }
  if (AdLayer* ads = world.services().ads) {
    bool refused = false;
    if (adTakes(a, *ads, refused, error)) return !refused;
  }
  if (a.verb == "quit") {
    quit = true;
  } else if (a.verb == "back") {
    input.pressBack();
  } else if (a.verb == "click" || a.verb == "press" || a.verb == "toggle") {
    // As a finger would: only a control a finger landing on its centre would press.
    Selectable* c = UiSystem::findControl(world, a.args[0]);
    if (!c) return fail("no visible UI control named \"" + clipped(a.args[0]) + "\"");
    // `unreachable` answers with the reason as text; empty means a finger would get through.
    if (std::string why = UiSystem::unreachable(world, *c); !why.empty()) return fail("\"" + clipped(a.args[0]) + "\" " + why);
    if (a.verb == "click") UiSystem::scriptClick(world, a.args[0]);
    if (a.verb == "press") UiSystem::scriptPress(world, a.args[0]);
    if (a.verb == "toggle" && !UiSystem::scriptToggle(world, a.args[0], a.args[1] == "true"))
      return fail("no visible toggle named \"" + clipped(a.args[0]) + "\"");
  } else if (a.verb == "release") {
    // Unlike `press`, this does not ask whether the control can be reached, so one covered since
    // it was pressed is not turned down for that.
    if (!UiSystem::scriptRelease(world, a.args[0])) return fail("no visible UI control named \"" + clipped(a.args[0]) + "\"");
  } else if (a.verb == "touch") {
    int id;
    Vec2 p;
    if (!parseInt(a.args[1], id) || !parseFloat(a.args[2], p.x) || !parseFloat(a.args[3], p.y))
      return fail("touch needs an integer id and numbers X Y (within float range)");
    if (a.args[0] == "begin") input.touchDown(id, p);
    if (a.args[0] == "move") input.touchMove(id, p);
    if (a.args[0] == "end") input.touchUp(id, p);
  } else if (a.verb == "slider") {
    float value;
    if (!parseFloat(a.args[1], value)) return fail("slider needs a number (within float range)");
    if (!UiSystem::scriptSlider(world, a.args[0], value))
      return fail("no visible slider named \"" + clipped(a.args[0]) + "\"");
  } else if (a.verb == "stick") {
    Vec2 v;
    if (!parseFloat(a.args[0], v.x) || !parseFloat(a.args[1], v.y)) return fail("stick needs numbers X Y (within float range)");
    // Exactly zero lets go of the virtual stick instead of holding it at the centre. Otherwise
    // each axis is limited on its own: `3 -0.5` becomes 1 and -0.5, and `1 1` stays as it is.
    if (v == Vec2(0))
      input.clearVirtualStick();
    else
      input.setVirtualStick(glm::clamp(v, Vec2(-1), Vec2(1)));
  } else if (a.verb == "key") {
    input.key(a.args[0], a.args[1] == "down");
  } else if (a.verb == "nav") {
    // Like a key: with nothing to focus it does nothing.
    if (UiSystem* ui = world.services().ui) {
      // No direction means "press", the one other word `checkAction` lets through.
      if (auto d = navDirection(a.args[0]))
        ui->navigate(world, *d);
      else
        ui->navPress(world);
    }
  } else if (a.verb == "bind") {
    // The player's new key or button for an action; a run without a host has no bindings.
    if (HostSettings* host = world.services().host) host->bind(a.args[0], a.args[1]);
  } else if (a.verb == "ad") {
    AdLayer* ads = world.services().ads;
    if (!ads) return fail("ad: this run has no ad layer");
    // The dereference relies on `checkAction` having accepted the word. When the layer refuses the
    // ending, `error` is what it was handed to fill.
    if (!ads->end(*parseAdEnd(a.args[0]), &error)) return false;
  } else if (a.verb == "set") {
    if (a.quoted)
      Settings::SetString(a.args[0], a.args[1]);
    else if (int v; parseInt(a.args[1], v))
      Settings::SetInt(a.args[0], v);
    else
      return fail("set KEY VALUE: a 32-bit integer, or a quoted string");
  }
  // Also reached when `nav` finds no UI or `bind` no host: having nothing to act on is not a
  // failure for them.
  return true;
}

}  // namespace gp
