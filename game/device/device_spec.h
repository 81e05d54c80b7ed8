#pragma once
// Device_Spec picks the rendering quality level from the OS API level when its scene loads;
// FPS is the draggable frame-rate window; FPS_switch shows and hides it (F3 or a button).
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"

namespace gp {

// Device_Spec's class-wide field, one per world (World::state).
struct DeviceState {
  std::optional<int> qualityOverride;
};

class Device_Spec : public Component {
  GP_COMPONENT(Device_Spec, Component)
 public:
  // Set by the runner from --quality N: used instead of the API level's choice. Class-wide,
  // kept in the world.
  static std::optional<int>& qualityOverride(World& w) { return w.state<DeviceState>().qualityOverride; }
  int SDK_INT = 0;
  void awake() override;
  // The quality level for an API level (26+ → 5, 25 → 4, 24 → 3, 23 → 2, 20..22 → 1, else 0).
  static int qualityFor(int apiLevel);
  // The player's stored quality choice (options screen): "device" (the API level's level),
  // "auto" (that level, then stepped by frame time) or "0".."5"; anything else reads as device.
  static std::string storedChoice();
  // The level a choice starts at for an API level; nullopt when it needs an unknown one.
  static std::optional<int> levelFor(const std::string& choice, std::optional<int> apiLevel);
};

class FPS : public Component {
  GP_COMPONENT(FPS, Component)
 public:
  Rect startRect{10, 10, 75, 50};  // GUI pixels, top-left origin
  bool updateColor = true;
  bool allowDrag = true;
  float frequency = 0.5f;
  int nbDecimal = 1;
  float accum = 0;
  int frames = 0;
  Color color{1, 1, 1, 1};
  std::string sFPS;
  bool styleCreated = false;  // the label style: white, centred

  void start() override;
  void update() override;
  void onGUI() override;
  // Colour for a measured rate: green from 30, red above 10, yellow at 10 or less.
  static Color colorFor(float rate);

 private:
  Routine measure();
};

// Shows or hides the FPS object as the stored "ShowFPS" says (the options screen, and the key
// bound to "fps", F3 by default, set it); `toggle` flips it.
class FPS_switch : public Component {
  GP_COMPONENT(FPS_switch, Component)
 public:
  GameObject* fps = nullptr;
  bool showAtStart = false;
  void start() override;
  void update() override;
  void toggle();

 private:
  bool shownBy_ = false;  // what the stored choice last said
};

}  // namespace gp
