#include "app/runner.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "app/autopilot.h"
#include "app/demo.h"
#include "app/desktop.h"
#include "app/input_tape.h"
#include "app/monkey.h"
#include "app/numbers.h"
#include "app/player_setup.h"
#include "app/run_checks.h"

#include "app/run_world.h"
#include "app/script.h"
#include "app/visual_pilot.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics_system.h"
#include "engine/services/ad_layer.h"
#include "engine/services/app_services.h"
#include "engine/render/components.h"
#include "engine/render/quality.h"
#include "game/common/clock.h"
#include "game/flight/heli_controller.h"
#include "game/mission/game_manager.h"
#include "game/progress/mission_table.h"
#include "game/progress/keys.h"
#include "game/device/device_spec.h"
#include "game/store/store_manager.h"
#include "engine/settings/folder_lock.h"
#include "engine/settings/paths.h"
#include "engine/settings/settings.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui.h"

namespace gp {
namespace {
// The desktop game's log file in the XDG state folder; the previous run's is kept as .1.
class LogFile {
 public:
  explicit LogFile(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string path = dir + "/glidepath.log";
    std::filesystem::rename(path, path + ".1", ec);
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) return;
    sink_ = addLogSink([this](std::string_view line) {
      std::fwrite(line.data(), 1, line.size(), file_);
      std::fputc('\n', file_);
      std::fflush(file_);
    });
  }
  ~LogFile() {
    if (sink_) removeLogSink(sink_);
    if (file_) std::fclose(file_);
  }

 private:
  std::FILE* file_ = nullptr;
  int sink_ = 0;
};
// The time zone the game's local times are in, as a TZ value: $TZ, else the system's zone, else
// its offset from UTC now as a fixed zone.
std::string localZone() {
  if (const char* tz = std::getenv("TZ"); tz && *tz) return tz;
  std::error_code ec;
  const std::string target = std::filesystem::read_symlink("/etc/localtime", ec).string();
  if (size_t at = target.find("zoneinfo/"); !ec && at != std::string::npos && at + 9 < target.size())
    return target.substr(at + 9);
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  const long east = tm.tm_gmtoff, h = std::labs(east) / 3600, m = std::labs(east) / 60 % 60;
  char buf[96];  // room for any two longs, so the compiler sees nothing cut
  std::snprintf(buf, sizeof buf, "<%c%02ld%02ld>%c%ld:%02ld", east < 0 ? '-' : '+', h, m, east < 0 ? '+' : '-', h, m);
  return buf;
}

// The game's state as a recording's checkpoint keeps it.
Checkpoint takeCheckpoint(World& world, const SettingsStore& store, int second) {
  Checkpoint c;
  c.second = second;
  c.scene = world.scenes().currentIndex();
  c.stored = storedHash(store.entries());
  c.cash = Settings::GetInt(keys::p_Cash);
  c.lives = Settings::GetInt(keys::health_Index);
  const Game_Manager* gm = Game_Manager::instance(world);
  if (gm && gm->player && gm->player->activeInHierarchy())
    if (const auto* heli = gm->player->get<HeliController>()) {
      const Vec3 p = gm->player->transform().position();
      c.flying = true;
      c.aircraft = Store_Manager::plane_number(world);
      c.x = p.x, c.y = p.y, c.z = p.z, c.speed = heli->speed;
    }
  return c;
}
}  // namespace

int runGame(const Options& options) {
  Options o = options;
  // A demo runs anywhere: without a display it flies headless.
  if (o.demo && !o.headless && !displayAvailable()) {
    std::printf("No display found: mission %d flown by the autopilot, headless.\n", o.demo);
    std::fflush(stdout);
    o.headless = true;
  }
  // A window needs a display: without one a run would play where nobody sees it and never end.
  if (!o.headless && !displayAvailable()) {
    std::fprintf(stderr,
                 "glidepath: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset); play on a "
                 "desktop or under xvfb-run, or use --headless, --demo N or SDL_VIDEODRIVER=offscreen\n");
    return 1;
  }
  if (assetDir().empty()) {
    const std::string what = std::string("the game's assets were not found (looked in $GP_ASSET_DIR, ") +
                             GP_BUILD_ASSET_DIR + ", " + GP_INSTALL_ASSET_DIR +
                             "); build them with ./run.sh or set GP_ASSET_DIR";
    std::fprintf(stderr, "glidepath: %s\n", what.c_str());
    if (!o.headless) {
      std::string ignored;
      if (auto host = DesktopHost::create(ignored)) host->errorBox("Glidepath cannot start: " + what);
    }
    return 1;
  }
  if (const std::string& bad = MissionTable::get().error(); !bad.empty()) {
    std::fprintf(stderr, "glidepath: the mission table cannot be read: %s; build the assets again with ./run.sh\n",
                 bad.c_str());
    return 1;
  }
  // Inputs: the script and the autopilot, or a recording replayed in their place; a replay
  // also starts as its recording started.
  InputTape tape;
  const bool replay = !o.replay.empty();
  if (replay) {
    std::string err;
    if (!tape.load(o.replay, err)) {
      std::fprintf(stderr, "glidepath: --replay: %s\n", err.c_str());
      return 2;
    }
    if (o.sceneGiven && o.scene != tape.start().scene) {
      std::fprintf(stderr, "glidepath: --replay: %s starts in scene %d, not %d\n", o.replay.c_str(),
                   tape.start().scene, o.scene);
      return 2;
    }
    if (tape.start().build != GP_VERSION) {
      const std::string what = "Replaying a recording of glidepath " + tape.start().build + " on " GP_VERSION +
                               (tape.start().format >= 4 ? "; its checkpoints say where it parts"
                                                         : "; it may run differently (an older recording: no checkpoints)");
      std::fprintf(stderr, "glidepath: %s\n", what.c_str());
      logLine(what);
    }
    // Local times as the recording's: its time zone.
    if (!tape.start().zone.empty()) {
      setenv("TZ", tape.start().zone.c_str(), 1);
      tzset();
    }
  }
  const int startScene = replay ? tape.start().scene : o.scene;
  const std::string adText = replay ? tape.start().ads : o.ads;
  AdOptions adOptions;
  if (!adText.empty()) {
    std::string err;
    adOptions = parseAdOptions(adText, &err);
    if (!err.empty()) {
      std::fprintf(stderr, "glidepath: %s: %s\n", replay ? o.replay.c_str() : "--ads", err.c_str());
      return 2;
    }
  }
  // Built without ads: the layer never fills, so nothing is shown and no video reward offered.
  if (!GP_ADS) {
    adOptions.fill = false;
    adOptions.videos = false;
  }
  setWallClockOffset(o.clockOffset);
  Script script;
  if (!o.script.empty()) {
    std::string err;
    if (!script.load(o.script, err)) {
      std::fprintf(stderr, "glidepath: %s\n", err.c_str());
      return 2;
    }
  }
  // The trace file is made once the run's inputs are accepted: a refused run leaves it as it was.
  if (!o.trace.empty() && !trace::openFile(o.trace)) {
    std::fprintf(stderr, "glidepath: cannot write the trace file %s\n", o.trace.c_str());
    return 1;
  }
  // Random and scripted flights check what must always hold, every frame.
  std::unique_ptr<RunChecks> checks;
  if (o.monkey || o.autopilot) checks = std::make_unique<RunChecks>();
  script.setObserver([&](const ScriptAction& a) {
    tape.action(a);
    if (checks) checks->action(a);
  });
  Autopilot autopilot;
  VisualPilot visual(o.seed);
  PilotTally tally;
  std::vector<ScriptAction> visualActions;
  DemoReporter demo(o.demo);
  std::unique_ptr<Monkey> monkey;
  if (o.monkey) monkey = std::make_unique<Monkey>(o.monkey, o.seed);
  std::vector<ScriptAction> actions, playerActions;

  // A demo leaves the player's saves alone.
  std::unique_ptr<ScratchDir> scratch;
  if (o.demo && o.dataDir.empty()) scratch = std::make_unique<ScratchDir>();
  std::string dataDir = scratch && !scratch->path.empty() ? scratch->path : o.dataDir.empty() ? defaultDataDir() : o.dataDir;
  // With no home the saves would have no lasting place: refused, never kept in the working folder.
  const std::string configDir = defaultConfigDir();
  std::string noHome;
  if (dataDir.empty() && !replay)
    noHome = noHomeProblem("saves", "XDG_DATA_HOME") + ", or give --data-dir DIR";
  else if (configDir.empty() && !o.headless)
    noHome = noHomeProblem("window and key settings", "XDG_CONFIG_HOME");
  if (!noHome.empty()) {
    std::fprintf(stderr, "glidepath: %s\n", noHome.c_str());
    std::string err;
    if (!o.headless)
      if (std::unique_ptr<DesktopHost> box = DesktopHost::create(err)) box->errorBox("Glidepath cannot start: " + noHome);
    return 1;
  }
  // One game per data folder: a second one would overwrite the first one's saves with its own
  // stale view of them. A replay does not open the saves.
  std::unique_ptr<DataFolderLock> folderLock;
  std::string inUse;
  if (!replay) {
    DataFolderLock::Status status;
    std::string why;
    folderLock = DataFolderLock::acquire(dataDir, status, why);
    if (status == DataFolderLock::Status::InUse)
      inUse = "The saves in " + dataDir + " are " + why + ". One game plays on a data folder at a time: close the other one first.";
    else if (status == DataFolderLock::Status::NoLock)
      logLine("Cannot lock the data folder (" + why + "); another game could play on it at the same time");
  }
  if (!inUse.empty() && o.headless) {
    std::fprintf(stderr, "glidepath: %s\n", inUse.c_str());
    return 4;
  }

  std::unique_ptr<LogFile> logFile;  // the running game's log is left alone
  if (const std::string stateDir = defaultStateDir(); !o.headless && inUse.empty() && !stateDir.empty())
    logFile = std::make_unique<LogFile>(stateDir);
  std::unique_ptr<DesktopHost> desktop;
  if (!o.headless) {
    std::string err;
    desktop = DesktopHost::create(err);
    if (!desktop || !desktop->init(o, configDir, err)) {
      std::fprintf(stderr, "glidepath: %s\n", err.c_str());
      if (desktop) desktop->errorBox("Glidepath cannot start: " + err);
      return 1;
    }
  } else if (!o.screenshots.empty()) {
    logLine("--screenshot needs a window (SDL_VIDEODRIVER=offscreen works without a display); ignored with --headless");
  }
  if (!inUse.empty()) {
    std::fprintf(stderr, "glidepath: %s\n", inUse.c_str());
    desktop->showMessage(inUse, o.seconds.value_or(60));
    return 4;
  }
  // A replay plays on a private copy of the settings its recording started with; the player's
  // saves are not opened.
  RunSetup setup;
  setup.store = replay ? SettingsStore::memory(tape.start().settings) : SettingsStore::open(dataDir);
  SettingsStore* const store = setup.store.get();
  Settings::use(store);
  // What the player must know about the saves stays on the screen: progress that will not be
  // saved, saves that fail now, a file set aside at the start (for a while).
  const bool keptAny = !store->entries().empty();
  auto storeNotice = [store, keptAny](double runTime) -> std::string {
    if (!store->readOnlyReason().empty()) return "Progress will not be saved: " + store->readOnlyReason();
    if (store->saveFailing()) return "Progress cannot be saved now (" + store->saveProblem() + "); it is saved once the disk takes it";
    if (!store->setAsidePath().empty() && runTime < 20)
      return "The saves could not be used and were set aside as " + store->setAsidePath() +
             (keptAny ? "; what could be read from them is kept" : "; a new game starts");
    return "";
  };
  std::string notice;
  auto unsavedLine = [&] {
    std::fprintf(stderr, "glidepath: changes to the stored settings could not be saved to %s (%s)\n", dataDir.c_str(),
                 store->saveProblem().c_str());
  };
  // Recorded and replayed runs read a wall clock that runs with the run time from the start.
  const bool taped = replay || !o.record.empty();
  using Micros = std::chrono::microseconds;
  // GP_CLOCK_START (microseconds since the epoch) pins a recording's start, as the golden
  // recordings are made.
  int64_t pinnedClock = -1;
  if (const char* pin = std::getenv("GP_CLOCK_START"); pin && !o.record.empty()) {
    if (!parseInt64(pin, pinnedClock) || pinnedClock < 0) {
      std::fprintf(stderr, "glidepath: GP_CLOCK_START=%s: expected microseconds since the epoch\n", clipped(pin).c_str());
      return 2;
    }
  }
  const int64_t startMicros = replay ? tape.start().clockMicros : pinnedClock;
  const WallTime clockStart = startMicros >= 0
                                  ? WallTime(std::chrono::duration_cast<WallTime::duration>(Micros(startMicros)))
                                  : wallClockNow();
  auto setTapeClock = [&](double runTime) {
    if (taped)
      setWallClockFrozen(clockStart + std::chrono::duration_cast<WallTime::duration>(
                                          std::chrono::duration<double>(runTime)));
  };
  struct ClockRelease {
    bool on;
    ~ClockRelease() {
      if (on) setWallClockFrozen(std::nullopt);
    }
  } clockRelease{taped};
  setTapeClock(0);
  // The screen the touches are placed on, in pixels: the window's at the desk, the recording's in
  // a replay (a window is made that size), else --resolution's (1280x720).
  std::pair<int, int> screen = o.resolution.value_or(std::make_pair(1280, 720));
  if (replay) {
    screen = {tape.start().screenWidth, tape.start().screenHeight};
    if (desktop && (desktop->width() != screen.first || desktop->height() != screen.second))
      desktop->resize(screen.first, screen.second);
  } else if (desktop) {
    screen = {desktop->width(), desktop->height()};
  }
  if (!o.record.empty()) {
    RecordingStart start;
    start.build = GP_VERSION;
    start.scene = o.scene;
    start.aircraft = o.aircraft.value_or(StoreState{}.plane_number);  // a new world's choice
    start.clockMicros = std::chrono::duration_cast<Micros>(clockStart.time_since_epoch()).count();
    start.zone = localZone();
    start.screenWidth = screen.first;
    start.screenHeight = screen.second;
    start.apiLevel = o.apiLevel.value_or(30);
    start.ads = o.ads;
    start.settings = store->entries();
    std::string err;
    if (!tape.openForWrite(o.record, start, err)) {
      std::fprintf(stderr, "glidepath: --record: %s\n", err.c_str());
      Settings::use(nullptr);
      return 1;
    }
  }

  // The world and its services: sound, physics, the ad layer and the GUI of the desk or headless.
  setup.audio = desktop ? audio::Backend::OpenAL : audio::Backend::Headless;
  setup.physics = true;
  setup.apiLevel = replay ? tape.start().apiLevel : o.apiLevel.value_or(30);
  DesktopAdLayer* desktopAds = nullptr;
  if (desktop) {
    auto d = std::make_unique<DesktopAdLayer>(adOptions);
    desktopAds = d.get();
    setup.adLayer = std::move(d);
    desktop->setAds(desktopAds);
    setup.gui = desktop->gui();
    desktop->screenshotDir = dataDir + "/screenshots";
  } else {
    setup.ads = adOptions;
    setup.recordGui = true;
  }
  // The window and the controls: the desk's files, or kept in memory for this run.
  PlayerSetup memorySetup;
  RunWorld run(std::move(setup));
  World& world = *run.world;
  world.services().host = desktop ? desktop->settings() : &memorySetup;
  if (checks) checks->watch(world);
  InputSystem& input = run.input;
  input.setScreenSize(screen.first, screen.second);
  UiSystem& ui = run.ui;
  AppServices& app = run.app;
  RecordingGui& gui = run.gui;
  audio::AudioSystem* const audio = run.audio.get();
  AdLayer* const ads = run.ads.get();
  ads->setScreenSize(float(screen.first), float(screen.second));
  // Ads end as recorded actions; recordings older than those actions let them end by themselves.
  const bool oldTape = replay && tape.start().format < 3;
  ads->setSelfEnding(oldTape);
  if (oldTape)
    logLine("Replaying a recording of format " + std::to_string(tape.start().format) +
            " (an older game): its full-screen ads end by themselves, as its ad options say");
  // --quality wins over the API level's choice.
  Device_Spec::qualityOverride(world) = o.quality;
  if (o.quality) QualitySettings::setLevel(world, *o.quality);
  // Adaptive by --quality auto or the stored choice "auto" (--quality N holds the level).
  std::optional<render::AdaptiveQuality> adaptiveQuality;
  if (desktop && !o.quality) adaptiveQuality.emplace(1.0 / 60);

  // The aircraft a player would have chosen in the store: held in memory only, nothing granted.
  if (o.aircraft) Store_Manager::plane_number(world) = *o.aircraft;
  if (replay) Store_Manager::plane_number(world) = tape.start().aircraft;
  try {
    world.scenes().loadScene(startScene);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "glidepath: %s\n", e.what());
    Settings::use(nullptr);
    return 1;
  }

  int exitCode = 0;
  bool quit = false;
  float lastScale = world.time().timeScale();
  size_t nextShot = 0;
  auto shots = o.screenshots;
  std::stable_sort(shots.begin(), shots.end(), [](auto& a, auto& b) { return a.first < b.first; });
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  bool wasSuspended = false;
  bool firstFrameLogged = false;
  double nextCheck = 1;
  const Game_Manager* checkedMission = nullptr;
  for (;;) {
    float dt = 1.0f / 60.0f;
    if (desktop) {
      // What the player did while the game was suspended (the pause its focus loss asked for)
      // runs in the first frame back.
      if (!desktop->pollEvents(world, input, playerActions)) break;
      auto now = Clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
      // Minimised or in the background: no game time passes and the sound waits.
      if (desktop->suspended()) {
        if (!wasSuspended) {
          audio->pauseAll();
          Settings::Save();
        }
        wasSuspended = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        last = Clock::now();
        continue;
      }
      if (wasSuspended) audio->resumeAll();
      wasSuspended = false;
      if (replay) {
        // Touches land where they landed when recorded, whatever size the window took.
        input.setScreenSize(screen.first, screen.second);
        ads->setScreenSize(float(screen.first), float(screen.second));
      } else if (input.screenWidth() != screen.first || input.screenHeight() != screen.second) {
        // The window changed size: a replay places the touches that follow on the new size.
        screen = {input.screenWidth(), input.screenHeight()};
        tape.action({0, 0, "screen", {std::to_string(screen.first), std::to_string(screen.second)}});
      }
    }
    std::string err;
    actions.clear();
    setTapeClock(world.runTime());
    if (replay) {
      if (tape.done()) break;
      dt = tape.nextFrame(actions);
      for (const ScriptAction& a : actions)
        if (a.verb == "screen" && parseScreenSize(a.args[0] + " " + a.args[1], screen.first, screen.second) && desktop)
          desktop->resize(screen.first, screen.second);
      playerActions.clear();  // a replay plays only what it recorded
    } else {
      if (!script.runDue(world.runTime(), world, input, quit, err)) {
        std::fprintf(stderr, "glidepath: %s\n", err.c_str());
        exitCode = 2;
        break;
      }
      if (o.autopilot && !quit) autopilot.plan(world, actions);
      if (o.visualPilot && !quit) {
        visualActions.clear();
        visual.plan(world, visualActions);
        tally.frame(world);
        // A hand answers a frame a moment late: a button it reaches for may be gone by then.
        for (const ScriptAction& a : visualActions) {
          tape.action(a);
          std::string ignored;
          applyAction(a, world, input, quit, ignored);
        }
      }
      // The player at the desk: touches, keys and the pad, recorded as the script's are.
      if (desktop) {
        actions.insert(actions.end(), playerActions.begin(), playerActions.end());
        playerActions.clear();
        desktop->applyControls(world, dt, actions);
      }
      if (monkey) {
        if (monkey->done()) break;
        monkey->plan(world, actions);
      }
    }
    for (const ScriptAction& a : actions) {
      if (!replay) tape.action(a);
      if (checks) checks->action(a);
      if (!applyAction(a, world, input, quit, err) && !monkey) {
        if (replay) {
          // The recorded input no longer fits the game: the replay has left its recording.
          std::fprintf(stderr, "glidepath: %s:%d: the replay leaves its recording at %.2f s in scene %d \"%s\": %s\n",
                       o.replay.c_str(), a.line, world.runTime(), world.scenes().currentIndex(),
                       world.scenes().currentName().c_str(), err.c_str());
          exitCode = 3;
        } else {
          std::fprintf(stderr, "glidepath: autopilot: %s\n", err.c_str());
          exitCode = 2;
        }
        break;
      }
    }
    // An ad that ends by itself this frame (a headless one after its delay, a video watched to
    // the end) ends as a recorded action; a replay ends ads only where its recording says.
    if (!replay && !quit && !exitCode && dt >= 0)
      if (auto how = ads->endDue(dt)) {
        ScriptAction a{world.runTime(), 0, "ad", {toString(*how)}};
        tape.action(a);
        applyAction(a, world, input, quit, err);
      }
    if (quit || exitCode || dt < 0) break;
    ads->update(dt);
    input.beginFrame(dt);
    double simulated = monkey ? threadCpuMs() : 0;
    bool loadingFrame = world.scenes().loading();
    ui.process(world);
    world.step(dt);
    hideVideoOffers(world, *ads);
    if (monkey) monkey->frameTook(threadCpuMs() - simulated, world.scenes().currentIndex(), loadingFrame);
    if (checks) checks->frame(world, ads);
    // A scene that cannot be loaded ends a headless run; at the desk the loader takes the player
    // back to the menu, unless the menu itself is what failed.
    if (const auto& failure = world.scenes().loadFailure(); failure && (!desktop || failure->index == 1)) {
      std::fprintf(stderr, "glidepath: cannot load build index %d: %s\n", failure->index, failure->message.c_str());
      exitCode = 1;
      break;
    }
    if (desktop) {
      desktop->draw(world);
      // A player would fly through a world they cannot see: stopped, saying why.
      if (std::string broken = desktop->drawingFailure(); !broken.empty()) {
        broken = broken.substr(0, broken.find('\n'));  // the compiler's first complaint
        const std::string why = "the game cannot be drawn: " + broken + " (reinstall the game or rebuild its assets)";
        std::fprintf(stderr, "glidepath: %s\n", why.c_str());
        desktop->errorBox("Glidepath stopped: " + why);
        exitCode = 1;
        break;
      }
      while (nextShot < shots.size() && world.time().time + 1e-9 >= shots[nextShot].first) {
        desktop->screenshot(shots[nextShot].second);
        ++nextShot;
      }
      desktop->present();
      if (!firstFrameLogged) {
        firstFrameLogged = true;
        logLine("First frame on screen");
      }
    } else {
      gui.calls.clear();
      Gui::beginFrame(world);
      world.drawGUI();
    }
    audio->update(dt);
    tape.frame(dt);
    // Every whole second of run time: a checkpoint recorded, or checked against the recording.
    if (!replay && !o.record.empty() && world.runTime() + 1e-9 >= nextCheck) {
      tape.checkpoint(takeCheckpoint(world, *store, int(std::floor(world.runTime() + 1e-9))));
      nextCheck = std::floor(world.runTime() + 1e-9) + 1;
    }
    if (replay && tape.lastCheck()) {
      const Checkpoint& want = *tape.lastCheck();
      const std::string diff = checkpointDifference(takeCheckpoint(world, *store, want.second), want);
      if (!diff.empty()) {
        std::fprintf(stderr, "glidepath: %s: the replay leaves its recording at second %d in scene %d \"%s\": %s\n",
                     o.replay.c_str(), want.second, world.scenes().currentIndex(),
                     world.scenes().currentName().c_str(), diff.c_str());
        exitCode = 3;
        break;
      }
    }
    // Paused: make sure what the player has is on disk.
    float scale = world.time().timeScale();
    if (scale == 0 && lastScale != 0) Settings::Save();
    lastScale = scale;
    // A headless run ends at the first save that fails: nobody is there to see it.
    if (!desktop && store->saveFailing()) {
      unsavedLine();
      exitCode = 3;
      break;
    }
    if (desktop) {
      if (std::string now = storeNotice(world.runTime()); now != notice) {
        notice = now;
        desktop->setNotice(notice);
      }
    }
    if (o.demo) demo.frame(autopilot);
    if (app.quitRequested()) {
      if (!monkey) break;
      app.clearQuit();  // the monkey starts the game again
      world.scenes().loadSceneAsync(0);
    }
    // An aircraft the mission does not fly (5 and 6 are never sold; their controller stays off)
    // would leave the autopilot waiting for ever.
    if (o.autopilot && Game_Manager::instance(world) != checkedMission && Game_Manager::instance(world) &&
        Game_Manager::instance(world)->player) {
      checkedMission = Game_Manager::instance(world);
      const auto* heli = checkedMission->player->get<HeliController>();
      if (!heli || !heli->enabled()) {
        std::fprintf(stderr,
                     "glidepath: --autopilot: aircraft %d is not flown in this mission (its flight controller stays "
                     "off; the store sells aircraft 0 to 4): nothing to fly\n",
                     Store_Manager::plane_number(world));
        exitCode = 2;
        break;
      }
    }
    // The autopilot's flight is over a few seconds after its result is shown.
    if (o.autopilot && autopilot.status().finished && world.runTime() > autopilot.status().finishedAt + 2) break;
    if (o.visualPilot && visual.status().finished && world.runTime() > visual.status().finishedAt + 2) break;
    if (o.seconds && world.runTime() + 1e-9 >= *o.seconds) break;
    if (adaptiveQuality && (o.qualityAuto || Device_Spec::storedChoice() == "auto")) {
      const int level = QualitySettings::level(world);
      const int to = adaptiveQuality->frame(level, std::chrono::duration<double>(Clock::now() - last).count(), dt);
      if (to != level) {
        QualitySettings::setLevel(world, to);
        logLine("Quality level " + std::to_string(to) + (to < level ? ": frames too slow" : ": frames with room"));
      }
    }
    // The frame-rate target is a cap, so per-frame rates turn as designed on fast displays; the
    // player's frame cap (options, window.json) takes its place, 0 for none.
    const int cap = desktop ? desktop->settings()->window().frameCap : 0;
    if (desktop && cap > 0) {
      auto frame = std::chrono::duration<double>(1.0 / cap);
      auto spent = Clock::now() - last;
      if (spent < frame) std::this_thread::sleep_for(frame - spent);
    }
  }
  if (!Settings::Save() && exitCode == 0) {
    unsavedLine();
    exitCode = 3;
  }
  if (monkey && !monkey->report() && exitCode == 0) exitCode = 1;
  if (o.visualPilot) std::printf("%s\n", tally.line(visual.status(), startScene - 1, Store_Manager::plane_number(world), o.seed).c_str());
  if (checks && !checks->report() && exitCode == 0) exitCode = 1;
  world.clear();
  world.services().ads = nullptr;
  world.services().gui = nullptr;
  world.services().host = nullptr;
  Settings::use(nullptr);
  trace::close();
  return exitCode;
}

}  // namespace gp
