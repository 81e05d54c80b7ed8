// Animation clips from data, sampled onto transforms, UI colours and child active flags.
// Needs the core (objects, registry, assets, log) and the UI/render colour holders.
#include "engine/anim/animation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"

namespace gp {
namespace {

// Turns clip JSON into curves and timed events, and plays them on a GameObject and the children
// its curves name. Animation loads its clips once; play() picks one and poses it at once, then
// each update advances the time, writes the sampled values to the targets and last sends the
// events that were passed. Events run last because they may call back into the same component.
// Animator is a thin front that passes state and trigger names to the Animation beside it.
enum Kind {
  kPosition, kPositionX, kPositionY, kPositionZ,
  kRotation, kRotationX, kRotationY, kRotationZ,
  kScale, kScaleX, kScaleY, kScaleZ,
  kColor, kAlpha, kActive,
};

// Indexed by Kind, so both lists must keep the same order.
const char* const kKindNames[] = {
    "position", "position.x", "position.y", "position.z",
    "rotation", "rotation.x", "rotation.y", "rotation.z",
    "scale",    "scale.x",    "scale.y",    "scale.z",
    "color",    "alpha",      "active",
};

bool isVector(int k) { return k == kPosition || k == kRotation || k == kScale; }
// Relies on each transform group being a vector kind followed by its x, y and z: kRotationX is 5,
// and 5 % 4 - 1 = 0; kScaleZ is 11, which gives 2.
int axisOf(int k) { return (k - kPosition) % 4 - 1; }  // 0..2 for the single-axis kinds

[[noreturn]] void bad(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

// Every kind is stored as a Vec4 so that a curve has one value type. Single numbers are read back
// from x, and bad() throws on a value of the wrong shape.
Vec4 readValue(const nlohmann::json& v, int kind, const std::string& where) {
  if (kind == kActive) {
    if (v.is_boolean()) return Vec4(v.get<bool>() ? 1.f : 0.f);
    if (v.is_number()) return Vec4(v.get<float>());
    bad(where, "expected true/false or 0/1 for \"active\"");
  }
  if (isVector(kind) || kind == kColor) {
    size_t want = kind == kColor ? 4 : 3;
    if (!v.is_array() || !(v.size() == 3 || v.size() == want)) {
      bad(where, kind == kColor ? "expected [r, g, b] or [r, g, b, a]" : "expected [x, y, z]");
    }
    // The last component starts at 1, so a colour given as [r, g, b] is opaque.
    Vec4 out(0, 0, 0, 1);
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) bad(where, "expected numbers");
      out[int(i)] = v[i].get<float>();
    }
    return out;
  }
  // A one-element array such as [5] is accepted as the number 5.
  const nlohmann::json& n = v.is_array() && v.size() == 1 ? v[0] : v;
  if (!n.is_number()) bad(where, "expected a number");
  return Vec4(n.get<float>());
}

Arg argOf(const nlohmann::json& v, const std::string& where) {
  if (v.is_null()) return {};
  if (v.is_boolean()) return v.get<bool>();
  // Tested before is_number(), which is also true for integers; otherwise an integer argument
  // would arrive as a float.
  if (v.is_number_integer()) return v.get<int>();
  if (v.is_number()) return v.get<float>();
  if (v.is_string()) return v.get<std::string>();
  bad(where, "an event argument must be a number, true/false or a string");
}

// Linear between keys; "active" holds the last key at or before t.
Vec4 sampleCurve(const AnimCurve& c, float t) {
  const auto& ts = c.times;
  // These two exits also keep the search below inside the array: past them there is a key after t
  // and one at or before it.
  if (t <= ts.front()) return c.values.front();
  if (t >= ts.back()) return c.values.back();
  // Finds the first key later than t. Keys that share a time make a jump: with times 0, 1, 1, 2
  // and t = 1, hi is 3 and lo is 2, so the second key at 1 wins.
  size_t hi = size_t(std::upper_bound(ts.begin(), ts.end(), t) - ts.begin());
  size_t lo = hi - 1;
  if (c.kind == kActive) return c.values[lo];
  float span = ts[hi] - ts[lo];
  // Keys at 1 and 3 with t = 1.5 give f = 0.25, a quarter of the way to the later value.
  float f = span > 0 ? (t - ts[lo]) / span : 1.f;
  return c.values[lo] + (c.values[hi] - c.values[lo]) * f;
}

// The first holder found wins, in this order. Null means the object has no colour, and applyValue
// then drops the value.
Color* colorOf(GameObject& g) {
  if (auto* gr = g.get<Graphic>()) return &gr->color;
  if (auto* s = g.get<SpriteRenderer>()) return &s->color;
  if (auto* m = g.get<MeshRenderer>()) return &m->color;
  return nullptr;
}

// Single-axis kinds read the whole vector, change one component and write it back, so separate x
// and y curves can drive the same transform.
void applyValue(GameObject& g, int kind, const Vec4& v) {
  Transform& t = g.transform();
  switch (kind) {
    case kPosition: t.setLocalPosition(Vec3(v)); break;
    case kRotation: t.setLocalEulerAngles(Vec3(v)); break;
    case kScale: t.setLocalScale(Vec3(v)); break;
    case kPositionX: case kPositionY: case kPositionZ: {
      Vec3 p = t.localPosition();
      p[axisOf(kind)] = v.x;
      t.setLocalPosition(p);
      break;
    }
    case kRotationX: case kRotationY: case kRotationZ: {
      Vec3 e = t.localEulerAngles();
      e[axisOf(kind)] = v.x;
      t.setLocalEulerAngles(e);
      break;
    }
    case kScaleX: case kScaleY: case kScaleZ: {
      Vec3 s = t.localScale();
      s[axisOf(kind)] = v.x;
      t.setLocalScale(s);
      break;
    }
    case kColor:
      if (Color* c = colorOf(g)) *c = v;
      break;
    case kAlpha:
      if (Color* c = colorOf(g)) c->a = v.x;
      break;
    // The 0.5 threshold turns the stored number back into a flag.
    case kActive: g.setActive(v.x >= 0.5f); break;
    default: break;
  }
}

}  // namespace

// The match is exact, including case; -1 marks an unknown property, which both fromJson and
// addClip refuse.
int AnimClip::propertyKind(const std::string& property) {
  for (int k = 0; k <= kActive; ++k)
    if (property == kKindNames[k]) return k;
  return -1;
}

// Checks the whole clip and throws at the first error, with a message that names the place, such
// as clip "x".curves[0].keys[2]. Absent curves or events count as empty lists.
AnimClip AnimClip::fromJson(const nlohmann::json& j) {
  if (!j.is_object()) bad("clip", "expected an object with \"name\", \"length\" and \"curves\"");
  AnimClip clip;
  if (j.contains("name")) {
    if (!j["name"].is_string()) bad("name", "expected a string");
    clip.name = j["name"].get<std::string>();
  }
  std::string self = clip.name.empty() ? std::string("clip") : "clip \"" + clip.name + "\"";
  if (j.contains("loop")) {
    if (!j["loop"].is_boolean()) bad(self + ".loop", "expected true or false");
    clip.loop = j["loop"].get<bool>();
  }
  float lastKey = 0;
  const auto& curves = j.contains("curves") ? j["curves"] : nlohmann::json::array();
  if (!curves.is_array()) bad(self + ".curves", "expected an array");
  for (size_t ci = 0; ci < curves.size(); ++ci) {
    std::string where = self + ".curves[" + std::to_string(ci) + "]";
    const auto& cj = curves[ci];
    if (!cj.is_object()) bad(where, "expected an object with \"property\" and \"keys\"");
    AnimCurve c;
    if (cj.contains("path")) {
      if (!cj["path"].is_string()) bad(where + ".path", "expected a string");
      c.path = cj["path"].get<std::string>();
    }
    if (!cj.contains("property") || !cj["property"].is_string()) bad(where + ".property", "expected a string");
    c.property = cj["property"].get<std::string>();
    c.kind = propertyKind(c.property);
    if (c.kind < 0) {
      bad(where + ".property", "\"" + c.property +
                                   "\" is not one of position, rotation, scale (or .x/.y/.z), color, alpha, active");
    }
    if (!cj.contains("keys") || !cj["keys"].is_array() || cj["keys"].empty()) {
      bad(where + ".keys", "expected a non-empty array of [time, value]");
    }
    const auto& keys = cj["keys"];
    for (size_t ki = 0; ki < keys.size(); ++ki) {
      std::string kw = where + ".keys[" + std::to_string(ki) + "]";
      const auto& k = keys[ki];
      if (!k.is_array() || k.size() != 2 || !k[0].is_number()) bad(kw, "expected [time, value]");
      float t = k[0].get<float>();
      if (!std::isfinite(t) || t < 0) bad(kw, "the time must be 0 or more");
      // Equal times are allowed, for jumps, but the binary search in sampleCurve needs sorted
      // keys. Events may come in any order, since addClip sorts them.
      if (!c.times.empty() && t < c.times.back()) bad(kw, "key times must not decrease");
      c.times.push_back(t);
      c.values.push_back(readValue(k[1], c.kind, kw));
    }
    lastKey = std::max(lastKey, c.times.back());
    clip.curves.push_back(std::move(c));
  }
  const auto& events = j.contains("events") ? j["events"] : nlohmann::json::array();
  if (!events.is_array()) bad(self + ".events", "expected an array");
  for (size_t ei = 0; ei < events.size(); ++ei) {
    std::string where = self + ".events[" + std::to_string(ei) + "]";
    const auto& e = events[ei];
    if (!e.is_object() || !e.contains("time") || !e["time"].is_number()) bad(where, "expected {\"time\": t, \"op\": name}");
    if (!e.contains("op") || !e["op"].is_string() || e["op"].get<std::string>().empty()) {
      bad(where + ".op", "expected the name of an operation");
    }
    float t = e["time"].get<float>();
    if (!std::isfinite(t) || t < 0) bad(where + ".time", "the time must be 0 or more");
    // A missing "arg" becomes null here, which argOf turns into a default Arg.
    clip.events.push_back({t, e["op"].get<std::string>(), argOf(e.value("arg", nlohmann::json()), where + ".arg")});
    lastKey = std::max(lastKey, t);
  }
  if (j.contains("length")) {
    // A given length may be shorter than the last key or event. Playback then ends or wraps there,
    // and events beyond it do not fire.
    if (!j["length"].is_number() || !(j["length"].get<float>() >= 0)) bad(self + ".length", "expected a number, 0 or more");
    clip.length = j["length"].get<float>();
  } else {
    // Without a length the clip runs to its latest key or event: keys up to 1.5 and an event at 2
    // give 2.
    clip.length = lastKey;
  }
  return clip;
}

// --- Animation -------------------------------------------------------------------------------

GP_REGISTER(Animation) {
  c.field("clips", [](Animation& a, const nlohmann::json& v, LoadContext&) {
    if (!v.is_array()) fieldError("expected an array of clip names or clip objects");
    a.clipNames.clear();
    a.inline_.clear();
    for (size_t i = 0; i < v.size(); ++i) {
      if (v[i].is_string()) {
        a.clipNames.push_back(v[i].get<std::string>());
      } else if (v[i].is_object()) {
        try {
          AnimClip::fromJson(v[i]);  // refuse a bad clip with the scene's place
        } catch (const std::exception& e) {
          fieldError("[" + std::to_string(i) + "]: " + e.what());
        }
        // Keeps the JSON rather than the parsed clip; load() parses it again when the component
        // first needs its clips.
        a.inline_.push_back(v[i]);
      } else {
        fieldError("[" + std::to_string(i) + "]: expected a clip name or a clip object");
      }
    }
  });
  c.field("clip", &Animation::defaultClip);
  c.field("playAutomatically", &Animation::playAutomatically);
  c.op("play", &Animation::playNamed);
  c.op("stop", &Animation::stopAll);
}

void Animation::load() {
  if (loaded_) return;
  // Set before the work, so a clip that fails is logged once and not tried again on later calls.
  loaded_ = true;
  for (const auto& j : inline_) {
    try {
      addClip(AnimClip::fromJson(j));
    } catch (const std::exception& e) {
      logLine("Animation on \"" + gameObject().name() + "\": " + e.what());
    }
  }
  for (const auto& name : clipNames) {
    // Inline clips were added first, so one of the same name takes precedence and the file is not
    // read.
    if (findClip(name) >= 0) continue;
    try {
      AnimClip clip = AnimClip::fromJson(loadJsonAsset("anims/" + name + ".json"));
      clip.name = name;  // the file name is the clip's name
      addClip(std::move(clip));
    } catch (const std::exception& e) {
      logLine("Animation on \"" + gameObject().name() + "\": clip \"" + name + "\" not loaded: " + e.what());
    }
  }
}

// Takes ownership of the clip, which may also come from code, so kinds are worked out again from
// the property names. One bad curve rejects the whole clip, since sampling relies on at least one
// key and as many values as times.
void Animation::addClip(AnimClip clip) {
  for (auto& c : clip.curves) {
    c.kind = AnimClip::propertyKind(c.property);
    if (c.kind < 0 || c.times.empty() || c.times.size() != c.values.size()) {
      logLine("Animation on \"" + gameObject().name() + "\": clip \"" + clip.name + "\" has a bad curve for \"" +
              c.property + "\"; not added");
      return;
    }
  }
  // Stable, so events at the same time keep their listed order.
  std::stable_sort(clip.events.begin(), clip.events.end(),
                   [](const AnimClip::Event& a, const AnimClip::Event& b) { return a.time < b.time; });
  AnimState st;
  st.name = clip.name;
  st.length = clip.length;
  std::vector<ObjectRef> refs(clip.curves.size());
  int at = findClip(clip.name);
  // The index stays the same, but the state starts over: stopped, at time 0, with its targets to
  // be looked up again.
  if (at >= 0) {  // replaces a clip of the same name
    clips_[at] = std::move(clip);
    states_[at] = st;
    targets_[at] = std::move(refs);
    fresh_[at] = false;
    return;
  }
  // These four vectors run in parallel; an index from findClip must be valid in all of them.
  clips_.push_back(std::move(clip));
  states_.push_back(st);
  targets_.push_back(std::move(refs));
  fresh_.push_back(false);
}

int Animation::findClip(const std::string& name) const {
  for (size_t i = 0; i < clips_.size(); ++i)
    if (clips_[i].name == name) return int(i);
  return -1;
}

bool Animation::play(const std::string& name) {
  load();
  int i = findClip(name);
  if (i < 0) {
    logLine("Animation on \"" + gameObject().name() + "\" has no clip \"" + name + "\"");
    return false;
  }
  // Starting one clip stops and rewinds the others.
  for (size_t j = 0; j < states_.size(); ++j) {
    if (int(j) == i) continue;
    states_[j].playing = false;
    states_[j].time = 0;
  }
  AnimState& st = states_[i];
  st.length = clips_[i].length;
  // A clip stopped part-way through its time range carries on from there; only a finished one
  // starts over. With length 2, time 0.5 stays, while time 2 goes back to 0, or for a negative
  // speed time 0 goes to 2.
  if (st.speed >= 0 && st.time >= st.length && !clips_[i].loop) st.time = 0;
  if (st.speed < 0 && st.time <= 0) st.time = st.length;
  st.time = std::clamp(st.time, 0.f, st.length);
  st.playing = true;
  // Makes the next advance include events exactly at the starting time, which its open lower bound
  // would otherwise miss.
  fresh_[i] = true;
  apply(clips_[i], st.time);
  return true;
}

bool Animation::play() {
  load();
  if (defaultClip.empty()) {
    if (clips_.empty()) {
      logLine("Animation on \"" + gameObject().name() + "\" has no clips to play");
      return false;
    }
    return play(clips_.front().name);
  }
  return play(defaultClip);
}

// Rewinds the clocks only; the targets keep the last pose applied.
void Animation::stop() {
  for (auto& s : states_) {
    s.playing = false;
    s.time = 0;
  }
}

void Animation::stop(const std::string& name) {
  load();
  int i = findClip(name);
  if (i < 0) return;
  states_[i].playing = false;
  states_[i].time = 0;
}

bool Animation::isPlaying() const {
  for (auto& s : states_)
    if (s.playing) return true;
  return false;
}

bool Animation::isPlaying(const std::string& name) const {
  int i = findClip(name);
  return i >= 0 && states_[i].playing;
}

// The pointer goes into states_, so adding a new clip can invalidate it. Null for an unknown name.
AnimState* Animation::state(const std::string& name) {
  load();
  int i = findClip(name);
  return i < 0 ? nullptr : &states_[i];
}

// Writes the current pose of the playing clips without moving time or firing events.
void Animation::sample() {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].playing) apply(clips_[i], states_[i].time);
}

void Animation::awake() { load(); }

void Animation::start() {
  if (playAutomatically) play();
}

void Animation::update() {
  load();
  float dt = time().deltaTime;
  // The size is read again on each pass because events may add clips. A clip started by an event
  // at a higher index still advances in this same frame.
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].playing) advance(i, dt);
}

void Animation::advance(size_t i, float dt) {
  // Copies: events may play, stop or add clips.
  const float len = clips_[i].length;
  const float speed = states_[i].speed;
  // A looping clip of length 0 is treated as a one-shot, which keeps the zero length out of the
  // wrapping and fmod below.
  const bool loop = clips_[i].loop && len > 0;
  bool fresh = fresh_[i];
  // Cleared before any event runs, so a play() called from an event can set it again.
  fresh_[i] = false;
  float from = std::clamp(states_[i].time, 0.f, len);
  float to = from + dt * speed;

  struct Span { float from, to; bool includeFrom; };
  std::vector<Span> spans;
  bool ended = false;
  if (loop) {
    // Wrap; a very fast clip fires each event at most a few times per frame.
    for (int wraps = 0; (to >= len || to < 0) && wraps < 4; ++wraps) {
      if (speed >= 0) {
        // With length 1, a move from 0.9 to 1.2 becomes the spans 0.9 to 1 and 0 to 0.2.
        spans.push_back({from, len, fresh});
        from = 0;
        to -= len;
      } else {
        spans.push_back({from, 0, fresh});
        from = len;
        to += len;
      }
      // Each new lap includes its starting point, so an event at time 0 fires on every lap walked
      // here.
      fresh = true;
    }
    // Folds what is left after four wraps: length 1 and a move from 0 to 7.5 leaves 3.5, which
    // becomes 0.5. The laps skipped this way fire no events.
    to = std::fmod(to, len);
    if (to < 0) to += len;
  } else if (speed >= 0 && to >= len) {
    to = len;
    ended = true;
  } else if (speed < 0 && to <= 0) {
    to = 0;
    ended = true;
  }
  spans.push_back({from, to, fresh});

  // Time, pose and the playing flag are settled before the events, so an operation sees the
  // finished frame and a clip it restarts stays playing.
  states_[i].time = to;
  apply(clips_[i], to);
  if (ended) states_[i].playing = false;
  for (const Span& s : spans) {
    if (i >= clips_.size()) break;
    fireEvents(clips_[i], s.from, s.to, s.includeFrom);
  }
}

// The start is excluded and the end included, so an event on a frame boundary fires once: one at
// 0.5 fires in 0.4 to 0.5, not in 0.5 to 0.6. Backward spans walk the list in reverse.
void Animation::fireEvents(const AnimClip& clip, float from, float to, bool includeFrom) {
  if (clip.events.empty()) return;
  // Gather first: an operation may change this component's clips.
  std::vector<AnimClip::Event> due;
  if (to >= from) {
    for (const auto& e : clip.events)
      if ((e.time > from || (includeFrom && e.time == from)) && e.time <= to) due.push_back(e);
  } else {
    for (auto it = clip.events.rbegin(); it != clip.events.rend(); ++it)
      if ((it->time < from || (includeFrom && it->time == from)) && it->time >= to) due.push_back(*it);
  }
  GameObject& g = gameObject();
  for (const auto& e : due) {
    // An earlier operation may have destroyed the object.
    if (g.destroyed()) return;
    g.sendMessage(e.op, e.arg);
  }
}

void Animation::apply(const AnimClip& clip, float t) {
  // The index comes from the address, so the clip must be an element of clips_, not a copy.
  int ci = int(&clip - clips_.data());
  if (ci < 0 || ci >= int(clips_.size())) return;
  auto& refs = targets_[ci];
  for (size_t k = 0; k < clip.curves.size(); ++k) {
    const AnimCurve& c = clip.curves[k];
    GameObject* g = refs[k].get();
    // Targets are looked up on first use and then kept. A missing one is logged once per clip and
    // path but searched for on every apply, so a child that appears later is picked up.
    if (!g) {
      g = c.path.empty() ? &gameObject() : gameObject().find(c.path);
      if (!g) {
        std::string key = clip.name + "|" + c.path;
        if (std::find(missingLogged_.begin(), missingLogged_.end(), key) == missingLogged_.end()) {
          missingLogged_.push_back(key);
          logLine("Animation on \"" + gameObject().name() + "\": clip \"" + clip.name + "\" animates \"" + c.path +
                  "\", which is not there");
        }
        continue;
      }
      refs[k] = ObjectRef(g);
    }
    applyValue(*g, c.kind, sampleCurve(c, t));
  }
}

// --- Animator --------------------------------------------------------------------------------

GP_REGISTER(Animator) {
  c.field("enabledAnimator", &Animator::enabledAnimator);
  c.op("play", &Animator::play);
  c.op("setTrigger", &Animator::setTrigger);
}

Animation* Animator::animation() {
  Animation* a = get<Animation>();
  if (!a) logLine("Animator on \"" + gameObject().name() + "\" has no Animation beside it");
  return a;
}

void Animator::play(const std::string& state) {
  if (!enabledAnimator || !enabled()) return;
  Animation* a = animation();
  // current_ changes only if the clip really started, so a failed play keeps the previous name.
  if (a && a->play(state)) current_ = state;
}

void Animator::setBool(const std::string& name, bool value) {
  for (auto& [n, v] : bools_) {
    if (n == name) {
      v = value;
      return;
    }
  }
  // A linear list with one entry per name; setting a bool starts no clip, and a name never set
  // reads as false.
  bools_.emplace_back(name, value);
}

bool Animator::getBool(const std::string& name) const {
  for (const auto& [n, v] : bools_)
    if (n == name) return v;
  return false;
}

// A trigger's name is used directly as the clip name.
void Animator::setTrigger(const std::string& name) { play(name); }

}  // namespace gp
