/*
 * Turns flight state into moving cockpit parts, frame by frame. Both propeller components clear
 * the stored failure flag when they start and read it again on each update, so a crash recorded
 * elsewhere stops them. The speedometer works in two stages: update measures a speed and scales it
 * into displayV for the text and speedMov for the needle, then onGUI draws the dial and turns the
 * needle by needleAngle. The direction indicator instead rotates its own object from the
 * aircraft's position and the targets' forward axes.
 */
#include "game/flight/instruments.h"

#include <algorithm>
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
  c.field("speedText", &speedometer::speedText).optional();
  c.field("spText", &speedometer::spText).optional();
  c.field("body", &speedometer::body);
  c.field("measureMotion", &speedometer::measureMotion);
  c.field("panel", &speedometer::panel);
}

GP_REGISTER(indictorDir) {
  c.field("targets", &indictorDir::targets);
  c.field("player_obj", &indictorDir::player_obj);
}

// Text longer than 63 characters is cut by the buffer. For example, 36 with 3 decimals gives
// "36.000".
std::string formatFixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// --- propellers

void RotateProperller::start() { Settings::SetInt(keys::Failed, 0); }

void RotateProperller::update() {
  if (Settings::GetInt(keys::Failed) != 0) return;
  transform().rotate(kForward, speed, Space::Self);
}

void Rotate_propeller_new::start() { Settings::SetInt(keys::Failed, 0); }

void Rotate_propeller_new::update() {
  if (Settings::GetInt(keys::Failed) != 0) return;
  // The first flag set wins, in the order x, y, z. With none set the axis is zero and the object
  // is left unturned.
  Vec3 axis = x ? kRight : y ? kUp : z ? kForward : Vec3(0);
  if (axis == Vec3(0)) return;
  transform().rotate(axis, speed_Rot, Space::Self);
}

// --- speedometer

void speedometer::start() {
  // A directly assigned text takes precedence over the one looked up on speedText.
  if (!spText && speedText) spText = speedText->get<Text>();
}

void speedometer::update() {
  GameObject& src = body ? *body : gameObject();
  double v = 0;
  if (measureMotion) {
    const Vec3 p = src.transform().position();
    const float dt = time().deltaTime;
    // The first update has no earlier position and reads 0. A frame time of 0 is skipped as well,
    // which avoids a division by zero.
    if (havePos_ && dt > 0) v = double(glm::length(p - lastPos_)) / double(dt);
    lastPos_ = p;
    havePos_ = true;
  } else if (Rigidbody* rb = src.get<Rigidbody>()) {
    v = double(glm::length(rb->velocity()));
  }
  // At time scale 1 this is 1/60. A speed of 60 units per second then gives kph 60 * 3.6 / 60 =
  // 3.6, displayV 36 and speedMov 72.
  const double frame = kReferenceFrame * double(time().timeScale());
  mph = v * 2.237 * frame;
  kph = v * 3.6 * frame;
  displayV = float(kph * 10);
  if (spText) spText->setText(formatFixed(displayV, 3));
  speedMov = displayV * 2;
}

float speedometer::needleAngle() const {
  // Written as a negated comparison so that NaN is caught along with zero and negative values.
  // Otherwise the angle is a straight blend: speedMov 72 with topSpeed 144 lands halfway between
  // the two angles.
  if (!(topSpeed > 0)) return stopAngle;
  return Lerp(stopAngle, topSpeedAngle, speedMov / topSpeed);
}

void speedometer::onGUI() {
  if (panel && !panel->activeInHierarchy()) return;
  const Input in(*this);
  const float W = float(in.screenWidth()), H = float(in.screenHeight());
  // The dial's place is (0.45 W, 0.75 H), 0.15 W across. On a screen wider than about 3:2 that
  // runs past the bottom edge, so there it shrinks to fit the bottom quarter about the same
  // centre line, and the needle with it.
  const float size = std::min(0.15f * W, 0.22f * H);
  // On a 1600 by 900 screen the width asks for 240 but the height allows 198, so x moves from 720
  // to 741 and the centre stays at 840.
  const Rect dial{0.45f * W + (0.15f * W - size) * 0.5f, 0.75f * H, size, size};
  const Gui gui(*this);
  gui.drawTexture(dial, dialTex);
  const Vec2 pivot{dial.x + dial.w * 0.5f, dial.y + dial.w * 0.5f};
  // The dial is already drawn, so the rotation affects just the needle; resetMatrix below ends it
  // before anything else is drawn.
  gui.rotateAroundPivot(needleAngle(), pivot);
  const int h = needleHeight;
  const float shrink = size / (0.15f * W);
  gui.drawTexture(Rect{pivot.x, pivot.y - float(h / 2) * shrink, 0.06f * W * shrink, float(h) * 0.5f * shrink},
                  needleTex);
  gui.resetMatrix();
}

// --- direction indicator

void indictorDir::update() {
  if (!player_obj) return;
  player = player_obj->transform().position();
  for (GameObject* t : targets) {
    if (!t) continue;
    angleVal = angleBetween(player, t->transform().forward());
    const Quat q = transform().rotation();
    transform().setEulerAngles(Vec3(q.x, q.y, angleVal - 90));
  }
}

}  // namespace gp
