/*
 * Picks the render quality at startup and runs an optional frame rate readout. For quality, a
 * world override wins over a level stored in the options, which wins over one derived from the API
 * level. For the readout, update() gathers samples, the measure() routine turns them into text and
 * colour at each interval, and onGUI() draws the latest result. FPS_switch keeps the readout's
 * visibility in step with the stored setting.
 */
#include "game/device/device_spec.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/components.h"
#include "engine/services/app_services.h"
#include "engine/settings/settings.h"
#include "engine/ui/gui.h"
#include "game/common/format.h"
#include "game/progress/keys.h"

namespace gp {


GP_REGISTER(Device_Spec) {
}

GP_REGISTER(FPS) {
  c.field("startRect", &FPS::startRect);
  c.field("updateColor", &FPS::updateColor);
  c.field("allowDrag", &FPS::allowDrag);
  c.field("frequency", &FPS::frequency);
  c.field("nbDecimal", &FPS::nbDecimal);
}

GP_REGISTER(FPS_switch) {
  c.field("fps", &FPS_switch::fps);
  c.field("showAtStart", &FPS_switch::showAtStart);
  c.op("toggle", &FPS_switch::toggle);
}

// --- Device_Spec

int Device_Spec::qualityFor(int api) {
  // Thresholds run from high to low and the first match wins, so API 22 fails the exact tests and
  // gets 1.
  if (api >= 26) return 5;
  if (api == 25) return 4;
  if (api == 24) return 3;
  if (api == 23) return 2;
  if (api >= 20) return 1;
  return 0;
}

std::string Device_Spec::storedChoice() {
  std::string c = Settings::GetString(keys::Quality);
  // An empty or damaged setting falls through to "device", so callers see only "auto", "device" or
  // one digit from 0 to 5.
  if (c == "auto" || (c.size() == 1 && c[0] >= '0' && c[0] <= '5')) return c;
  return "device";
}

std::optional<int> Device_Spec::levelFor(const std::string& choice, std::optional<int> api) {
  if (choice.size() == 1 && choice[0] >= '0' && choice[0] <= '5') return choice[0] - '0';
  if (api) return qualityFor(*api);
  return std::nullopt;
}

void Device_Spec::awake() {
  std::optional<int> api;
  guarded(this, "apiLevel", [&] { api = appServices(*this).apiLevel(); });
  if (api) SDK_INT = *api;
  std::optional<int> level = qualityOverride(world());
  if (!level) level = levelFor(storedChoice(), api);
  if (!level) {
    logLine("Device_Spec: the API level could not be read; quality level left at " +
            std::to_string(QualitySettings::level(world())));
    return;
  }
  // The project may define fewer levels than the choices offer: with four levels, a choice of 5
  // becomes 3.
  const int q = std::clamp(*level, 0, QualitySettings::count() - 1);
  QualitySettings::setLevel(world(), q);
  const std::string choice = storedChoice();
  logLine("Quality level " + std::to_string(q) +
          (qualityOverride(world()) || choice.size() != 1 ? " for API level " + (api ? std::to_string(*api) : std::string("unknown"))
                                                 : std::string(" as chosen in the options")));
}

// --- FPS

Color FPS::colorFor(float rate) {
  if (rate >= 30) return Color(0, 1, 0, 1);
  if (rate > 10) return Color(1, 0, 0, 1);
  return Color(1, 0.92f, 0.016f, 1);
}

void FPS::start() { startRoutine(measure(), "measure"); }

void FPS::update() {
  // At time scale 0 the frame has no game time: it adds nothing (no division by zero).
  const float dt = time().deltaTime;
  // Dividing the scale by the scaled frame time gives the real rate: at scale 0.5, a 0.02 s frame
  // has dt 0.01 and adds 50.
  if (dt > 0) accum += time().timeScale() / dt;
  ++frames;
}

Routine FPS::measure() {
  accum = 0;
  // Starting at 1 makes the first pass show 0, as no samples exist yet.
  frames = 1;
  for (;;) {
    const float rate = accum / float(frames > 0 ? frames : 1);
    sFPS = formatFixed(rate, std::clamp(nbDecimal, 0, 10));
    color = colorFor(rate);
    accum = 0;
    frames = 0;
    // Real time, so the counter keeps measuring (and shows 0) while the game is paused.
    co_await WaitRealtime(frequency > 0 ? frequency : 0.5f);
  }
}

void FPS::onGUI() {
  styleCreated = true;
  const Gui gui(*this);
  gui.setColor(updateColor ? color : Color(1));
  const Rect r = gui.window(0, startRect, "", [this, &gui] {
    gui.label(Rect{0, 0, startRect.w, startRect.h}, sFPS + " FPS", Color(1));
  });
  if (allowDrag) startRect = r;
  // Restores white so the tint does not carry over to whatever is drawn next.
  gui.setColor(Color(1));
}

// --- FPS_switch

void FPS_switch::start() {
  shownBy_ = Settings::GetInt(keys::ShowFPS) == 1;
  if (fps) fps->setActive(showAtStart || shownBy_);
}

void FPS_switch::update() {
  // The stored choice, whoever made it (the options screen, the bound key, a script).
  const bool want = Settings::GetInt(keys::ShowFPS) == 1;
  // Compares with the last stored choice seen, not with the object's active state. A readout shown
  // by showAtStart alone therefore stays on until the setting changes.
  if (fps && want != shownBy_) {
    shownBy_ = want;
    fps->setActive(want);
  }
}

void FPS_switch::toggle() {
  if (!fps) return;
  const bool on = !fps->activeSelf();
  Settings::SetInt(keys::ShowFPS, on ? 1 : 0);
  // Recorded here so the next update() sees no change and does not apply the setting again.
  shownBy_ = on;
  fps->setActive(on);
}

}  // namespace gp
