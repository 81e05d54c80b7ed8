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
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"

namespace gp {

struct AnimCurve {
  std::string path;      // child path from the animated object; empty for the object itself
  std::string property;  // see above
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
  };
  std::vector<Event> events;
  // Reads a clip; throws std::runtime_error with what is wrong.
  static AnimClip fromJson(const nlohmann::json& j);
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
  std::string current_;
  std::vector<std::pair<std::string, bool>> bools_;
};

}  // namespace gp
