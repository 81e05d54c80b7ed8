#pragma once
// The engine services a world's components reach: each is set up by the app (real backends) or
// by a test (headless backends). A missing service is a null pointer; the facades in each
// subsystem's header check for it and do nothing.
#include <string>

namespace gp {
namespace audio {
class AudioSystem;
}
class InputSystem;
class UiSystem;
class PhysicsSystem;
class AppServices;
class AdLayer;
class RenderSettings;
class GuiBackend;
class HostSettings;

class Services {
 public:
  audio::AudioSystem* audio = nullptr;
  InputSystem* input = nullptr;
  UiSystem* ui = nullptr;
  PhysicsSystem* physics = nullptr;
  AppServices* app = nullptr;
  AdLayer* ads = nullptr;
  RenderSettings* render = nullptr;
  GuiBackend* gui = nullptr;  // the immediate-mode GUI (Dear ImGui at the desk, a recorder headless)
  HostSettings* host = nullptr;  // the window and the controls the options screen changes
  // The render quality level 0..5 (QualitySettings); each world starts at the highest.
  int qualityLevel = 5;
};

}  // namespace gp
