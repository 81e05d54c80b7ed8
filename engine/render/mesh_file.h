#pragma once
// Generated meshes stored as text (written by tools/meshes/): named parts, each with a pivot (where
// the scene places it, in the owner's frame) and shells, each shell one solid or open surface
// with its own vertices (position, normal, rgb) and triangles.
//
//   glidepath-mesh 1
//   # comment
//   part NAME PX PY PZ
//   shell NAME closed|open VERTEX_COUNT TRIANGLE_COUNT
//   x y z nx ny nz r g b        (VERTEX_COUNT lines)
//   a b c                       (TRIANGLE_COUNT lines, indices into the shell's vertices)
//
// Triangles wind so that (b-a)x(c-a) points out of the front face.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/types.h"

namespace gp::render {

struct MeshShell {
  std::string name;
  bool closed = false;  // a solid: every edge shared by two triangles
  MeshData mesh;
};

struct MeshPart {
  std::string name;
  glm::vec3 pivot{0.f};
  std::vector<MeshShell> shells;
};

struct MeshFile {
  std::vector<MeshPart> parts;
  const MeshPart* part(std::string_view name) const;  // nullptr if absent
};

// Parses a mesh file's text; `source` names it in errors. On failure returns false and `error`
// says where ("source:line: ...") and what is wrong; `out` is then left empty.
bool parseMeshFile(std::string_view text, const std::string& source, MeshFile& out, std::string& error);
bool loadMeshFile(const std::string& path, MeshFile& out, std::string& error);

// All shells of a part as one mesh in the part's own frame, moved by `offset`.
MeshData partMesh(const MeshPart& part, const glm::vec3& offset = glm::vec3(0.f));

}  // namespace gp::render
