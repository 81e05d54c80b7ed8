#pragma once
// Options_Menu: the options screen over the menu's settings and the mission's pause panel. Two
// pages: GENERAL (music and effects volume, quality, the frame-rate counter, fullscreen, window
// size, vsync, frame cap, the key hints) and CONTROLS (the keys and pad buttons of every action, changed by
// pressing the new one). Game settings go to the stored settings ("MusicVolume",
// "EffectsVolume", "Quality", "ShowFPS", "HideKeyHints"); the window and the controls to the host
// (engine/services/host_settings.h), which keeps them in window.json and bindings.json.
// Every change comes from a control's binding, so it is a recorded player action.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/services/host_settings.h"
#include "engine/ui/ui.h"

namespace gp {

class Options_Menu : public Component {
  GP_COMPONENT(Options_Menu, Component)
 public:
  // Scene fields.
  GameObject* panel = nullptr;     // the whole screen, hidden until open
  GameObject* general = nullptr;   // the GENERAL page
  GameObject* controls = nullptr;  // the CONTROLS page
  Slider* music_volume = nullptr;
  Slider* effects_volume = nullptr;
  Text* music_text = nullptr;
  Text* effects_text = nullptr;
  Text* quality_text = nullptr;
  Text* fps_text = nullptr;
  Text* fullscreen_text = nullptr;
  Text* window_text = nullptr;
  Text* vsync_text = nullptr;
  Text* frame_cap_text = nullptr;
  Text* hints_text = nullptr;
  std::vector<std::string> control_actions;  // the action each of control_texts shows
  std::vector<Text*> control_texts;
  GameObject* listen_panel = nullptr;  // "Press the new key..." while one is awaited
  Text* listen_text = nullptr;

  void lateUpdate() override;

  // Buttons. Closing gives the focus back to the control that opened the screen.
  void open();
  void close();
  void showGeneral();
  void showControls();
  void setMusicVolume(float percent);
  void setEffectsVolume(float percent);
  void nextQuality();
  void toggleFps();
  void toggleHints();
  void toggleFullscreen();
  void nextWindowSize();
  void toggleVsync();
  void nextFrameCap();
  void rebind(const std::string& action);

  bool isOpen() const;
  // Whether a world's options screen is up (the menu and the mission leave the back key to it).
  static bool openIn(const World& world);

  // The player's choices as the screen writes them.
  static std::string qualityCaption(const std::string& choice, int level);
  static std::string actionCaption(const std::string& action);
  static std::string bindingCaption(const std::string& action, const std::vector<std::string>& keys,
                                    const std::vector<std::string>& buttons);
  // The window size after (w, h) in the offered list (round to the first).
  static std::pair<int, int> nextSize(int w, int h);
  // The quality choice after `choice`: device, auto, 0 .. 5, device.
  static std::string nextQualityChoice(const std::string& choice);

 private:
  void refresh();
  // Asks the host for the window as `change` leaves it (nothing without a host).
  void changeWindow(void (*change)(WindowPrefs&));
  ObjectRef opener_;  // the control focused when the screen opened
};

}  // namespace gp
