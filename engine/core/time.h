#pragma once
// The clock the components read. Game time is real time times the time scale (0 while paused);
// one frame's real duration is clamped to maximumDeltaTime so a suspended app wakes gently.

namespace gp {

struct Time {
  float deltaTime = 0;            // this frame, game time (scaled)
  float unscaledDeltaTime = 0;    // this frame, real time (clamped)
  float smoothDeltaTime = 0;      // deltaTime eased over recent frames
  float fixedDeltaTime = 0.02f;   // physics step, game time
  float maximumDeltaTime = 1.0f / 3.0f;
  double time = 0;                // game time since start
  double unscaledTime = 0;        // real time since start (clamped frames)
  double timeSinceLevelLoad = 0;  // game time since the current scene loaded
  double fixedTime = 0;           // game time of the last physics step
  long long frameCount = 0;
  int targetFrameRate = 60;       // the desktop loop caps to this; -1 for no cap
  bool inFixedStep = false;       // deltaTime reads fixedDeltaTime while stepping physics

  float timeScale() const { return timeScale_; }
  float dt() const { return inFixedStep ? fixedDeltaTime : deltaTime; }

 private:
  friend class World;
  float timeScale_ = 1;
};

}  // namespace gp
