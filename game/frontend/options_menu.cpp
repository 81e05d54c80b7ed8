// The options screen: stored game settings, the host's window and controls.
#include "game/frontend/options_menu.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/components.h"
#include "engine/services/app_services.h"
#include "engine/services/host_settings.h"
#include "engine/settings/settings.h"
#include "game/device/device_spec.h"
#include "game/frontend/audio_settings.h"
#include "game/frontend/play_sound.h"
#include "game/progress/keys.h"

namespace gp {

// Binds the options screen's widgets and buttons by name and turns presses into changes of a
// stored setting or of the host's window and key bindings. The handlers write the new value first
// and then call refresh(), which reads everything back from Settings and the host, so the captions
// show what was kept rather than what was asked for. While the screen is open, lateUpdate()
// handles the back key and refreshes again. Settings::Save() waits for close(), and without a host
// the window and key buttons change nothing.
GP_REGISTER(Options_Menu) {
  c.field("panel", &Options_Menu::panel);
  c.field("general", &Options_Menu::general);
  c.field("controls", &Options_Menu::controls);
  c.field("music_volume", &Options_Menu::music_volume);
  c.field("effects_volume", &Options_Menu::effects_volume);
  c.field("music_text", &Options_Menu::music_text);
  c.field("effects_text", &Options_Menu::effects_text);
  c.field("quality_text", &Options_Menu::quality_text);
  c.field("fps_text", &Options_Menu::fps_text);
  c.field("fullscreen_text", &Options_Menu::fullscreen_text);
  c.field("window_text", &Options_Menu::window_text);
  c.field("vsync_text", &Options_Menu::vsync_text);
  c.field("frame_cap_text", &Options_Menu::frame_cap_text);
  c.field("hints_text", &Options_Menu::hints_text);
  c.field("control_actions", &Options_Menu::control_actions);
  c.field("control_texts", &Options_Menu::control_texts);
  c.field("listen_panel", &Options_Menu::listen_panel);
  c.field("listen_text", &Options_Menu::listen_text);
  c.op("open", &Options_Menu::open);
  c.op("close", &Options_Menu::close);
  c.op("showGeneral", &Options_Menu::showGeneral);
  c.op("showControls", &Options_Menu::showControls);
  c.op("setMusicVolume", &Options_Menu::setMusicVolume);
  c.op("setEffectsVolume", &Options_Menu::setEffectsVolume);
  c.op("nextQuality", &Options_Menu::nextQuality);
  c.op("toggleFps", &Options_Menu::toggleFps);
  c.op("toggleHints", &Options_Menu::toggleHints);
  c.op("toggleFullscreen", &Options_Menu::toggleFullscreen);
  c.op("nextWindowSize", &Options_Menu::nextWindowSize);
  c.op("toggleVsync", &Options_Menu::toggleVsync);
  c.op("nextFrameCap", &Options_Menu::nextFrameCap);
  c.op("rebind", &Options_Menu::rebind);
}

namespace {
// Sorted by area, smallest first: nextSize() takes the first entry that ranks above the current
// size, so a new entry must go in its place by area.
constexpr std::pair<int, int> kWindowSizes[] = {{800, 600},   {1024, 768},  {1280, 720}, {1366, 768},
                                                 {1600, 900},  {1920, 1080}, {2560, 1080}};
// 0 means no cap and is shown as NONE.
constexpr int kCaps[] = {30, 60, 120, 0};

// Leaves an object alone when it is already in the wanted state, because refresh() runs every
// frame while the screen is open. An unset scene field is skipped.
void showIf(GameObject* g, bool on) {
  if (g && g->activeSelf() != on) g->setActive(on);
}
// Game settings are traced like any text; what the device shows (window, keys) is not, so a
// replay elsewhere writes the same trace.
void showText(Text* t, const std::string& s) {
  if (t && t->text() != s) t->setText(s);
}
void showDeviceText(Text* t, const std::string& s) {
  if (t && t->text() != s) t->setDeviceText(s);
}
std::string onOff(bool on) { return on ? "ON" : "OFF"; }
std::string upper(std::string s) {
  // The cast matters: toupper is undefined for a negative char.
  for (char& c : s) c = char(std::toupper((unsigned char)c));
  return s;
}
}  // namespace

// Asks for the state in the hierarchy, so a panel under a hidden parent counts as closed even if
// its own flag is on.
bool Options_Menu::isOpen() const { return panel && panel->activeInHierarchy(); }

bool Options_Menu::openIn(const World& world) {
  const Options_Menu* m = world.findComponent<Options_Menu>();
  return m && m->isOpen();
}

void Options_Menu::open() {
  PlaySound::click(world());
  // A tap or a key pressed it: either way it holds the focus now.
  UiSystem* ui = world().services().ui;
  Selectable* from = ui ? ui->focused(world()) : nullptr;
  // Stays null when nothing has the focus, and close() then leaves the focus as it is.
  opener_ = from ? &from->gameObject() : nullptr;
  showIf(panel, true);
  showGeneral();
}

void Options_Menu::close() {
  // Ends a pending wait for a key first, so that a key pressed after the screen is gone does not
  // become a binding.
  if (HostSettings* host = hostSettings(*this)) host->listenFor("");
  PlaySound::click(world());
  showIf(panel, false);
  // The handlers only set values; this one save covers all the changes of the visit.
  Settings::Save();
  if (UiSystem* ui = world().services().ui; ui && opener_)
    if (Selectable* from = opener_->get<Selectable>()) ui->setFocus(from);
  opener_ = nullptr;
}

void Options_Menu::showGeneral() {
  showIf(general, true);
  showIf(controls, false);
  refresh();
}

void Options_Menu::showControls() {
  showIf(general, false);
  showIf(controls, true);
  refresh();
}

// After every update: the menu and the mission see the screen still open in the frame of the
// back key, and leave it alone.
void Options_Menu::lateUpdate() {
  if (!isOpen()) return;
  HostSettings* host = hostSettings(*this);
  if (Input(*this).backKeyDown()) {
    // Back while a key is awaited gives up the wait; otherwise it closes the screen.
    if (host && !host->listening().empty())
      host->listenFor("");
    else
      close();
  }
  // Asked again because close() may just have hidden the panel.
  if (isOpen()) refresh();  // F11, a resize and a new binding show at once
}

void Options_Menu::setMusicVolume(float percent) {
  // Rounds before clamping: 49.6 is stored as 50, 104 as 100 and -3 as 0. The setting has to be
  // written before applyVolumes(), which is not given the new value.
  Settings::SetInt(keys::MusicVolume, std::clamp(int(std::lround(percent)), 0, 100));
  MyAudioSettings::applyVolumes(*this);
  refresh();
}

void Options_Menu::setEffectsVolume(float percent) {
  Settings::SetInt(keys::EffectsVolume, std::clamp(int(std::lround(percent)), 0, 100));
  MyAudioSettings::applyVolumes(*this);
  PlaySound::click(world());  // how loud the effects are now
  refresh();
}

// A single digit below 5 steps up by one, so "4" gives "5". "5" itself and any text not known here
// end at "device", which brings an odd stored value back into the cycle.
std::string Options_Menu::nextQualityChoice(const std::string& choice) {
  if (choice == "device") return "auto";
  if (choice == "auto") return "0";
  if (choice.size() == 1 && choice[0] >= '0' && choice[0] < '5') return std::string(1, char(choice[0] + 1));
  return "device";
}

void Options_Menu::nextQuality() {
  PlaySound::click(world());
  const std::string choice = nextQualityChoice(Device_Spec::storedChoice());
  // The choice is stored even when an override holds the running level, so the caption can name
  // the new choice while the level in use stays. If levelFor() gives no level, the current one is
  // kept too.
  Settings::SetString(keys::Quality, choice);
  if (!Device_Spec::qualityOverride(world()))  // --quality holds for the whole run
    if (auto level = Device_Spec::levelFor(choice, appServices(*this).apiLevel()))
      QualitySettings::setLevel(world(), *level);
  refresh();
}

void Options_Menu::toggleFps() {
  PlaySound::click(world());
  Settings::SetInt(keys::ShowFPS, Settings::GetInt(keys::ShowFPS) == 1 ? 0 : 1);
  refresh();
}

void Options_Menu::toggleHints() {
  PlaySound::click(world());
  // The stored flag is the reverse of the caption: 1 hides the hints, so refresh() shows ON for
  // any value but 1.
  Settings::SetInt(keys::HideKeyHints, Settings::GetInt(keys::HideKeyHints) == 1 ? 0 : 1);
  refresh();
}

// Works on a copy of the host's whole WindowPrefs, so the fields that `change` does not touch go
// back as they were. `change` is a plain function pointer, so a lambda passed here cannot capture
// anything.
void Options_Menu::changeWindow(void (*change)(WindowPrefs&)) {
  PlaySound::click(world());
  if (HostSettings* host = hostSettings(*this)) {
    WindowPrefs w = host->window();
    change(w);
    host->setWindow(w);
  }
  refresh();
}

void Options_Menu::toggleFullscreen() {
  changeWindow([](WindowPrefs& w) { w.fullscreen = !w.fullscreen; });
}

// Compares areas, and widths when the areas are equal, so a size that is not in the list works
// too: 1000 x 700 is 700000 pixels, and the first larger entry is 1024 x 768 with 786432. From
// 2560 x 1080 nothing is larger, and the loop falls through to 800 x 600.
std::pair<int, int> Options_Menu::nextSize(int w, int h) {
  for (auto [sw, sh] : kWindowSizes)
    if (long(sw) * sh > long(w) * h || (long(sw) * sh == long(w) * h && sw > w)) return {sw, sh};
  return kWindowSizes[0];
}

void Options_Menu::nextWindowSize() {
  // nextSize() returns its pair by value before either field is assigned, so the height is never
  // worked out from an already changed width.
  changeWindow([](WindowPrefs& w) { std::tie(w.width, w.height) = nextSize(w.width, w.height); });
}

void Options_Menu::toggleVsync() {
  changeWindow([](WindowPrefs& w) { w.vsync = !w.vsync; });
}

void Options_Menu::nextFrameCap() {
  changeWindow([](WindowPrefs& w) {
    const int* at = std::find(std::begin(kCaps), std::end(kCaps), w.frameCap);
    // A cap outside the list, such as 144, starts over at 30, as does 0, the last entry; 60 gives
    // 120. The test for "not found" must come first, since at + 1 would then point past the end of
    // the array.
    w.frameCap = at == std::end(kCaps) || at + 1 == std::end(kCaps) ? kCaps[0] : at[1];
  });
}

// Only starts the wait. The host takes the key, and the refresh in lateUpdate() shows the new
// binding in a later frame.
void Options_Menu::rebind(const std::string& action) {
  PlaySound::click(world());
  if (HostSettings* host = hostSettings(*this)) host->listenFor(action);
  refresh();
}

// For "device" and "auto" the level in use is added, as in "QUALITY: AUTO (3)"; a fixed choice is
// already the level, so `level` is ignored.
std::string Options_Menu::qualityCaption(const std::string& choice, int level) {
  if (choice == "device") return "QUALITY: DEVICE (" + std::to_string(level) + ")";
  if (choice == "auto") return "QUALITY: AUTO (" + std::to_string(level) + ")";
  return "QUALITY: " + choice;
}

std::string Options_Menu::actionCaption(const std::string& action) {
  static const std::pair<const char*, const char*> kNames[] = {
      {"stick_up", "STICK UP"},          {"stick_down", "STICK DOWN"},
      {"stick_left", "STICK LEFT"},      {"stick_right", "STICK RIGHT"},
      {"throttle_up", "THROTTLE UP"},    {"throttle_down", "THROTTLE DOWN"},
      {"press:boostButton", "BOOST"},    {"press:btnHoldPress", "HOLD"},
      {"press:BreakButton", "BRAKE"},    {"press:landing_DownGear", "GEAR"},
      {"press:switch_camera", "CAMERA"}, {"back", "BACK / PAUSE"},
      {"fullscreen", "FULLSCREEN"},      {"screenshot", "SCREENSHOT"},
      {"fps", "FPS COUNTER"},           {"hints", "KEY HINTS"}};
  for (auto [a, name] : kNames)
    if (action == a) return name;
  // An action without a name in the table still gets a readable caption: "press:flaps" loses its
  // prefix and becomes "FLAPS". The rfind from position 0 tests for the prefix only.
  return upper(action.rfind("press:", 0) == 0 ? action.substr(6) : action);
}

// Keys come first and pad buttons after them: "back" with keys Esc and P and button b gives "BACK
// / PAUSE: Esc, P / pad B". With the button alone it is "BACK / PAUSE: pad B", and with neither
// "BACK / PAUSE: -".
std::string Options_Menu::bindingCaption(const std::string& action, const std::vector<std::string>& keys,
                                         const std::vector<std::string>& buttons) {
  std::string s = actionCaption(action) + ":";
  if (keys.empty() && buttons.empty()) return s + " -";
  for (size_t i = 0; i < keys.size(); ++i) s += (i ? ", " : " ") + keys[i];
  if (!buttons.empty()) {
    s += keys.empty() ? " pad" : " / pad";
    for (size_t i = 0; i < buttons.size(); ++i) s += (i ? ", " : " ") + upper(buttons[i]);
  }
  return s;
}

// Reads the settings and the host and writes only to the widgets, which is why it can run after
// each handler and in every open frame.
void Options_Menu::refresh() {
  const int music = MyAudioSettings::musicVolume(), effects = MyAudioSettings::effectsVolume();
  // The slider is moved when it differs from the stored whole percent, so one dragged to 49.6
  // settles on 50.
  if (music_volume && music_volume->value() != float(music)) music_volume->setValue(float(music), false);
  if (effects_volume && effects_volume->value() != float(effects)) effects_volume->setValue(float(effects), false);
  showText(music_text, "MUSIC " + std::to_string(music) + " %");
  showText(effects_text, "EFFECTS " + std::to_string(effects) + " %");
  showText(quality_text, qualityCaption(Device_Spec::storedChoice(), QualitySettings::level(world())));
  showText(fps_text, "FPS COUNTER: " + onOff(Settings::GetInt(keys::ShowFPS) == 1));
  showText(hints_text, "KEY HINTS: " + onOff(Settings::GetInt(keys::HideKeyHints) != 1));
  HostSettings* host = hostSettings(*this);
  // Without a host the captions show the default WindowPrefs, marked "(none here)".
  const WindowPrefs w = host ? host->window() : WindowPrefs{};
  const std::string none = host ? "" : " (none here)";
  showDeviceText(fullscreen_text, "FULLSCREEN: " + onOff(w.fullscreen) + none);
  showDeviceText(window_text, "WINDOW: " + std::to_string(w.width) + " x " + std::to_string(w.height) + none);
  showDeviceText(vsync_text, "VSYNC: " + onOff(w.vsync) + none);
  showDeviceText(frame_cap_text, "FRAME CAP: " + (w.frameCap > 0 ? std::to_string(w.frameCap) : std::string("NONE")) + none);
  const std::vector<ControlBinding> bound = host ? host->controls() : std::vector<ControlBinding>{};
  // Texts and actions are paired by index. Stopping at the shorter list keeps scene lists of
  // unequal length within bounds.
  for (size_t i = 0; i < control_texts.size() && i < control_actions.size(); ++i) {
    const std::string& action = control_actions[i];
    auto it = std::find_if(bound.begin(), bound.end(), [&](const ControlBinding& b) { return b.action == action; });
    showDeviceText(control_texts[i], it == bound.end() ? actionCaption(action) + ": -"
                                                     : bindingCaption(action, it->keys, it->buttons));
  }
  const std::string waiting = host ? host->listening() : "";
  // The prompt follows the host's own state, not a flag kept here, so it disappears once the host
  // stops listening for whatever reason.
  showIf(listen_panel, !waiting.empty());
  if (!waiting.empty())
    showDeviceText(listen_text, "Press the new key or pad button for " + actionCaption(waiting) + " (Esc: keep it)");
}

}  // namespace gp
