#pragma once
// The host settings of a run (engine/services/host_settings.h): the window and the key and pad
// bindings, kept in window.json and bindings.json at the desk and in memory for a headless run
// or a replay. A file is written only when what it holds changes, and replaced, never written
// through a link.
#include <functional>
#include <string>
#include <vector>

#include "app/desktop.h"
#include "engine/services/host_settings.h"

namespace gp {

class PlayerSetup final : public HostSettings {
 public:
  explicit PlayerSetup(Bindings bindings = Bindings::defaults(), WindowPrefs window = {});

  // The files to keep them in ("" for none).
  void keepIn(std::string windowFile, std::string bindingsFile);
  // Applies a window the player chose (the desktop host); without it a choice is only kept.
  std::function<void(const WindowPrefs&)> applyWindow;
  // Which key and pad button names exist (SDL's at the desk); any name passes without them.
  std::function<bool(const std::string&)> keyKnown, buttonKnown;

  WindowPrefs window() const override { return window_; }
  void setWindow(const WindowPrefs& prefs) override;
  // The window as the player left it some other way (F11, dragging its edge): kept, not applied.
  void windowChanged(const WindowPrefs& prefs);
  std::vector<ControlBinding> controls() const override;
  bool bind(const std::string& action, const std::string& input) override;
  void listenFor(const std::string& action) override { listening_ = action; }
  std::string listening() const override { return listening_; }

  const Bindings& bindings() const { return bindings_; }
  // Writes window.json now unless it already holds the window (a first start writes it).
  void saveWindow();

  // The actions the options list, in their order.
  static const std::vector<std::string>& actions();

 private:
  void saveBindings();
  Bindings bindings_;
  WindowPrefs window_;
  std::string windowFile_, bindingsFile_, listening_;
};

}  // namespace gp
