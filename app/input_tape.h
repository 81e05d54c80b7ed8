#pragma once
// --record FILE / --replay FILE: how a run started and every input action it fed (script lines,
// the autopilot's controls, the desk's keys and pads), frame by frame with the frame's dt, as
// text; a replay runs the same build of the game to the same trace on any machine and data folder.
//   glidepath-recording 5       the format (2 to 4 are read too, see below)
//   build 0.1.0                 the game version that recorded it
//   scene 2                     the start scene (build index)
//   aircraft 0                  the store's aircraft choice at the start
//   clock 1766562000000000      the wall clock at the start, microseconds since the epoch
//   zone Europe/Berlin          the time zone of the game's local times (a TZ value)
//   screen 1280 720             the screen's size in pixels, where touches are placed (a
//                               "screen W H" action follows a window that changes size)
//   api-level 30                the OS API level the game saw
//   ads fill=always             the offline ad layer's options (empty when none)
//   setting ["p_Cash",50000]    the stored settings at the start, one key a line
//   f 0x1.111112p-6             one frame's dt; the actions above it ran before that frame
//   a slider throtle_Slider 1
//   a ad skip                   how a full-screen ad ended (close, skip, finished, failed)
//   c 1 2 0123456789abcdef 50000 30000 0 12.5 3 -40 0.8
//                               a checkpoint after the frame that reached that whole second of
//                               run time: second, scene, the FNV-1a 64 of every stored key and
//                               value, cash, lives, the player aircraft's number, position and
//                               speed
//                               ("-" for those when no mission runs)
//   end 3 0123456789abcdef      frames, and the FNV-1a 64 checksum of every byte before this line
// Older formats: 4 has no screen (its runs were 1280x720); 3 no zone and no checkpoints either; 2 not either, and no "ad" actions (its ads
// ended by themselves).
// dt is a hexadecimal float, so the replayed clock is the recorded one to the bit. A file that
// is not all of a recording (cut short, empty, foreign, a number cut or out of range, a checksum
// that does not match) is refused with FILE:LINE.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/script.h"
#include "engine/settings/settings_store.h"

namespace gp {

// How a recorded run started.
struct RecordingStart {
  int format = 0;  // of the file it was read from
  std::string build;
  int scene = 0;
  int aircraft = 0;
  int64_t clockMicros = 0;
  std::string zone;  // empty: not recorded (older formats)
  int screenWidth = 1280, screenHeight = 720;  // older formats: the one size they were made at
  int apiLevel = 30;
  std::string ads;
  std::vector<SettingsStore::Entry> settings;
};

// The game's state after the frame that reached a whole second of run time.
struct Checkpoint {
  int second = 0;
  int scene = -1;
  uint64_t stored = 0;  // every stored key and value
  int cash = 0, lives = 0;
  bool flying = false;  // a player aircraft is in the scene
  int aircraft = 0;
  float x = 0, y = 0, z = 0, speed = 0;
};
// FNV-1a 64 of stored entries (keys, types and values).
uint64_t storedHash(const std::vector<SettingsStore::Entry>& entries);
// The checkpoint's line without its "c " (the same text for the same state).
std::string checkpointText(const Checkpoint& c);
// What differs from `recorded` ("" when nothing does), as a replay reports it.
std::string checkpointDifference(const Checkpoint& now, const Checkpoint& recorded);

struct Recording {
  RecordingStart start;
  struct Frame {
    float dt = 0;  // < 0: actions that ended the recorded run before their frame stepped
    std::vector<ScriptAction> actions;
    std::optional<Checkpoint> check;  // taken after this frame
  };
  std::vector<Frame> frames;
};

// A recording's text in, the recording out; anything else gives nullopt and "FILE:LINE: what".
std::optional<Recording> parseRecording(std::string_view text, const std::string& file, std::string& error);

class InputTape {
 public:
  ~InputTape();  // ends a recording with its end line; says so when it could not be written
  // Recording. A write that fails (a full disk) is said once in the log, and nothing more is
  // written: the file is incomplete, and a replay refuses it.
  bool openForWrite(const std::string& file, const RecordingStart& start, std::string& error);
  void action(const ScriptAction& a);  // before the frame it belongs to
  void frame(float dt);                // after the frame's actions
  void checkpoint(const Checkpoint& c);  // after the frame it was taken after
  // Replay.
  bool load(const std::string& file, std::string& error);
  const RecordingStart& start() const { return recording_.start; }
  bool done() const { return next_ >= recording_.frames.size(); }
  // The next recorded frame: its dt and the actions to run before it; dt < 0 for the actions
  // that ended the recorded run before their frame stepped.
  float nextFrame(std::vector<ScriptAction>& actions);
  // The checkpoint recorded after the frame nextFrame() gave last, if any.
  const std::optional<Checkpoint>& lastCheck() const { return check_; }

 private:
  void put(const std::string& line);
  void writeFailed();
  std::FILE* out_ = nullptr;
  std::string outFile_;
  bool writeFailed_ = false;
  uint64_t checksum_ = 0;
  size_t framesWritten_ = 0;
  std::vector<std::string> pending_;
  Recording recording_;
  size_t next_ = 0;
  std::optional<Checkpoint> check_;
};

}  // namespace gp
