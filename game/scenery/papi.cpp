/*
 * Colours a row of light units by the viewer's elevation angle. Each late update takes the main
 * camera's position, turns it into an elevation and a front-or-behind flag, and paints each unit
 * by comparing that angle with the unit's own threshold.
 */
#include "game/scenery/papi.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/render/components.h"

namespace gp {

GP_REGISTER(PAPI_lights) {
  c.field("lights", &PAPI_lights::lights);
  c.field("glidePath", &PAPI_lights::glidePath);
  c.field("spread", &PAPI_lights::spread);
  c.field("white", &PAPI_lights::white);
  c.field("red", &PAPI_lights::red);
  c.field("dark", &PAPI_lights::dark);
}

// Four units on a 3 degree path with a spread of 0.5: 3.75, 3.25, 2.75, 2.25.
float PAPI_lights::threshold(int index, int count, float glidePath, float spread) {
  return glidePath + spread * ((count - 1) / 2.0f - index);
}

int PAPI_lights::whiteUnits(float elevation, int count, float glidePath, float spread) {
  int n = 0;
  // The comparison is strict: at the default angles an elevation of 3 counts 2 units, and exactly
  // 2.75 counts only 1.
  for (int i = 0; i < count; ++i) n += elevation > threshold(i, count, glidePath, spread);
  return n;
}

float PAPI_lights::elevationOf(const Vec3& viewer, bool* inFront) const {
  const Vec3 at = transform().position();
  const Vec3 d = viewer - at;
  // Height is left out, so a viewer straight above gives a product of 0 and counts as behind.
  if (inFront) *inFront = glm::dot(Vec2(d.x, d.z), Vec2(transform().forward().x, transform().forward().z)) > 0;
  return glm::degrees(std::atan2(d.y, glm::length(Vec2(d.x, d.z))));
}

void PAPI_lights::showFor(const Vec3& viewer) {
  bool front = false;
  const float e = elevationOf(viewer, &front);
  const int count = int(lights.size());
  for (int i = 0; i < count; ++i) {
    // An empty slot is skipped but keeps its index, so the other units' angles do not shift.
    MeshRenderer* m = lights[i] ? lights[i]->get<MeshRenderer>() : nullptr;
    if (!m) continue;
    m->setColor(!front ? dark : e > threshold(i, count, glidePath, spread) ? white : red);
  }
}

void PAPI_lights::lateUpdate() {
  if (Camera* cam = Camera::main(world())) showFor(cam->transform().position());
}

}  // namespace gp
