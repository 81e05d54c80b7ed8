#pragma once
// Checks of what a player sees and presses, for `glidepath check` and the tests: no shown
// control lies under a visible ad banner or rectangle, no key or pad binding presses a control
// that no scene has, and on a phone's screen every control is a fingertip wide and apart. Full-screen ads are left out: they take the whole screen on purpose
// and close before play goes on.
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/desktop.h"
#include "engine/ui/ui.h"

namespace gp {

class AdLayer;
namespace render {
class Font;
}

// The window shapes the layout checks use: 4:3, 16:9 and 21:9.
inline constexpr std::pair<int, int> kCheckSizes[] = {{800, 600}, {1280, 720}, {2520, 1080}};

struct CoveredControl {
  std::string control;  // path of the control's object
  std::string ad;       // "primary banner", "primary rectangle", ...
  Rect controlRect, adRect;
  std::string describe() const;
};

// The shown, usable controls (buttons, toggles, sliders, scroll views, the joystick knob) and
// where they are on the screen.
std::vector<std::pair<GameObject*, Rect>> shownControls(const World& world);

// Shown, usable controls (buttons, toggles, sliders, scroll views, the joystick knob) that a
// visible banner or rectangle of `ads` overlaps, at the screen size both are set to.
std::vector<CoveredControl> controlsUnderAds(World& world, const AdLayer& ads);

// Runs `look` with the world's screen and the ad layer set to each check size in turn (the
// size they had is put back afterwards).
void atEveryCheckSize(World& world, AdLayer& ads, const std::function<void(int w, int h)>& look);

// Takes a loaded scene through the panels a player opens (the menu's store, mission selection,
// settings with its options screen and quit dialog; a mission's flight controls, pause panel
// and options screen), waiting `wait(seconds)`
// between steps and calling `look(state)` in each.
void tourPanels(World& world, int buildIndex, const std::function<void(double seconds)>& wait,
                const std::function<void(const std::string& state)>& look);

// Ends the mission of a loaded mission scene as a landing would and waits for the complete
// panel, then calls `look("complete panel")`.
void tourCompletePanel(World& world, const std::function<void(double seconds)>& wait,
                       const std::function<void(const std::string& state)>& look);

// Every control of the scene by object name, shown or not.
std::set<std::string> controlNames(const World& world);

// Bindings that press a control none of `names` is, as "Space: press:brake".
std::vector<std::string> unknownBoundControls(const Bindings& b, const std::set<std::string>& names);

// A phone's screen for the touch checks: 2400x1080 at 400 dots per inch, where a fingertip's
// 7 mm is 110 pixels.
inline constexpr std::pair<int, int> kPhoneSize{2400, 1080};
inline constexpr float kPhoneDpi = 400;
inline constexpr float kFingerMm = 7;

// Shown controls a finger cannot press well at the world's screen size and `dpi`: one narrower or
// lower than `kFingerMm`, or two whose touch areas overlap (a control inside another, as the
// buttons of a scroll view are, is not an overlap). One line each.
std::vector<std::string> touchFaults(const World& world, float dpi);

// The window shapes the key hints are checked at: 4:3, 16:10, 16:9 and 21:9.
inline constexpr std::pair<int, int> kHintSizes[] = {{800, 600}, {1280, 800}, {1280, 720}, {2520, 1080}};

// Where a shown key hint's text is drawn (the text named "key_hint" beside a control, as the
// desktop writes it), measured with `font` (nullptr: 0.6 of the size a letter).
struct DrawnHint {
  GameObject* hint = nullptr;
  Rect rect;
  float size = 0;  // the letters' size in pixels
};
std::vector<DrawnHint> shownHints(const World& world, const render::Font* font);

// Shown key hints a player cannot read clear of the controls, at the world's screen size: one
// over a shown control other than its own, over another hint, or past an edge of the screen.
// One line each.
std::vector<std::string> hintFaults(const World& world, const render::Font* font);

// Shown texts, other than the key hints (hintFaults judges those), whose letters come within an
// eighth of their size of a shown control they are no part of (a caption inside its button is),
// at the world's screen size: a line of a panel running under its button. One line each.
std::vector<std::string> textFaults(const World& world, const render::Font* font);

class CheckReport;
// What `glidepath check` adds: every scene run through its panels (tourPanels) on a fresh store
// with ads on, each shown control under a banner or rectangle at every check size reported, and
// then every binding, of the defaults and of `bindingsFile` when it exists, that presses a
// control no scene has (when the scenes have any control at all). The key hints of those bindings
// (the file's when it loads) are written into each scene and checked at every hint size, with
// every text over a control (textFaults), a mission's complete panel included.
void runLayoutChecks(CheckReport& report, const std::string& bindingsFile);

}  // namespace gp
