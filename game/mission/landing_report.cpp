#include "game/mission/landing_report.h"

#include <cmath>
#include <cstdio>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/settings/settings.h"
#include "engine/ui/ui.h"
#include "game/flight/heli_controller.h"
#include "game/mission/game_manager.h"
#include "game/progress/keys.h"

namespace gp {
namespace {
constexpr float kGroundHold = 2;    // an aircraft on its gear is held at this height
constexpr float kContact = 0.1f;    // the gear on the ground: within this of the hold
constexpr float kAirborne = 0.3f;   // in the air: the wheels higher than this
constexpr float kReadoutPerSpeed = 600 / 1.35f;  // the SPEED readout per unit of speed

std::string fixed(float v, int decimals, const char* unit) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f %s", decimals, double(v), unit);
  return buf;
}
void set(Text* t, const std::string& s) {
  if (t) t->setText(s);
}
void lightStars(const std::vector<GameObject*>& stars, int lit) {
  for (size_t i = 0; i < stars.size(); ++i)
    if (stars[i]) stars[i]->setActive(int(i) < lit);
}
// The zone's box: its centre, and its long axis with its length and width (world units).
struct ZoneBox {
  Vec3 centre{0}, axis{0, 0, 1};
  float length = 0, width = 0;
};
ZoneBox zoneBox(GameObject* zone, const Vec3& fallback) {
  ZoneBox z;
  z.centre = zone ? zone->transform().position() : fallback;
  BoxCollider* box = zone ? zone->get<BoxCollider>() : nullptr;
  if (!box) return z;
  const Transform& t = zone->transform();
  z.centre += t.rotation() * (box->center * t.lossyScale());
  const Vec3 size = glm::abs(box->size * t.lossyScale());
  const bool alongZ = size.z >= size.x;
  z.axis = t.rotation() * (alongZ ? Vec3(0, 0, 1) : Vec3(1, 0, 0));
  z.axis.y = 0;
  z.axis = glm::length(z.axis) > 0 ? glm::normalize(z.axis) : Vec3(0, 0, 1);
  z.length = alongZ ? size.z : size.x;
  z.width = alongZ ? size.x : size.z;
  return z;
}
}  // namespace

GP_REGISTER(Landing_Report) {
  c.field("aircraft", &Landing_Report::aircraft).optional();
  c.field("zone", &Landing_Report::zone);
  c.field("sinkText", &Landing_Report::sinkText);
  c.field("speedText", &Landing_Report::speedText);
  c.field("distanceText", &Landing_Report::distanceText);
  c.field("gradeText", &Landing_Report::gradeText);
  c.field("stars", &Landing_Report::stars).optional();
}

GP_REGISTER(Landing_Best) {
  c.field("mission", &Landing_Best::mission);
  c.field("text", &Landing_Best::text);
  c.field("stars", &Landing_Best::stars);
  c.field("panel", &Landing_Best::panel).optional();
}

// ---- the grade ----------------------------------------------------------------------------

const char* LandingGrade::sinkWord(int rank) {
  static const char* const words[] = {"Hard", "Firm", "Good", "Perfect"};
  return words[rank < 0 ? 0 : rank > 3 ? 3 : rank];
}

std::string LandingGrade::text() const {
  std::string s = sinkWord(sinkRank);
  if (isShort) s += " - short";
  if (isLong) s += " - long";
  if (offCentre) s += " - off centre";
  return s;
}

LandingGrade Landing_Report::grade(float sink, float along, float across, float zoneLength, float zoneWidth) {
  LandingGrade g;
  g.isShort = along < -zoneLength * 0.5f;
  g.isLong = along > zoneLength * 0.5f;
  g.offCentre = std::fabs(across) > zoneWidth * 0.25f;
  const bool middle = std::fabs(along) <= zoneLength * 0.3f && std::fabs(across) <= zoneWidth * 0.125f;
  g.sinkRank = sink <= 1.5f ? (middle ? 3 : 2) : sink <= 3 ? 2 : sink <= 5 ? 1 : 0;
  const bool inZone = !g.isShort && !g.isLong && !g.offCentre;
  g.stars = inZone && g.sinkRank == 3 ? 3 : inZone && g.sinkRank == 2 ? 2 : 1;
  return g;
}

float Landing_Report::readoutOf(float metresPerSecond, int exspeed) {
  return metresPerSecond / (10.0f * float(exspeed > 0 ? exspeed : 1)) * kReadoutPerSpeed;
}

// ---- watching the aircraft ------------------------------------------------------------------

// After every update of the frame: the motion measured is this frame's, over this frame's time,
// whichever order the aircraft and the report update in (at an uneven frame rate the last
// frame's motion over this frame's time read 0.6-1.7 times the speed and sink).
void Landing_Report::lateUpdate() {
  GameObject* plane = aircraft;
  if (!plane && Game_Manager::instance(world())) plane = Game_Manager::instance(world())->player;
  if (!plane) return;
  const Vec3 p = plane->transform().position();
  const float dt = time().deltaTime;
  if (havePrev_ && dt > 0 && !shown_) {
    const float wheels = p.y - kGroundHold;
    if (wheels > kAirborne) airborne_ = true;
    if (airborne_ && wheels <= kContact) {  // the gear meets the ground: the last frame's motion counts
      airborne_ = false;
      touchdown(*plane, p);
    }
    velocity_ = (p - prev_) / dt;
  }
  prev_ = p;
  havePrev_ = true;
  if (Game_Manager::isComplete(world()) && !Game_Manager::isFailed(world()) && !shown_) show(plane);
}

void Landing_Report::touchdown(GameObject&, const Vec3& p) {
  touchedDown = true;
  sink = std::max(0.0f, -velocity_.y);
  const Vec2 ground(velocity_.x, velocity_.z);
  groundSpeed = glm::length(ground);
  const ZoneBox z = zoneBox(zone, p);
  // The landing direction: along the zone's axis the way the aircraft moved.
  Vec2 axis(z.axis.x, z.axis.z);
  if (glm::dot(axis, ground) < 0) axis = -axis;
  const Vec2 d(p.x - z.centre.x, p.z - z.centre.z);
  along = glm::dot(d, axis);
  across = axis.y * d.x - axis.x * d.y;  // right of the line, looking along the landing (x right, z ahead)
}

void Landing_Report::show(GameObject* plane) {
  shown_ = true;
  if (!touchedDown && plane) {  // never seen coming down: it stands on the zone now
    velocity_.y = 0;
    touchdown(*plane, plane->transform().position());
  }
  if (!touchedDown) return;
  const ZoneBox z = zoneBox(zone, prev_);
  const LandingGrade g = grade(sink, along, across, z.length, z.width);
  int exspeed = 1;
  if (plane)
    if (auto* heli = plane->get<HeliController>()) exspeed = heli->isPlane_Exspeed;
  char where[120];
  std::snprintf(where, sizeof where, "Touched down %.0f m %s the zone's centre, %.0f m %s of its line",
                double(std::fabs(along)), along < 0 ? "short of" : "past", double(std::fabs(across)),
                across < 0 ? "left" : "right");
  set(sinkText, "Sink " + fixed(sink, 1, "m/s"));
  set(speedText, "Speed " + std::to_string(int(std::lround(readoutOf(groundSpeed, exspeed)))));
  set(distanceText, where);
  set(gradeText, "Landing: " + g.text());
  lightStars(stars, g.stars);
  const int m = world().scenes().currentIndex() - 1;
  if (const std::string key = keys::bestLandingKey(m); !key.empty() && g.code() > Settings::GetInt(key)) {
    Settings::SetInt(key, g.code());
    Settings::Save();
  }
}

// ---- the best landing on a mission tile ---------------------------------------------------

void Landing_Best::refresh() {
  const std::string key = keys::bestLandingKey(mission);
  const int code = key.empty() ? 0 : Settings::GetInt(key);
  const int stars_ = code / 10, rank = code % 10;
  if (panel) panel->setActive(stars_ > 0);
  if (stars_ <= 0) return;
  if (text) text->setText(std::string("Best: ") + LandingGrade::sinkWord(rank));
  lightStars(stars, stars_);
}

}  // namespace gp
