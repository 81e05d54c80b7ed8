#pragma once
// Animation components with named clips defined in data (assets/anims/NAME.json or inline).
//
// A clip: { "name": "open", "length": 0.5, "loop": false,
//           "curves": [ { "path": "Panel/Title", "property": "position",
//                         "keys": [[0, [0,0,0]], [0.5, [0,100,0]]] }, ... ],
//           "events": [ { "time": 0.5, "op": "onOpened" } ] }
// Properties: "position", "rotation" (Euler degrees), "scale" (local, vec3), "position.x" etc.
// (one axis), "color" (rgba of the Graphic on the object), "alpha", "active" (0/1, the object's
// own flag). Keys are linear. Time advances by deltaTime × speed in update; a clip that runs
// past either end stops there (or wraps when it loops). A negative speed plays backwards.
// Events call an operation by name on the animated object (sendMessage) when crossed.
// play() keeps a time set beforehand (speed −1, time = length, play runs a clip backwards from
// its end); a clip that is already at the end of its direction starts over. stop() rewinds.
// A clip that reaches its end stops there with the final key applied and its time kept.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"

namespace gp {

struct AnimCurve {
  std::string path;      // child path from the animated object; empty for the object itself
  std::string property;  // see above
  int kind = -1;         // the property parsed (set by fromJson and addClip)
  std::vector<float> times;
  std::vector<Vec4> values;
};

struct AnimClip {
  std::string name;
  float length = 0;
  bool loop = false;
  std::vector<AnimCurve> curves;
  struct Event {
    float time;
    std::string op;
    Arg arg;  // optional "arg" of the event (number, bool or string)
  };
  std::vector<Event> events;
  // Reads a clip; throws std::runtime_error with what is wrong.
  static AnimClip fromJson(const nlohmann::json& j);
  // The parsed form of a property name; -1 when it is not one of the above.
  static int propertyKind(const std::string& property);
};

struct AnimState {
  std::string name;
  float speed = 1;
  float time = 0;
  float length = 0;
  bool playing = false;
  float weight = 1;
};

class Animation : public Component {
  GP_COMPONENT(Animation, Component)
 public:
  std::vector<std::string> clipNames;  // scene field "clips": names in assets/anims/ or inline objects
  std::string defaultClip;             // scene field "clip"
  bool playAutomatically = false;

  // Plays `name` alone (stops the others). An unknown name logs and returns false.
  bool play(const std::string& name);
  bool play();  // the default clip
  void stop();
  void stop(const std::string& name);
  bool isPlaying() const;
  bool isPlaying(const std::string& name) const;
  // The clip's state (speed, time, length); nullptr for an unknown name.
  AnimState* state(const std::string& name);
  bool has(const std::string& name) const { return findClip(name) >= 0; }
  // Samples every playing clip at its time now (also done each frame).
  void sample();
  void addClip(AnimClip clip);
  // Every clip, loaded on first use (the scene checker reads their events).
  const std::vector<AnimClip>& clips() {
    load();
    return clips_;
  }

  void awake() override;
  void start() override;
  void update() override;

 private:
  int findClip(const std::string& name) const;
  void apply(const AnimClip& clip, float t);
  std::vector<AnimClip> clips_;
  std::vector<AnimState> states_;
  std::vector<nlohmann::json> inline_;
  bool loaded_ = false;
  void load();
  void playNamed(const std::string& name) { play(name); }
  void stopAll() { stop(); }
  void advance(size_t i, float dt);
  void fireEvents(const AnimClip& clip, float from, float to, bool includeFrom);
  // Per clip, per curve: the object it animates (resolved on first use).
  std::vector<std::vector<ObjectRef>> targets_;
  std::vector<bool> fresh_;  // playing and not yet advanced: an event at the start time fires
  std::vector<std::string> missingLogged_;
  friend void describeAnimation(ClassBuilder<Animation>&);
};

// State-machine style use: a state name is a clip; setTrigger/setBool pick clips by name.
class Animator : public Component {
  GP_COMPONENT(Animator, Component)
 public:
  bool enabledAnimator = true;
  // Plays the clip named `state` on this object's Animation.
  void play(const std::string& state);
  void setBool(const std::string& name, bool value);
  bool getBool(const std::string& name) const;
  void setTrigger(const std::string& name);  // plays the clip named after the trigger
  const std::string& currentState() const { return current_; }

 private:
  Animation* animation();
  std::string current_;
  std::vector<std::pair<std::string, bool>> bools_;
};

}  // namespace gp
