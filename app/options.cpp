/*
 * Turns the command line into an Options value, or into one line saying what is wrong with it.
 * parseOptions() reads the words from left to right and checks each value as it comes; rules about
 * combinations wait until the loop is over, so the order of the options does not matter to them.
 * It stops at the first fault and returns false with `error` set, leaving `o` partly filled.
 * optionValues() serves the search for the settings sub-command, which has to step over option
 * values without parsing them.
 */
#include "app/options.h"

#include "app/numbers.h"
#include "engine/core/log.h"
#include "game/progress/mission_table.h"

namespace gp {

// A new option needs a line here, a branch in parseOptions() and, if it takes a value, an entry in
// optionValues(). The text is a single string literal, so the pointer stays valid for the whole
// run.
const char* usageText() {
  return "usage: glidepath [options]\n"
         "       glidepath settings list|get KEY|set KEY VALUE|erase-all [--data-dir DIR] [--string]\n"
         "       glidepath check      load every scene and template; one line per fault (exit 1)\n"
         "options:\n"
         "  --scene N            start at build index N (0 splash, 1 menu, 2.. the missions)\n"
         "  --headless           no window, no audio device; a fixed 60 Hz clock\n"
         "  --seconds S          stop after S seconds of run time\n"
         "  --data-dir DIR       where the stored settings live\n"
         "  --script FILE        timed actions (click, press, release, back, touch,\n"
         "                       slider, stick, key, toggle, nav, set, quit)\n"
         "  --autopilot          fly the chosen aircraft to its landing\n"
         "  --demo N             mission N (1, 2, ...) flown by the autopilot, with progress lines;\n"
         "                       headless when there is no display, on a fresh save of its own\n"
         "  --monkey N --seed S  N random player actions across every scene, checked as they go\n"
         "  --pilot visual --seed S  a pilot that flies from what is drawn only, late and noisy as a\n"
         "                       person; prints one result line (mission, aircraft, seed, outcome)\n"
         "  --aircraft N         the store's choice (0..6) for a run that starts in a mission\n"
         "  --record FILE        record the run's start and input; --replay FILE replays it\n"
         "                       exactly, on a private copy of the recorded settings\n"
         "  --trace FILE         one JSON line per event\n"
         "  --ads OPTIONS        fill=always|never,rewarded=finished|skipped|failed,delay=SECONDS\n"
         "  --clock-offset S     shift the wall clock the game reads\n"
         "  --api-level N        the operating system API level the game sees (default 30)\n"
         "  --quality N|auto     rendering quality level 0..5 (overrides the API level's choice), or auto:\n"
         "                       from the API level's choice, down while frames are slow, up with room\n"
         "  --screenshot T FILE  write a PNG of the frame at game time T (repeatable)\n"
         "  --windowed | --fullscreen | --resolution WxH   window mode (remembered)\n"
         "  --gles               use an OpenGL ES 3.0 context\n"
         "  --help | --version\n";
}

// Gives the number of following words that belong to `arg`. For `--data-dir settings` it is 1, so
// main() takes "settings" as a directory and not as the sub-command; for `--data-dir=saves` it is
// 0, as the value is in the same word. Unknown words also give 0 and are left for parseOptions()
// to refuse.
int optionValues(const std::string& arg) {
  if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) return 0;
  if (arg == "--screenshot") return 2;
  for (const char* o : {"--pilot", "--scene", "--demo", "--aircraft", "--seconds", "--clock-offset", "--monkey", "--seed",
                        "--api-level", "--quality", "--resolution", "--data-dir", "--script", "--trace", "--record",
                        "--replay", "--ads"})
    if (arg == o) return 1;
  return 0;
}

bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
  const MissionTable& missions = MissionTable::get();
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    std::string inlineValue;
    bool hasInline = false;
    if (a.rfind("--", 0) == 0) {
      // The first '=' splits the word, so a value may hold more of them: `--ads=fill=always`
      // becomes the option `--ads` with the value "fill=always".
      size_t eq = a.find('=');
      if (eq != std::string::npos) {
        inlineValue = a.substr(eq + 1);
        a = a.substr(0, eq);
        hasInline = true;
      }
    }
    // Takes the inline value if there is one, else the next word, whatever it looks like. Raising
    // `i` here keeps the loop from reading that word as an option.
    auto value = [&](std::string& out) -> bool {
      if (hasInline) {
        out = inlineValue;
        return true;
      }
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autopilot") {
      o.autopilot = true;
    } else if (a == "--pilot") {
      if (!value(v)) return false;
      if (v != "visual") {
        error = "--pilot: unknown pilot \"" + clipped(v) + "\" (visual)";
        return false;
      }
      o.visualPilot = true;
    } else if (a == "--windowed") {
      o.fullscreen = false;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--gles") {
      o.gles = true;
    } else if (a == "--scene") {
      if (!value(v)) return false;
      if (!parseInt(v, o.scene) || o.scene < 0 || o.scene > missions.lastBuildIndex()) {
        error = "--scene: bad build index \"" + clipped(v) + "\" (0.." + std::to_string(missions.lastBuildIndex()) + ")";
        return false;
      }
      o.sceneGiven = true;
    } else if (a == "--demo") {
      if (!value(v)) return false;
      // The mission table itself is the range test. The lookup of this mission's build index after
      // the loop relies on it and does not test for null again.
      if (!parseInt(v, o.demo) || !missions.mission(o.demo)) {
        error = "--demo: bad mission \"" + clipped(v) + "\" (1.." + std::to_string(missions.count()) + ")";
        return false;
      }
    } else if (a == "--aircraft") {
      int n;
      if (!value(v)) return false;
      if (!parseInt(v, n) || n < 0 || n > 6) {
        error = "--aircraft: bad aircraft number \"" + clipped(v) + "\" (0..6)";
        return false;
      }
      o.aircraft = n;
    } else if (a == "--seconds") {
      double d;
      if (!value(v)) return false;
      if (!parseNumber(v, d) || d < 0) {
        error = "--seconds: bad value \"" + clipped(v) + "\"";
        return false;
      }
      o.seconds = d;
    } else if (a == "--clock-offset") {
      if (!value(v)) return false;
      if (!parseNumber(v, o.clockOffset)) {
        error = "--clock-offset: bad value \"" + clipped(v) + "\"";
        return false;
      }
    } else if (a == "--monkey") {
      int n;
      if (!value(v)) return false;
      if (!parseInt(v, n) || n < 1) {
        error = "--monkey: bad number of events \"" + clipped(v) + "\"";
        return false;
      }
      o.monkey = n;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      // Read straight into `o.seed` at its own width, because parseInt() would refuse seeds beyond
      // an int. Comparing `p` with the end refuses trailing text such as "12x".
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), o.seed);
      if (ec != std::errc() || p != v.data() + v.size()) {
        error = "--seed: bad seed \"" + clipped(v) + "\"";
        return false;
      }
    } else if (a == "--api-level") {
      int n;
      if (!value(v)) return false;
      if (!parseInt(v, n) || n < 1 || n > 1000) {
        error = "--api-level: bad value \"" + clipped(v) + "\"";
        return false;
      }
      o.apiLevel = n;
    } else if (a == "--quality") {
      int n;
      if (!value(v)) return false;
      // A fixed level and auto exclude each other, so each branch clears the other's setting and
      // the last one given wins: `--quality 3 --quality auto` ends with auto and no level.
      if (v == "auto") {
        o.qualityAuto = true;
        o.quality.reset();
      } else if (!parseInt(v, n) || n < 0 || n > 5) {
        error = "--quality: bad level \"" + clipped(v) + "\" (0..5 or auto)";
        return false;
      } else {
        o.quality = n;
        o.qualityAuto = false;
      }
    } else if (a == "--resolution") {
      if (!value(v)) return false;
      size_t x = v.find('x');
      int w, h;
      // The order of the tests matters: a missing 'x' must be caught before x + 1 is used, and `w`
      // and `h` have no value until both parses succeed. "1280x720" splits at index 4; "800x600x2"
      // fails because "600x2" is no whole number.
      if (x == std::string::npos || !parseInt(v.substr(0, x), w) || !parseInt(v.substr(x + 1), h) || w < 64 || h < 64 ||
          w > 16384 || h > 16384) {
        error = "--resolution: bad size \"" + clipped(v) + "\" (WxH)";
        return false;
      }
      o.resolution = std::make_pair(w, h);
    } else if (a == "--screenshot") {
      // Two values cannot come through '=', so that form is refused. The bound makes sure both
      // words exist before they are read below.
      if (hasInline || i + 2 >= args.size()) {
        error = "--screenshot needs a time and a file";
        return false;
      }
      double t;
      if (!parseNumber(args[i + 1], t) || t < 0) {
        error = "--screenshot: bad time \"" + clipped(args[i + 1]) + "\"";
        return false;
      }
      if (args[i + 2].rfind("--", 0) == 0) {  // a file name left out, not a file called --data-dir
        error = "--screenshot " + clipped(args[i + 1]) + ": the file is missing (\"" + clipped(args[i + 2]) + "\" is an option)";
        return false;
      }
      o.screenshots.emplace_back(t, args[i + 2]);
      i += 2;
    } else if (a == "--data-dir" || a == "--script" || a == "--trace" || a == "--record" || a == "--replay" ||
               a == "--ads") {
      if (!value(v)) return false;
      // An empty string stands for "not given" in the checks after the loop, so `--replay=` has to
      // be refused here or it would pass as no replay at all.
      if (v.empty()) {
        error = a + " needs a value";
        return false;
      }
      if (a == "--data-dir") o.dataDir = v;
      if (a == "--script") o.script = v;
      if (a == "--trace") o.trace = v;
      if (a == "--record") o.record = v;
      if (a == "--replay") o.replay = v;
      if (a == "--ads") o.ads = v;
    } else {
      // Quotes the word as typed, since `a` may have lost its "=value" part. Stray words without
      // dashes end up here too.
      error = "unknown option \"" + clipped(args[i]) + "\"";
      return false;
    }
  }
  // A replay starts as its recording started and feeds only its recorded input.
  if (!o.replay.empty()) {
    // Names the first clash in this order. It runs before the --demo block, which sets
    // `o.autopilot` itself, so at this point that flag means --autopilot was typed.
    const char* clash = !o.script.empty() ? "--script"
                        : o.demo          ? "--demo"
                        : o.autopilot     ? "--autopilot"
                        : o.visualPilot   ? "--pilot"
                        : o.aircraft      ? "--aircraft"
                        : !o.ads.empty()  ? "--ads"
                        : o.clockOffset   ? "--clock-offset"
                        : o.apiLevel      ? "--api-level"
                        : !o.record.empty() ? "--record"
                                            : nullptr;
    if (clash) {
      error = std::string(clash) + " cannot be used with --replay: the recording holds the run's start and input";
      return false;
    }
  }
  if (o.demo) {
    // Counts on mission N having build index N + 1: `--demo 3` goes with `--scene 4`, which says
    // the same thing, and is refused with `--scene 5`. Scene 0 is let through and then replaced.
    if (o.scene != 0 && o.scene != o.demo + 1) {
      error = "--demo " + std::to_string(o.demo) + " starts in its mission; drop --scene";
      return false;
    }
    o.scene = missions.mission(o.demo)->buildIndex;
    o.autopilot = true;
  }
  // Has to follow the --demo block: the autopilot it switches on is what makes --demo with --pilot
  // fail here.
  if (o.visualPilot && (o.autopilot || o.monkey)) {
    error = "--pilot visual flies alone: drop --autopilot, --demo and --monkey";
    return false;
  }
  const std::string missionScenes =
      std::to_string(MissionTable::kFirstBuildIndex) + ".." + std::to_string(missions.lastBuildIndex());
  if (o.visualPilot && o.scene < MissionTable::kFirstBuildIndex) {
    error = "--pilot visual starts in a mission (--scene " + missionScenes + ")";
    return false;
  }
  // Tests the scene the run will really start in, so `--demo 2 --aircraft 4` passes without a
  // --scene, the block above having filled in the mission's build index.
  if (o.aircraft && o.scene < MissionTable::kFirstBuildIndex) {
    error = "--aircraft applies to a run that starts in a mission (--scene " + missionScenes + ")";
    return false;
  }
  return true;
}

}  // namespace gp
