// Writes the fuzz targets' seed corpora into OUT/<target>/ from the game's own files and writers:
// the built scenes and templates, a store as a first run leaves it, a script with every action,
// a recording written by the recorder, the default bindings and window files. Also makes the
// empty OUT/../work/<target>/ folders libFuzzer grows its corpus in.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/desktop.h"
#include "app/input_tape.h"
#include "app/script.h"
#include "app/window_prefs.h"
#include "engine/core/resources.h"
#include "engine/settings/settings_store.h"
#include "fuzz/fuzz_support.h"
#include "game/common/clock.h"
#include "game/progress/keys.h"

namespace fs = std::filesystem;
using namespace gp;

namespace {
void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

const char* kScript =
    "# every action once\n"
    "at 0.5 click play\n"
    "at 1 press onPauseClick\nat 1.1 release onPauseClick\n"
    "at 2 back\n"
    "at 2.5 touch begin 0 640 360\nat 2.6 touch move 0 700.5 300\nat 2.7 touch end 0 700.5 300\n"
    "at 3 slider throtle_Slider 0.75\n"
    "at 3.5 stick -0.5 1\nat 4 stick 0 0\n"
    "at 4.5 key W down\nat 4.6 key W up\n"
    "at 5 toggle sfx_Toggle false\n"
    "at 5.5 set p_Cash 50000\nat 5.6 set lastTime \"2026-12-24T08:00:00\"\n"
    "at 6 quit\n";
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fuzz_seeds OUT_DIR\n";
    return 2;
  }
  fuzz::init();
  fs::path out = argv[1];
  fs::path work = out.parent_path() / "work";
  for (const char* target : {"scene", "settings", "script", "recording", "bindings", "window"}) {
    fs::create_directories(out / target);
    fs::create_directories(work / target);
  }
  if (assetDir().empty()) {
    std::cerr << "fuzz_seeds: no built assets (set GP_ASSET_DIR)\n";
    return 1;
  }
  for (const char* kind : {"scenes", "templates"})
    for (const auto& e : fs::directory_iterator(fs::path(assetDir()) / kind))
      fs::copy_file(e.path(), out / "scene" / (std::string(kind) + "-" + e.path().filename().string()),
                    fs::copy_options::overwrite_existing);

  {  // The keys of a first run through the splash and the menu, in the order the game creates them.
    fs::path dir = out.parent_path() / "seed-store";
    fs::remove_all(dir);
    auto store = SettingsStore::open(dir.string());
    store->setString(keys::AdStatus, "true");
    store->setInt(keys::Removeads, 0);
    store->setInt(keys::level_Unlocked, 1);
    store->setInt(keys::level_played, 0);
    store->setInt(keys::health_Index, 30000);
    store->setInt(keys::p_Cash, 50000);
    store->setString(keys::lastTime, formatLocalIso(std::chrono::system_clock::now()));
    store->setInt(keys::isLevelSelectionEnable, 0);
    store->setString(keys::bannertype, "banner");
    store.reset();
    fs::copy_file(dir / "settings.db", out / "settings" / "first-run.db", fs::copy_options::overwrite_existing);
  }

  write(out / "script" / "every-action.txt", kScript);
  {
    Script script;
    std::string error;
    if (!script.parse(kScript, "seed", error)) {
      std::cerr << "fuzz_seeds: " << error << "\n";
      return 1;
    }
    InputTape tape;
    fs::path rec = out / "recording" / "every-action.txt";
    RecordingStart start;
    start.build = GP_VERSION;
    start.scene = 1;
    start.ads = "fill=always";
    start.settings = SettingsStore::open((out.parent_path() / "seed-store").string())->entries();
    if (!tape.openForWrite(rec.string(), start, error)) {
      std::cerr << "fuzz_seeds: " << error << "\n";
      return 1;
    }
    for (const ScriptAction& a : script.actions()) {
      tape.action(a);
      tape.frame(1.0f / 60);
    }
  }
  Bindings::defaults().save((out / "bindings" / "defaults.json").string());
  write(out / "window" / "defaults.json", windowPrefsText(WindowPrefs{}));
  write(out / "window" / "fullscreen.json", windowPrefsText(WindowPrefs{1920, 1080, true}));
  std::cout << "fuzz_seeds: corpora in " << out.string() << "\n";
  return 0;
}
