#pragma once
// View and projection matrices for the game's left-handed convention (x right, y up, z forward).
//
// GL's eye space is right-handed and looks down -z. The view matrix is
//   view = diag(1, 1, -1) * inverse(translate(position) * mat4(rotation))
// i.e. the camera's local frame is inverted as usual and then z is negated, so a point in front
// of the camera (local +z) lands at eye -z, and x and y keep their screen directions (x right,
// y up). The projection is glm's right-handed OpenGL perspective (clip z -1..1). The z flip also
// mirrors triangle winding: a face whose formula normal (b-a)x(c-a) points toward the camera
// appears clockwise on screen, so the renderer sets glFrontFace(GL_CW).
#include <glm/glm.hpp>

#include "engine/render/types.h"

namespace gp::render {

glm::mat4 viewMatrix(const Camera& cam);
glm::mat4 projectionMatrix(const Camera& cam, float aspect, float farClamp);

// Bounding sphere test against the six planes of a view-projection matrix.
bool sphereVisible(const glm::mat4& viewProj, const glm::vec3& center, float radius);

struct MeshBounds {
  glm::vec3 center{0.f};
  float radius = 0.f;
};
MeshBounds meshBounds(const MeshData& mesh);

// The culling both backends apply: within the draw distance and inside the view. `depth` gets
// the distance of the item's centre along the camera's forward axis (for sorting).
bool itemVisible(const DrawItem& item, const MeshBounds& bounds, const glm::vec3& camPos, const glm::vec3& forward,
                 const glm::mat4& viewProj, float drawDistance, float& depth);

}  // namespace gp::render
