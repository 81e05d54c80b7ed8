#pragma once
// The desktop's key and pad hints, written into the scene from the bindings file: each control a
// binding drives shows its keys in its "key_hint" text (the stick and the throttle theirs too),
// and the instructions' "keys_howto" line sums them up. On a touch screen these stay empty.
#include <map>
#include <string>

#include "app/desktop.h"

namespace gp {

struct KeyHints {
  // Control name → its hint ("Space  pad B"), from the bindings.
  static std::map<std::string, std::string> forControls(const Bindings& b);
  // One line for the instructions: "Keys: W/S throttle, arrows stick, Space brake, ...".
  static std::string summary(const Bindings& b);
  // Writes the hints into the scene, or empties them when `shown` is false (the instructions'
  // summary stays); returns one of the objects written (nullptr when the scene has no hint).
  static GameObject* apply(World& world, const Bindings& b, bool shown = true);
  // The player's choice, stored as "HideKeyHints".
  static bool shownByChoice();
  // The control an action drives: "press:BreakButton" → "BreakButton", "stick_up" → "joyStick",
  // "throttle_down" → "throtle_Slider", "back" → "onPauseClick"; "" for none.
  static std::string controlOf(const std::string& action);
};

}  // namespace gp
