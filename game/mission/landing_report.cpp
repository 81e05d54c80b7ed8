/*
 * Derives the aircraft's velocity from its positions in successive frames and turns the latest
 * touchdown into four texts. update samples on every frame and overwrites the stored figures if
 * the aircraft lifts off and comes down again. Once the mission is complete and not failed, it
 * calls show, which sets shown_ and so freezes the figures. Texts are written at most once, and
 * stay untouched if no touchdown was seen.
 */
#include "game/mission/landing_report.h"

#include <cmath>
#include <cstdio>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/mission/game_manager.h"

namespace gp {
namespace {
constexpr float kGroundHold = 2;  // an aircraft on its gear is held at this height
// Slack for float error, so a height such as 2.003 still counts as being on the hold.
constexpr float kEps = 0.005f;

std::string fixed(float v, int decimals, const char* unit) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f %s", decimals, double(v), unit);
  return buf;
}
void set(Text* t, const std::string& s) {
  if (t) t->setText(s);
}
}  // namespace

GP_REGISTER(Landing_Report) {
  c.field("aircraft", &Landing_Report::aircraft).optional();
  c.field("zone", &Landing_Report::zone);
  c.field("sinkText", &Landing_Report::sinkText);
  c.field("speedText", &Landing_Report::speedText);
  c.field("distanceText", &Landing_Report::distanceText);
  c.field("gradeText", &Landing_Report::gradeText);
}

// Distance is judged before sink, so a soft landing beyond half the zone's length is still "Long".
// With a length of 100 and a sink of 1.0, a distance of 30 gives "Perfect", 40 gives "Good" and 60
// gives "Long". Limits are inclusive on the better side.
const char* Landing_Report::grade(float sink, float distance, float zoneLength) {
  if (distance > zoneLength * 0.5f) return "Long";
  if (sink <= 1.5f) return distance <= zoneLength * 0.3f ? "Perfect" : "Good";
  if (sink <= 3) return "Good";
  if (sink <= 5) return "Firm";
  return "Hard";
}

void Landing_Report::update() {
  GameObject* plane = aircraft;
  if (!plane && Game_Manager::instance) plane = Game_Manager::instance->player;
  if (!plane) return;
  const Vec3 p = plane->transform().position();
  const float dt = time().deltaTime;
  if (havePrev_ && dt > 0 && !shown_) {
    // Coming down onto the ground hold: the motion of the last frame in the air counts.
    if (p.y <= kGroundHold + kEps && prev_.y > kGroundHold + kEps) {
      touchedDown = true;
      // velocity_ still holds the previous frame's value here, because it is refreshed only after
      // this block. Falling from 2.10 to 2.04 in 0.02 s gives 3 m/s; the next frame, stopped at
      // 2.00, would give only 2.
      sink = std::max(0.0f, -velocity_.y);
      groundSpeed = glm::length(Vec2(velocity_.x, velocity_.z));
      Vec3 centre = zone ? zone->transform().position() : p;
      if (BoxCollider* box = zone ? zone->get<BoxCollider>() : nullptr)
        centre += zone->transform().rotation() * (box->center * zone->transform().lossyScale());
      distance = glm::length(Vec2(p.x - centre.x, p.z - centre.z));
    }
    velocity_ = (p - prev_) / dt;
  }
  prev_ = p;
  havePrev_ = true;
  if (Game_Manager::isComplete && !Game_Manager::isFailed && !shown_) show();
}

void Landing_Report::show() {
  shown_ = true;
  if (!touchedDown) return;
  float length = 0;
  if (BoxCollider* box = zone ? zone->get<BoxCollider>() : nullptr) {
    // The absolute value keeps a mirrored, negatively scaled zone from yielding a negative length.
    Vec3 size = glm::abs(box->size * zone->transform().lossyScale());
    length = std::max(size.x, size.z);
  }
  set(sinkText, "Touchdown " + fixed(sink, 1, "m/s down"));
  set(speedText, "Ground speed " + fixed(groundSpeed, 1, "m/s"));
  set(distanceText, "From the zone's centre " + fixed(distance, 0, "m"));
  set(gradeText, std::string("Landing: ") + grade(sink, distance, length));
}

}  // namespace gp
