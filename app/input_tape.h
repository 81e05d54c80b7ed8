#pragma once
// --record FILE / --replay FILE: every input action a run feeds (script lines, the autopilot's
// controls), frame by frame with the frame's dt, written as text and read back for an exact
// replay. dt is stored as a hexadecimal float, so the replayed clock is the recorded one to the bit.
//   glidepath-recording 1
//   f 0x1.111112p-6        one frame's dt; the actions below it ran before that frame
//   a slider throtle_Slider 1
#include <cstdio>
#include <string>
#include <vector>

#include "app/script.h"

namespace gp {

class InputTape {
 public:
  ~InputTape();
  // Recording.
  bool openForWrite(const std::string& file, std::string& error);
  void action(const ScriptAction& a);  // before the frame it belongs to
  void frame(float dt);                // after the frame's actions
  // Replay.
  bool load(const std::string& file, std::string& error);
  bool done() const { return next_ >= frames_.size(); }
  // The next recorded frame: its dt and the actions to run before it; dt < 0 for the actions
  // that ended the recorded run before their frame stepped.
  float nextFrame(std::vector<ScriptAction>& actions);

 private:
  struct Frame {
    float dt = 0;
    std::vector<ScriptAction> actions;
  };
  std::FILE* out_ = nullptr;
  std::vector<std::string> pending_;
  std::vector<Frame> frames_;
  size_t next_ = 0;
};

}  // namespace gp
