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

#include "app/action_sources.h"
#include "app/demo.h"
#include "app/desktop.h"
#include "app/input_tape.h"
#include "app/numbers.h"
#include "app/player_setup.h"
#include "app/run_checks.h"
#include "app/run_world.h"
#include "app/script.h"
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
#include "game/progress/mission_table.h"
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
    // Errors are ignored here: on a first run there is no earlier log to rename.
    std::filesystem::rename(path, path + ".1", ec);
    file_ = std::fopen(path.c_str(), "w");
    // Without a file no sink is added, and the game runs on without a log file.
    if (!file_) return;
    sink_ = addLogSink([this](std::string_view line) {
      std::fwrite(line.data(), 1, line.size(), file_);
      std::fputc('\n', file_);
      // Flushed line by line, so the last lines are in the file even if the process then dies.
      std::fflush(file_);
    });
  }
  ~LogFile() {
    // The sink goes before the file is closed; a line logged in between would otherwise be written
    // to a closed file.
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

// What stops a run before anything opens: no display for a window, no assets, no mission
// table. The exit status, or 0 when the run can start (a demo without a display goes headless).
int refusedStart(Options& o) {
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
  return 0;
}

// The run's inputs as given: the script, or a recording replayed in its place (a replay also
// starts as its recording started), and the ad layer's options.
struct RunInputs {
  InputTape tape;
  bool replay = false;
  Script script;
  AdOptions ads;
};

int readInputs(const Options& o, RunInputs& in) {
  in.replay = !o.replay.empty();
  InputTape& tape = in.tape;
  if (in.replay) {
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
  const std::string adText = in.replay ? tape.start().ads : o.ads;
  if (!adText.empty()) {
    std::string err;
    in.ads = parseAdOptions(adText, &err);
    if (!err.empty()) {
      std::fprintf(stderr, "glidepath: %s: %s\n", in.replay ? o.replay.c_str() : "--ads", err.c_str());
      return 2;
    }
  }
  // Built without ads: the layer never fills, so nothing is shown and no video reward offered.
  if (!GP_ADS) {
    in.ads.fill = false;
    in.ads.videos = false;
  }
  if (!o.script.empty()) {
    std::string err;
    if (!in.script.load(o.script, err)) {
      std::fprintf(stderr, "glidepath: %s\n", err.c_str());
      return 2;
    }
  }
  // The trace file is made once the run's inputs are accepted: a refused run leaves it as it was.
  if (!o.trace.empty() && !trace::openFile(o.trace)) {
    std::fprintf(stderr, "glidepath: cannot write the trace file %s\n", o.trace.c_str());
    return 1;
  }
  return 0;
}

// Where the run's saves live, and whether this run may open them.
struct SaveFolder {
  std::unique_ptr<ScratchDir> scratch;  // a demo's, removed at the end
  std::string dataDir, configDir;
  std::unique_ptr<DataFolderLock> lock;
  std::string inUse;  // why another game holds them
};

int findSaves(const Options& o, bool replay, SaveFolder& saves) {
  // A demo leaves the player's saves alone.
  if (o.demo && o.dataDir.empty()) saves.scratch = std::make_unique<ScratchDir>();
  std::string& dataDir = saves.dataDir;
  dataDir = saves.scratch && !saves.scratch->path.empty() ? saves.scratch->path
            : o.dataDir.empty()                           ? defaultDataDir()
                                                          : o.dataDir;
  // With no home the saves would have no lasting place: refused, never kept in the working folder.
  saves.configDir = defaultConfigDir();
  std::string noHome;
  if (dataDir.empty() && !replay)
    noHome = noHomeProblem("saves", "XDG_DATA_HOME") + ", or give --data-dir DIR";
  else if (saves.configDir.empty() && !o.headless)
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
  if (!replay) {
    DataFolderLock::Status status;
    std::string why;
    saves.lock = DataFolderLock::acquire(dataDir, status, why);
    if (status == DataFolderLock::Status::InUse)
      saves.inUse = "The saves in " + dataDir + " are " + why +
                    ". One game plays on a data folder at a time: close the other one first.";
    else if (status == DataFolderLock::Status::NoLock)
      logLine("Cannot lock the data folder (" + why + "); another game could play on it at the same time");
  }
  if (!saves.inUse.empty() && o.headless) {
    std::fprintf(stderr, "glidepath: %s\n", saves.inUse.c_str());
    return 4;
  }
  return 0;
}

// The window at the desk (none headless), with the game's log file beside it.
int openDesk(const Options& o, const SaveFolder& saves, std::unique_ptr<LogFile>& logFile,
             std::unique_ptr<DesktopHost>& desktop) {
  if (const std::string stateDir = defaultStateDir(); !o.headless && saves.inUse.empty() && !stateDir.empty())
    logFile = std::make_unique<LogFile>(stateDir);  // the running game's log is left alone
  if (!o.headless) {
    std::string err;
    desktop = DesktopHost::create(err);
    if (!desktop || !desktop->init(o, saves.configDir, err)) {
      std::fprintf(stderr, "glidepath: %s\n", err.c_str());
      if (desktop) desktop->errorBox("Glidepath cannot start: " + err);
      return 1;
    }
  } else if (!o.screenshots.empty()) {
    logLine("--screenshot needs a window (SDL_VIDEODRIVER=offscreen works without a display); ignored with --headless");
  }
  if (!saves.inUse.empty()) {
    std::fprintf(stderr, "glidepath: %s\n", saves.inUse.c_str());
    desktop->showMessage(saves.inUse, o.seconds.value_or(60));
    return 4;
  }
  return 0;
}

// Recorded and replayed runs read a wall clock that runs with the run time from the start: the
// recording's start in a replay, GP_CLOCK_START (microseconds since the epoch, as the golden
// recordings are made) when recording, else now (shifted by --clock-offset). The clock is the
// world's: attach() sets it once the world exists.
class TapeClock {
 public:
  using Micros = std::chrono::microseconds;
  // False, having said why, when GP_CLOCK_START is not a time.
  bool start(const Options& o, const RunInputs& in) {
    on_ = in.replay || !o.record.empty();
    offset_ = o.clockOffset;
    int64_t pinned = -1;
    if (const char* pin = std::getenv("GP_CLOCK_START"); pin && !o.record.empty()) {
      if (!parseInt64(pin, pinned) || pinned < 0) {
        std::fprintf(stderr, "glidepath: GP_CLOCK_START=%s: expected microseconds since the epoch\n",
                     clipped(pin).c_str());
        return false;
      }
    }
    const int64_t startMicros = in.replay ? in.tape.start().clockMicros : pinned;
    start_ = startMicros >= 0 ? WallTime(std::chrono::duration_cast<WallTime::duration>(Micros(startMicros)))
                              : shiftedSystemTime(offset_);
    return true;
  }
  void attach(World& w) const {
    setWallClockOffset(w, offset_);
    set(w, 0);
  }
  void set(World& w, double runTime) const {
    if (on_)
      setWallClockFrozen(w, start_ + std::chrono::duration_cast<WallTime::duration>(std::chrono::duration<double>(runTime)));
  }
  int64_t startMicros() const { return std::chrono::duration_cast<Micros>(start_.time_since_epoch()).count(); }

 private:
  bool on_ = false;
  double offset_ = 0;
  WallTime start_{};
};

// One run from its first scene to its end: the world, its sources of player actions, the frame
// loop.
class RunLoop {
 public:
  RunLoop(const Options& o, RunInputs& in, SaveFolder& saves, DesktopHost* desktop)
      : o_(o), in_(in), saves_(saves), desktop_(desktop) {}
  ~RunLoop() {
    if (run_) {
      World& world = *run_->world;
      world.clear();
      world.services().ads = nullptr;
      world.services().gui = nullptr;
      world.services().host = nullptr;
    }
    Settings::use(nullptr);
    trace::close();
  }
  // The saves, the clock, the recording, the world and its first scene: 0, or the exit status.
  int start();
  // Frames until the run ends: its exit status.
  int play();

 private:
  // The window's events and the frame's time at the desk. False when the player closed the
  // window; `skip` while the game is suspended (no frame).
  bool deskFrameStart(float& dt, bool& skip);
  void makeSources();
  // The frame stepped and shown; the exit status when it ends the run.
  std::optional<int> stepAndShow(float dt);
  // What follows a shown frame: checkpoints, saves, the sources' ends, the quality, the cap.
  std::optional<int> afterFrame(float dt);
  std::string storeNotice(double runTime) const;
  void unsavedLine() const {
    std::fprintf(stderr, "glidepath: changes to the stored settings could not be saved to %s (%s)\n",
                 saves_.dataDir.c_str(), store_->saveProblem().c_str());
  }

  using Clock = std::chrono::steady_clock;
  const Options& o_;
  RunInputs& in_;
  SaveFolder& saves_;
  DesktopHost* desktop_;
  TapeClock clock_;
  SettingsStore* store_ = nullptr;
  bool keptAny_ = false;  // the saves held something at the start
  PlayerSetup memorySetup_;  // the window and controls, kept in memory, without a desk
  std::unique_ptr<RunChecks> checks_;
  std::unique_ptr<RunWorld> run_;
  // The screen the touches are placed on, in pixels: the window's at the desk, the recording's in
  // a replay (a window is made that size), else --resolution's (1280x720).
  std::pair<int, int> screen_{1280, 720};
  int startScene_ = 0;
  std::optional<render::AdaptiveQuality> adaptiveQuality_;
  std::vector<std::unique_ptr<ActionSource>> owned_;
  std::vector<ActionSource*> sources_;  // asked each frame, in this order
  DeskSource* desk_ = nullptr;
  MonkeySource* monkey_ = nullptr;
  // The loop's own.
  Clock::time_point last_ = Clock::now();
  bool wasSuspended_ = false, firstFrameLogged_ = false;
  float lastScale_ = 1;
  size_t nextShot_ = 0;
  std::vector<std::pair<double, std::string>> shots_;
  double nextCheck_ = 1;
  std::string notice_;
};

std::string RunLoop::storeNotice(double runTime) const {
  // What the player must know about the saves stays on the screen: progress that will not be
  // saved, saves that fail now, a file set aside at the start (for a while).
  if (!store_->readOnlyReason().empty()) return "Progress will not be saved: " + store_->readOnlyReason();
  if (store_->saveFailing())
    return "Progress cannot be saved now (" + store_->saveProblem() + "); it is saved once the disk takes it";
  if (!store_->setAsidePath().empty() && runTime < 20)
    return "The saves could not be used and were set aside as " + store_->setAsidePath() +
           (keptAny_ ? "; what could be read from them is kept" : "; a new game starts");
  return "";
}

int RunLoop::start() {
  const bool replay = in_.replay;
  InputTape& tape = in_.tape;
  startScene_ = replay ? tape.start().scene : o_.scene;
  // Random and scripted flights check what must always hold, every frame.
  if (o_.monkey || o_.autopilot) checks_ = std::make_unique<RunChecks>();
  // A replay plays on a private copy of the settings its recording started with; the player's
  // saves are not opened.
  RunSetup setup;
  setup.store = replay ? SettingsStore::memory(tape.start().settings) : SettingsStore::open(saves_.dataDir);
  store_ = setup.store.get();
  Settings::use(store_);
  keptAny_ = !store_->entries().empty();
  if (!clock_.start(o_, in_)) return 2;
  screen_ = o_.resolution.value_or(screen_);
  if (replay) {
    screen_ = {tape.start().screenWidth, tape.start().screenHeight};
    if (desktop_ && (desktop_->width() != screen_.first || desktop_->height() != screen_.second))
      desktop_->resize(screen_.first, screen_.second);
  } else if (desktop_) {
    screen_ = {desktop_->width(), desktop_->height()};
  }
  if (!o_.record.empty()) {
    RecordingStart start;
    start.build = GP_VERSION;
    start.scene = o_.scene;
    start.aircraft = o_.aircraft.value_or(StoreState{}.plane_number);  // a new world's choice
    start.clockMicros = clock_.startMicros();
    start.zone = localZone();
    start.screenWidth = screen_.first;
    start.screenHeight = screen_.second;
    start.apiLevel = o_.apiLevel.value_or(30);
    start.ads = o_.ads;
    start.settings = store_->entries();
    std::string err;
    if (!tape.openForWrite(o_.record, start, err)) {
      std::fprintf(stderr, "glidepath: --record: %s\n", err.c_str());
      return 1;
    }
  }

  // The world and its services: sound, physics, the ad layer and the GUI of the desk or headless.
  setup.audio = desktop_ ? audio::Backend::OpenAL : audio::Backend::Headless;
  setup.physics = true;
  setup.apiLevel = replay ? tape.start().apiLevel : o_.apiLevel.value_or(30);
  if (desktop_) {
    auto ads = std::make_unique<DesktopAdLayer>(in_.ads);
    desktop_->setAds(ads.get());
    setup.adLayer = std::move(ads);
    setup.gui = desktop_->gui();
    desktop_->screenshotDir = saves_.dataDir + "/screenshots";
  } else {
    setup.ads = in_.ads;
    setup.recordGui = true;
  }
  run_ = std::make_unique<RunWorld>(std::move(setup));
  World& world = *run_->world;
  clock_.attach(world);
  // The window and the controls: the desk's files, or kept in memory for this run.
  world.services().host = desktop_ ? desktop_->settings() : &memorySetup_;
  if (checks_) checks_->watch(world);
  run_->input.setScreenSize(screen_.first, screen_.second);
  run_->ads->setScreenSize(float(screen_.first), float(screen_.second));
  // Ads end as recorded actions; recordings older than those actions let them end by themselves.
  const bool oldTape = replay && tape.start().format < 3;
  run_->ads->setSelfEnding(oldTape);
  if (oldTape)
    logLine("Replaying a recording of format " + std::to_string(tape.start().format) +
            " (an older game): its full-screen ads end by themselves, as its ad options say");
  // --quality wins over the API level's choice.
  Device_Spec::qualityOverride(world) = o_.quality;
  if (o_.quality) QualitySettings::setLevel(world, *o_.quality);
  // Adaptive by --quality auto or the stored choice "auto" (--quality N holds the level).
  if (desktop_ && !o_.quality) adaptiveQuality_.emplace(1.0 / 60);

  // The aircraft a player would have chosen in the store: held in memory only, nothing granted.
  if (o_.aircraft) Store_Manager::plane_number(world) = *o_.aircraft;
  if (replay) Store_Manager::plane_number(world) = tape.start().aircraft;
  try {
    world.scenes().loadScene(startScene_);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "glidepath: %s\n", e.what());
    return 1;
  }
  makeSources();
  lastScale_ = world.time().timeScale();
  shots_ = o_.screenshots;
  std::stable_sort(shots_.begin(), shots_.end(), [](auto& a, auto& b) { return a.first < b.first; });
  last_ = Clock::now();
  return 0;
}

void RunLoop::makeSources() {
  auto add = [this](std::unique_ptr<ActionSource> s, bool asked) {
    if (asked) sources_.push_back(s.get());
    owned_.push_back(std::move(s));
  };
  const bool replay = in_.replay;
  // The monkey makes anything of the game, so any action may find its control gone by then.
  const bool tolerant = o_.monkey != 0;
  if (replay)
    add(std::make_unique<ReplaySource>(in_.tape, o_.replay, *store_, screen_, desktop_, tolerant), true);
  if (!o_.script.empty()) add(std::make_unique<ScriptSource>(std::move(in_.script)), true);
  if (o_.autopilot) add(std::make_unique<AutopilotSource>(o_.demo, tolerant), true);
  if (o_.visualPilot) add(std::make_unique<VisualPilotSource>(o_.seed, startScene_ - 1), true);
  // The player at the desk: touches, keys and the pad, recorded as the script's are (a replay
  // plays only what it recorded).
  if (desktop_) {
    auto desk = std::make_unique<DeskSource>(*desktop_, tolerant);
    desk_ = desk.get();
    add(std::move(desk), !replay);
  }
  if (o_.monkey) {
    auto monkey = std::make_unique<MonkeySource>(o_.monkey, o_.seed);
    monkey_ = monkey.get();
    add(std::move(monkey), !replay);
  }
  // A replay ends ads only where its recording says.
  if (!replay) add(std::make_unique<AdEndSource>(*run_->ads), true);
}

bool RunLoop::deskFrameStart(float& dt, bool& skip) {
  World& world = *run_->world;
  InputSystem& input = run_->input;
  skip = false;
  if (!desk_->pump(world, input)) return false;
  auto now = Clock::now();
  dt = std::chrono::duration<float>(now - last_).count();
  last_ = now;
  // Minimised or in the background: no game time passes and the sound waits.
  if (desktop_->suspended()) {
    if (!wasSuspended_) {
      run_->audio->pauseAll();
      Settings::Save();
    }
    wasSuspended_ = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    last_ = Clock::now();
    skip = true;
    return true;
  }
  if (wasSuspended_) run_->audio->resumeAll();
  wasSuspended_ = false;
  if (in_.replay) {
    // Touches land where they landed when recorded, whatever size the window took.
    desk_->dropPending();  // a replay plays only what it recorded
    input.setScreenSize(screen_.first, screen_.second);
    run_->ads->setScreenSize(float(screen_.first), float(screen_.second));
  } else if (input.screenWidth() != screen_.first || input.screenHeight() != screen_.second) {
    // The window changed size: a replay places the touches that follow on the new size.
    screen_ = {input.screenWidth(), input.screenHeight()};
    in_.tape.action({0, 0, "screen", {std::to_string(screen_.first), std::to_string(screen_.second)}});
  }
  return true;
}

std::optional<int> RunLoop::stepAndShow(float dt) {
  World& world = *run_->world;
  const double simulated = monkey_ ? threadCpuMs() : 0;
  const bool loadingFrame = world.scenes().loading();
  run_->simulate(dt);
  if (monkey_) monkey_->monkey.frameTook(threadCpuMs() - simulated, world.scenes().currentIndex(), loadingFrame);
  if (checks_) checks_->frame(world, run_->ads.get());
  // A scene that cannot be loaded ends a headless run; at the desk the loader takes the player
  // back to the menu, unless the menu itself is what failed.
  if (const auto& failure = world.scenes().loadFailure(); failure && (!desktop_ || failure->index == 1)) {
    std::fprintf(stderr, "glidepath: cannot load build index %d: %s\n", failure->index, failure->message.c_str());
    return 1;
  }
  if (desktop_) {
    desktop_->draw(world);
    // A player would fly through a world they cannot see: stopped, saying why.
    if (std::string broken = desktop_->drawingFailure(); !broken.empty()) {
      broken = broken.substr(0, broken.find('\n'));  // the compiler's first complaint
      const std::string why = "the game cannot be drawn: " + broken + " (reinstall the game or rebuild its assets)";
      std::fprintf(stderr, "glidepath: %s\n", why.c_str());
      desktop_->errorBox("Glidepath stopped: " + why);
      return 1;
    }
    while (nextShot_ < shots_.size() && world.time().time + 1e-9 >= shots_[nextShot_].first) {
      desktop_->screenshot(shots_[nextShot_].second);
      ++nextShot_;
    }
    desktop_->present();
    if (!firstFrameLogged_) {
      firstFrameLogged_ = true;
      logLine("First frame on screen");
    }
  } else {
    run_->gui.calls.clear();
    Gui::beginFrame(world);
    world.drawGUI();
  }
  run_->audio->update(dt);
  in_.tape.frame(dt);
  return std::nullopt;
}

std::optional<int> RunLoop::afterFrame(float dt) {
  World& world = *run_->world;
  // Every whole second of run time: a checkpoint recorded (a replay's sources check theirs).
  if (!in_.replay && !o_.record.empty() && world.runTime() + 1e-9 >= nextCheck_) {
    in_.tape.checkpoint(takeCheckpoint(world, *store_, int(std::floor(world.runTime() + 1e-9))));
    nextCheck_ = std::floor(world.runTime() + 1e-9) + 1;
  }
  for (ActionSource* s : sources_)
    if (std::optional<int> end = s->stepped(world)) return end;
  // Paused: make sure what the player has is on disk.
  const float scale = world.time().timeScale();
  if (scale == 0 && lastScale_ != 0) Settings::Save();
  lastScale_ = scale;
  // A headless run ends at the first save that fails: nobody is there to see it.
  if (!desktop_ && store_->saveFailing()) {
    unsavedLine();
    return 3;
  }
  if (desktop_) {
    if (std::string now = storeNotice(world.runTime()); now != notice_) {
      notice_ = now;
      desktop_->setNotice(notice_);
    }
  }
  if (run_->app.quitRequested()) {
    if (!monkey_) return 0;
    run_->app.clearQuit();  // the monkey starts the game again
    world.scenes().loadSceneAsync(0);
  }
  if (o_.seconds && world.runTime() + 1e-9 >= *o_.seconds) return 0;
  if (adaptiveQuality_ && (o_.qualityAuto || Device_Spec::storedChoice() == "auto")) {
    const int level = QualitySettings::level(world);
    const int to = adaptiveQuality_->frame(level, std::chrono::duration<double>(Clock::now() - last_).count(), dt);
    if (to != level) {
      QualitySettings::setLevel(world, to);
      logLine("Quality level " + std::to_string(to) + (to < level ? ": frames too slow" : ": frames with room"));
    }
  }
  // The frame-rate target is a cap, so per-frame rates turn as designed on fast displays; the
  // player's frame cap (options, window.json) takes its place, 0 for none.
  const int cap = desktop_ ? desktop_->settings()->window().frameCap : 0;
  if (desktop_ && cap > 0) {
    auto frame = std::chrono::duration<double>(1.0 / cap);
    auto spent = Clock::now() - last_;
    if (spent < frame) std::this_thread::sleep_for(frame - spent);
  }
  return std::nullopt;
}

int RunLoop::play() {
  World& world = *run_->world;
  int exitCode = 0;
  // Every action runs as it is taken: checked, and recorded unless it is the recording's own.
  auto before = [this](const ScriptAction& a, const ActionSource& from) {
    if (from.recorded()) in_.tape.action(a);
    if (checks_) checks_->action(a);
  };
  for (;;) {
    RunFrame frame{world, run_->input};
    if (desktop_) {
      bool skip = false;
      if (!deskFrameStart(frame.dt, skip)) break;
      if (skip) continue;
    }
    clock_.set(world, world.runTime());
    const FrameActions taken = takeActions(sources_, frame, before);
    exitCode = taken.exitCode;
    if (!taken.goOn() || frame.dt < 0) break;
    std::optional<int> end = stepAndShow(frame.dt);
    if (!end) end = afterFrame(frame.dt);
    if (end) {
      exitCode = *end;
      break;
    }
  }
  if (!Settings::Save() && exitCode == 0) {
    unsavedLine();
    exitCode = 3;
  }
  for (const auto& s : owned_)
    if (!s->report(world) && exitCode == 0) exitCode = 1;
  if (checks_ && !checks_->report() && exitCode == 0) exitCode = 1;
  return exitCode;
}
}  // namespace

int runGame(const Options& options) {
  Options o = options;
  if (int refused = refusedStart(o)) return refused;
  RunInputs inputs;
  if (int refused = readInputs(o, inputs)) return refused;
  SaveFolder saves;
  if (int refused = findSaves(o, inputs.replay, saves)) return refused;
  std::unique_ptr<LogFile> logFile;
  std::unique_ptr<DesktopHost> desktop;
  if (int refused = openDesk(o, saves, logFile, desktop)) return refused;
  RunLoop run(o, inputs, saves, desktop.get());
  const int exitCode = run.start();
  return exitCode ? exitCode : run.play();
}

}  // namespace gp
