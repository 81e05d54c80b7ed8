/*
 * Runs the cockpit's moving parts: propellers, a speed dial and a direction arrow. The propellers
 * turn until the stored Failed value becomes nonzero, and clear that value when they start. The
 * speedometer turns motion into display figures in update(), and onGUI() draws the scale and
 * needle from them. The arrow walks through its targets in list order, moving on as gates are
 * passed, and rolls to show the bearing of the current one.
 */
#include "game/flight/instruments.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/settings/settings.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui.h"
#include "game/common/lerp.h"
#include "game/progress/keys.h"

namespace gp {

GP_REGISTER(RotateProperller) { c.field("speed", &RotateProperller::speed); }

GP_REGISTER(Rotate_propeller_new) {
  c.field("speed_Rot", &Rotate_propeller_new::speed_Rot);
  c.field("x", &Rotate_propeller_new::x);
  c.field("y", &Rotate_propeller_new::y);
  c.field("z", &Rotate_propeller_new::z);
}

GP_REGISTER(speedometer) {
  c.field("dialTex", &speedometer::dialTex);
  c.field("needleTex", &speedometer::needleTex);
  c.field("needleHeight", &speedometer::needleHeight);
  c.field("topSpeed", &speedometer::topSpeed);
  c.field("stopAngle", &speedometer::stopAngle);
  c.field("topSpeedAngle", &speedometer::topSpeedAngle);
  c.field("scaleTop", &speedometer::scaleTop);
  c.field("scaleStep", &speedometer::scaleStep);
  c.field("scaleUnit", &speedometer::scaleUnit);
  c.field("speedText", &speedometer::speedText).optional();
  c.field("spText", &speedometer::spText).optional();
  c.field("body", &speedometer::body);
  c.field("measureMotion", &speedometer::measureMotion);
  c.field("panel", &speedometer::panel);
}

GP_REGISTER(indictorDir) {
  c.field("targets", &indictorDir::targets);
  c.field("player_obj", &indictorDir::player_obj);
  c.field("passRadius", &indictorDir::passRadius);
}

// --- propellers

void RotateProperller::start() { Settings::SetInt(keys::Failed, 0); }

void RotateProperller::update() {
  if (Settings::GetInt(keys::Failed) != 0) return;
  // The angle is applied once per update without the frame time, so speed is an amount per frame
  // and not per second.
  transform().rotate(kForward, speed, Space::Self);
}

void Rotate_propeller_new::start() { Settings::SetInt(keys::Failed, 0); }

void Rotate_propeller_new::update() {
  if (Settings::GetInt(keys::Failed) != 0) return;
  // If several flags are set, x wins over y and y over z; with none set the propeller stays still.
  Vec3 axis = x ? kRight : y ? kUp : z ? kForward : Vec3(0);
  if (axis == Vec3(0)) return;
  transform().rotate(axis, speed_Rot, Space::Self);
}

// --- speedometer

void speedometer::start() {
  if (!spText && speedText) spText = speedText->get<Text>();
}

void speedometer::update() {
  GameObject& src = body ? *body : gameObject();
  double v = 0;
  if (measureMotion) {
    const Vec3 p = src.transform().position();
    const float dt = time().deltaTime;
    // The first update has no earlier position and a frame time of 0 cannot be divided by, so both
    // read as speed 0.
    if (havePos_ && dt > 0) v = double(glm::length(p - lastPos_)) / double(dt);
    lastPos_ = p;
    havePos_ = true;
  } else if (Rigidbody* rb = src.get<Rigidbody>()) {
    v = double(glm::length(rb->velocity()));
  }
  // The time scale is a factor, so the readout drops to 0 when time is stopped. With frame at
  // 0.02, a v of 50 gives kph 3.6, displayV 36 and speedMov 72.
  const double frame = kReferenceFrame * double(time().timeScale());
  mph = v * 2.237 * frame;
  kph = v * 3.6 * frame;
  displayV = float(kph * 10);
  if (spText) spText->setText(formatFixed(displayV, 3));
  speedMov = displayV * 2;
}

float speedometer::needleAngle() const {
  // The needle works on speedMov, which is twice the displayed figure: with topSpeed 200, a
  // speedMov of 50 lies a quarter of the way from stopAngle to topSpeedAngle.
  if (!(topSpeed > 0)) return stopAngle;
  return Lerp(stopAngle, topSpeedAngle, speedMov / topSpeed);
}

namespace {
const Color kNeedleTint(1.0f, 0.55f, 0.12f, 1.0f);  // amber: clear of the white marks
}  // namespace

float speedometer::scaleAngle(float value) const {
  if (!(scaleTop > 0)) return stopAngle;
  return Lerp(stopAngle, topSpeedAngle, value / scaleTop);
}

void speedometer::drawScale(const Rect& dial, Vec2 pivot) const {
  if (!(scaleTop > 0) || !(scaleStep > 0)) return;
  const Gui gui(*this);
  const float r = dial.w * 0.5f;
  const int font = std::max(10, int(std::lround(r * 0.2f)));
  const Color ink(1, 1, 1, 0.95f);
  // Marks stand at half steps and the even ones carry numbers. A scaleTop of 300 with a scaleStep
  // of 50 gives 12, so 13 marks counting zero. The small addition keeps the last mark when the
  // division comes out just under a whole number.
  const int marks = int(std::floor(scaleTop / scaleStep * 2 + 1e-3f));
  for (int k = 0; k <= marks; ++k) {
    const float value = float(k) * scaleStep * 0.5f;
    const bool major = k % 2 == 0;
    const float a = scaleAngle(value);
    // A mark at the rim: a thin bar pointing out from the pivot, turned as the needle would be.
    const float len = r * (major ? 0.2f : 0.11f), thick = std::max(1.5f, r * (major ? 0.05f : 0.03f));
    gui.rotateAroundPivot(a, pivot);
    gui.drawTexture(Rect{pivot.x + r * 0.86f - len, pivot.y - thick * 0.5f, len, thick}, "", ink);
    gui.resetMatrix();
    if (!major) continue;
    // Its number upright, inside the mark.
    const std::string n = std::to_string(int(std::lround(value / scaleUnit)));
    const float rad = glm::radians(a), at = r * 0.5f;
    // Screen y grows downwards, so adding the sine puts the number along the same direction as its
    // turned bar: at 90 degrees it sits straight below the pivot.
    const float cx = pivot.x + std::cos(rad) * at, cy = pivot.y + std::sin(rad) * at;
    const float w = 0.62f * float(font) * float(n.size());
    gui.label(Rect{cx - w * 0.5f, cy - float(font) * 0.6f, w + 2, float(font) * 1.3f}, n, ink, font);
  }
  if (scaleUnit != 1) {
    const std::string unit = "x" + std::to_string(int(std::lround(scaleUnit)));
    const float w = 0.6f * float(font) * float(unit.size());
    gui.label(Rect{pivot.x - w * 0.5f, pivot.y + r * 0.3f, w + 2, float(font) * 1.3f}, unit, Color(1, 1, 1, 0.7f),
              font);
  }
}

void speedometer::onGUI() {
  if (panel && !panel->activeInHierarchy()) return;
  const Input in(*this);
  const float W = float(in.screenWidth()), H = float(in.screenHeight());
  // The dial's place is (0.45 W, 0.75 H), 0.15 W across. On a screen wider than about 3:2 that
  // runs past the bottom edge, so there it shrinks to fit the bottom quarter about the same
  // centre line, and the needle with it.
  const float size = std::min(0.15f * W, 0.22f * H);
  // At 1920 by 1080 the size is 237.6 instead of 288, so x moves right by 25.2 to keep the centre
  // line, and the dial ends at 1047.6, above the bottom edge.
  const Rect dial{0.45f * W + (0.15f * W - size) * 0.5f, 0.75f * H, size, size};
  const Gui gui(*this);
  gui.drawTexture(dial, dialTex);
  const Vec2 pivot{dial.x + dial.w * 0.5f, dial.y + dial.w * 0.5f};
  // The scale goes first so that the needle lies over the marks.
  drawScale(dial, pivot);
  gui.rotateAroundPivot(needleAngle(), pivot);
  const int h = needleHeight;
  const float shrink = size / (0.15f * W);
  gui.drawTexture(Rect{pivot.x, pivot.y - float(h / 2) * shrink, 0.06f * W * shrink, float(h) * 0.5f * shrink},
                  needleTex, kNeedleTint);
  gui.resetMatrix();
}

// --- direction indicator

float indictorDir::bearing(const Vec3& from, const Vec3& forward, const Vec3& target) {
  const Vec3 d = target - from;
  if (d.x == 0 && d.z == 0) return 0;
  const float to = glm::degrees(std::atan2(d.x, d.z));
  const float heading = forward.x == 0 && forward.z == 0 ? 0 : glm::degrees(std::atan2(forward.x, forward.z));
  // Brings the difference into -180 to 180, so the arrow takes the shorter way round: a target at
  // 170 with a heading of -170 gives 340, which becomes -20, to the left.
  float b = std::fmod(to - heading, 360.0f);
  if (b > 180) b -= 360;
  if (b < -180) b += 360;
  return b;
}

bool indictorDir::passed(size_t i) const {
  const GameObject* t = targets[i];
  // A gate that is gone or switched off counts as passed, so the arrow does not wait for it.
  if (!t || !t->activeInHierarchy()) return true;
  return glm::distance(player, t->transform().position()) <= passRadius && sideOf(i) > 0;
}

float indictorDir::sideOf(size_t i) const {
  const GameObject* t = targets[i];
  return t ? glm::dot(player - t->transform().position(), t->transform().forward()) : 0;
}

void indictorDir::update() {
  if (!player_obj || targets.empty()) return;
  // Stored before anything else because passed() and sideOf() measure from it.
  player = player_obj->transform().position();
  current = std::clamp(current, 0, int(targets.size()) - 1);
  const int last = int(targets.size()) - 1;
  // A gate missed is passed too: the aircraft crossed its plane, going the route's way, however
  // far beside it; the arrow leads on to the next, and in the end to the zone.
  if (current < last && sideTarget_ == current && side_ <= 0 && sideOf(size_t(current)) > 0) ++current;
  // The search runs from the far end, so the furthest passed gate wins: if gate 2 is passed while
  // current is 0, the arrow goes to 3. The last target is left out, so the arrow stays on it.
  for (int i = last - 1; i >= current; --i)
    if (passed(size_t(i))) {
      current = i + 1;
      break;
    }
  // Kept for the crossing test in the next update, which needs a side of 0 or less followed by one
  // above 0, such as -4 and then 3. The index makes sure both values belong to the same gate.
  sideTarget_ = current;
  side_ = sideOf(size_t(current));
  const GameObject* t = targets[size_t(current)];
  if (!t || !t->activeInHierarchy()) return;
  const Vec3 forward = player_obj->transform().forward();
  angleVal = bearing(player, forward, t->transform().position());
  // The mesh's tip is its -y end: rolled by 180 - bearing in the plane square to the heading,
  // it points up for 0 and to the right for +90.
  const float heading = glm::degrees(std::atan2(forward.x, forward.z));
  transform().setEulerAngles(Vec3(0, heading, 180 - angleVal));
}

}  // namespace gp
