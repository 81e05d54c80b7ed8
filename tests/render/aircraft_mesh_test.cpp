// The aircraft mesh files: what the reader refuses, every generated aircraft closed and facing
// outward, modest and standing on its wheels, the gear legs the mission scenes fold, and the
// showroom's aircraft whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "engine/anim/animation.h"
#include "engine/core/resources.h"
#include "engine/render/components.h"
#include "engine/render/mesh_file.h"
#include "engine/render/meshgen.h"
#include "engine/render/scene_renderer.h"
#include "game/flight/heli_controller.h"
#include "game/mission/game_manager.h"
#include "game/store/store_manager.h"
#include "tests/support/fixture.h"
#include "game/progress/mission_table.h"

namespace gp::test {
namespace {

using render::MeshData;
using render::MeshFile;
using render::MeshPart;

// The smallest solid in the file format: a version line, a part with its pivot, a shell with its
// counts of vertices and triangles, then a position, normal and colour per vertex and three
// indices per triangle. The first normal has length 2, so reading has to scale it.
const char* const kTetra =
    "glidepath-mesh 1\n"
    "# a tetrahedron\n"
    "part body 1 2 3\n"
    "shell tip closed 4 4\n"
    "0 0 0  0 0 -2  1 0 0\n"
    "1 0 0  0 0 -1  0 1 0\n"
    "0 1 0  0 0 -1  0 0 1\n"
    "0 0 1  1 1 1   0.5 0.5 0.5\n"
    "0 2 1\n0 1 3\n0 3 2\n1 2 3\n";

TEST(MeshFile, ReadsPartsShellsPivotsAndUnitNormals) {
  MeshFile mf;
  std::string error;
  ASSERT_TRUE(render::parseMeshFile(kTetra, "tetra.mesh", mf, error)) << error;
  const MeshPart* p = mf.part("body");
  ASSERT_NE(p, nullptr);
  // A part the file lacks is answered with null, which is how the tests below tell a jet from a
  // propeller aircraft.
  EXPECT_EQ(mf.part("gear"), nullptr);
  EXPECT_EQ(p->pivot, glm::vec3(1, 2, 3));
  ASSERT_EQ(p->shells.size(), 1u);
  EXPECT_TRUE(p->shells[0].closed);
  const MeshData& m = p->shells[0].mesh;
  EXPECT_EQ(render::validateMesh(m), "");
  EXPECT_NEAR(glm::length(m.normals[0]), 1.f, 1e-6f) << "normals are made unit length";
  // The file holds three colour numbers; the fourth, alpha, is filled in as 1.
  EXPECT_EQ(m.colors[1], glm::vec4(0, 1, 0, 1));
  // The offset is added to each position, so vertex 3 at (0, 0, 1) moves by the pivot (1, 2, 3) to
  // (1, 2, 4). The triangles stay as they are.
  MeshData moved = render::partMesh(*p, p->pivot);
  EXPECT_EQ(moved.positions[3], glm::vec3(1, 2, 4));
  EXPECT_EQ(moved.indices, m.indices);
}

TEST(MeshFile, RefusesBadInputNamingTheLineAndTheFault) {
  const std::string head = "glidepath-mesh 1\npart body 0 0 0\n";
  const std::string v = "0 0 0 0 1 0 1 1 1\n";
  struct Case {
    std::string text, where, what;
  } cases[] = {
      {"", "x.mesh:0", "not a glidepath mesh file"},
      {"OBJ 1\n", "x.mesh:1", "not a glidepath mesh file"},
      {"glidepath-mesh 2\n", "x.mesh:1", "version 2 is not supported"},
      {"glidepath-mesh 1\n", "x.mesh:1", "no parts"},
      {"glidepath-mesh 1\nshell s closed 3 1\n", "x.mesh:2", "shell before any part"},
      {head, "x.mesh:2", "part \"body\" has no shells"},
      {head + "part body 1 1 1\n", "x.mesh:3", "appears twice"},
      {"glidepath-mesh 1\npart body 0 0\n", "x.mesh:2", "expected \"part NAME PX PY PZ\""},
      {head + "vertex 0 0 0\n", "x.mesh:3", "unknown line \"vertex\""},
      {head + "shell s solid 3 1\n", "x.mesh:3", "closed|open"},
      {head + "shell s closed 99999999999999999999999 1\n", "x.mesh:3", "closed|open"},
      {head + "shell s closed 2 1\n", "x.mesh:3", "needs 3 to"},
      {head + "shell s closed 3 1\n" + v + v, "x.mesh:5", "ends after 2 of its 3 vertices"},
      {head + "shell s closed 3 1\n" + v + v + "0 0 nan 0 1 0 1 1 1\n", "x.mesh:6", "nine finite numbers"},
      {head + "shell s closed 3 1\n" + v + v + "0 0 0 0 1 0 1 1\n", "x.mesh:6", "nine finite numbers"},
      {head + "shell s closed 3 1\n" + v + v + "0 0 0 0 0 0 1 1 1\n", "x.mesh:6", "normal has no length"},
      {head + "shell s closed 3 1\n" + v + v + "0 0 0 0 1 0 1 1.5 1\n", "x.mesh:6", "colour outside 0..1"},
      {head + "shell s closed 3 1\n" + v + v + v + "0 1 3\n", "x.mesh:7", "out of range"},
      {head + "shell s closed 3 1\n" + v + v + v + "0 1 -2\n", "x.mesh:7", "three vertex indices"},
      {head + "shell s closed 3 2\n" + v + v + v + "0 1 2\n", "x.mesh:7", "ends after 1 of its 2 triangles"},
  };
  for (const Case& c : cases) {
    MeshFile mf;
    std::string error;
    EXPECT_FALSE(render::parseMeshFile(c.text, "x.mesh", mf, error)) << c.text;
    // rfind with position 0 can match only at the start, so this asks that the error begins with
    // the place, as in "x.mesh:3: ".
    EXPECT_EQ(error.rfind(c.where + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.what), std::string::npos) << error;
    EXPECT_TRUE(mf.parts.empty()) << "nothing half-read is kept";
  }
  MeshFile mf;
  std::string error;
  // A file that cannot be opened has no line to name, so the error holds the path alone.
  EXPECT_FALSE(render::loadMeshFile("/nonexistent/a.mesh", mf, error));
  EXPECT_EQ(error, "/nonexistent/a.mesh: cannot be read");
}

// Reads one generated aircraft from the asset directory. It uses EXPECT because ASSERT cannot be
// used in a function that returns a value; after a failure the result has no parts, so callers
// check for the part they need before using it.
MeshFile aircraftFile(int n) {
  MeshFile mf;
  std::string path = assetPath("meshes/aircraft_" + std::to_string(n) + ".mesh"), error;
  EXPECT_FALSE(path.empty()) << "aircraft " << n << ": no generated mesh in " << assetDir();
  if (!path.empty()) {
    EXPECT_TRUE(render::loadMeshFile(path, mf, error)) << error;
  }
  return mf;
}

// Every directed edge of a closed shell appears once and its reverse once (corners welded by
// position), and the enclosed volume is positive: watertight and facing outward.
std::string solidFault(const render::MeshShell& s) {
  using Key = std::tuple<float, float, float>;
  // Gives each distinct position a number. Vertices that share a corner but differ in normal or
  // colour get the same one, without which each hard edge would look open. Positions are compared
  // exactly, so corners a rounding apart do not weld.
  std::map<Key, int> weld;
  // emplace leaves an entry that is already there alone and returns it, so a known corner keeps
  // its number and a new one gets the next.
  auto id = [&](const glm::vec3& p) { return weld.emplace(Key{p.x, p.y, p.z}, int(weld.size())).first->second; };
  std::map<std::pair<int, int>, int> edges;
  const MeshData& m = s.mesh;
  double volume = 0;
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    // Signed volume of the tetrahedron from the origin to this triangle; over a closed shell the
    // sum is the enclosed volume, positive when the triangles wind outward. In kTetra the three
    // triangles at the origin add 0 and the fourth 1/6.
    volume += glm::dot(a, glm::cross(b, c)) / 6.0;
    int ia = id(a), ib = id(b), ic = id(c);
    // Checked on the welded numbers, so a triangle with two vertices at one place is caught even
    // if their indices differ.
    if (ia == ib || ib == ic || ia == ic) return "degenerate triangle";
    // Edges keep their direction: two neighbours that wind alike run along their common edge in
    // opposite ways.
    for (auto e : {std::pair{ia, ib}, std::pair{ib, ic}, std::pair{ic, ia}}) ++edges[e];
  }
  for (auto& [e, count] : edges) {
    // A second use in the same direction means a flipped neighbour or more than two triangles on
    // one edge.
    if (count != 1) return "an edge is used twice the same way (inconsistent winding)";
    // Finding the reverse is enough here, as its own count is checked when the loop comes to it.
    auto back = edges.find({e.second, e.first});
    if (back == edges.end()) return "an open edge";
  }
  // Zero is refused too, which catches a shell folded flat. The volume is tested last because it
  // means something only once the shell is known to be closed.
  if (volume <= 0) return "faces inward (volume " + std::to_string(volume) + ")";
  return "";
}

struct Extent {
  // Starts inside out, so the first point sets both corners. With no points added, lo stays above
  // hi.
  glm::vec3 lo{1e9f}, hi{-1e9f};
  // The offset carries a part from its own frame into the body's; for a gear leg it is the pivot.
  void add(const MeshData& m, const glm::vec3& offset = glm::vec3(0)) {
    for (const glm::vec3& p : m.positions) {
      lo = glm::min(lo, p + offset);
      hi = glm::max(hi, p + offset);
    }
  }
};

constexpr float kGround = -1.85f;  // the wheels' bottom in the body's frame (origin 2 m up on the runway)

TEST(AircraftMeshes, EveryShellIsClosedAndFacesOutward) {
  for (int n = 0; n < render::kAircraftCount; ++n) {
    MeshFile mf = aircraftFile(n);
    int shells = 0;
    for (const MeshPart& p : mf.parts)
      for (const render::MeshShell& s : p.shells) {
        ++shells;
        EXPECT_TRUE(s.closed) << "aircraft " << n << " " << p.name << "/" << s.name;
        EXPECT_EQ(solidFault(s), "") << "aircraft " << n << " " << p.name << "/" << s.name;
      }
    // Also catches a file that could not be read, which has no parts and would pass the loop
    // without a single check.
    EXPECT_GE(shells, 10) << "aircraft " << n << " is built from its parts";
  }
}

TEST(AircraftMeshes, ShapedModestAndStandingOnTheirWheels) {
  // The aircraft that must have a propeller part. The check below works both ways, so a propeller
  // on any other number fails as well.
  const std::set<int> withPropellers = {0, 1, 2, 3, 6};
  std::vector<glm::vec3> liveries;
  for (int n = 0; n < render::kAircraftCount; ++n) {
    SCOPED_TRACE("aircraft " + std::to_string(n));
    MeshFile mf = aircraftFile(n);
    const MeshPart* body = mf.part("body");
    ASSERT_NE(body, nullptr);
    MeshData b = render::partMesh(*body);
    int triangles = render::triangleCount(b);
    Extent e;
    e.add(b);
    EXPECT_GT(e.hi.x - e.lo.x, 2.5f * (e.hi.y - e.lo.y)) << "wings span x";
    EXPECT_GT(e.hi.z - e.lo.z, 1.5f * (e.hi.y - e.lo.y)) << "the fuselage runs along z";
    EXPECT_NEAR(e.lo.x, -e.hi.x, 0.01f) << "left and right alike";
    // The body has to stay above -1.6, a quarter of a metre over the wheels' lowest point.
    EXPECT_GT(e.lo.y, kGround + 0.25f) << "only the wheels touch the ground";
    glm::vec3 colour(0);
    // The mean colour over all vertices, each counting the same however large its triangles are.
    // Two aircraft are told apart by these means at the end of the test.
    for (const glm::vec4& c : b.colors) colour += glm::vec3(c) / float(b.colors.size());
    liveries.push_back(colour);

    const MeshPart* prop = mf.part("propeller");
    EXPECT_EQ(prop != nullptr, withPropellers.count(n) == 1);
    if (prop) {
      Extent pe;
      // Measured without the pivot, in the propeller's own frame, where the hub has to lie at x 0
      // for it to turn without wobbling.
      pe.add(render::partMesh(*prop));
      EXPECT_LT(pe.hi.z - pe.lo.z, 0.6f) << "the disc lies in x/y";
      EXPECT_NEAR(pe.lo.x + pe.hi.x, 0.f, 0.05f) << "centred on the hub";
      triangles += render::triangleCount(render::partMesh(*prop));
    }
    Extent gear;
    for (const char* leg : {"gear_nose", "gear_left", "gear_right"}) {
      const MeshPart* g = mf.part(leg);
      ASSERT_NE(g, nullptr) << leg;
      Extent le;
      // Each leg is measured alone, so one short leg fails even when the other two reach the
      // ground.
      le.add(render::partMesh(*g), g->pivot);
      EXPECT_NEAR(le.lo.y, kGround, 0.02f) << leg << " reaches the ground";
      // The three legs together, at their hinges, give the distance from the nose wheel to the
      // mains.
      gear.add(render::partMesh(*g), g->pivot);
      triangles += render::triangleCount(render::partMesh(*g));
    }
    EXPECT_GT(gear.hi.z - gear.lo.z, 1.0f) << "nose wheel ahead of the mains";
    EXPECT_LE(triangleCount(b), 2000);
    EXPECT_LE(triangles, 3600) << "body, propeller and gear";
    RecordProperty("aircraft_" + std::to_string(n) + "_triangles", triangles);
  }
  // Compares each pair once. The distance is between mean colours as points in red, green and
  // blue.
  for (size_t i = 0; i < liveries.size(); ++i)
    for (size_t j = i + 1; j < liveries.size(); ++j)
      EXPECT_GT(glm::length(liveries[i] - liveries[j]), 0.04f) << "aircraft " << i << " and " << j << " look alike";
}

TEST(AircraftMeshes, RendererReadsTheFilesAndFallsBackWithoutThem) {
  // The file is read directly first, as the measure for what the renderer returns under the
  // matching names.
  MeshFile mf = aircraftFile(2);
  ASSERT_NE(mf.part("body"), nullptr);
  MeshData body, gear, leg, prop;
  ASSERT_TRUE(SceneRenderer::meshData("aircraft_2", nullptr, body));
  EXPECT_EQ(body.positions.size(), render::partMesh(*mf.part("body")).positions.size());
  ASSERT_TRUE(SceneRenderer::meshData("aircraft_2_gear_left", nullptr, leg));
  EXPECT_EQ(leg.positions, render::partMesh(*mf.part("gear_left")).positions) << "a leg in its hinge's frame";
  // The name without a leg gives all three legs in one mesh, each moved to its hinge, whereas a
  // single leg keeps its hinge at the origin.
  ASSERT_TRUE(SceneRenderer::meshData("aircraft_2_gear", nullptr, gear));
  Extent ge;
  ge.add(gear);
  EXPECT_NEAR(ge.lo.y, kGround, 0.02f) << "the whole gear at its hinges";
  ASSERT_TRUE(SceneRenderer::meshData("aircraft_2_propeller", nullptr, prop));
  EXPECT_FALSE(SceneRenderer::meshData("aircraft_4_propeller", nullptr, prop)) << "a jet has none";
  // A number past the last aircraft and a name without a number are refused; the built-in models
  // stand in only for aircraft that exist.
  EXPECT_FALSE(SceneRenderer::meshData("aircraft_7", nullptr, prop));
  EXPECT_FALSE(SceneRenderer::meshData("aircraft_x", nullptr, prop));

  // Without generated meshes the built-in models stand in.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "gp_no_meshes";
  std::filesystem::create_directories(dir / "scenes");
  // The new directory holds no meshes folder, so the file for aircraft 2 cannot be found.
  setAssetDir(dir.string());
  MeshData fallback;
  // The result is kept and checked only after the asset directory is put back: an ASSERT leaves
  // the test at once, and the tests after it would look for their assets in the temporary
  // directory.
  bool ok = SceneRenderer::meshData("aircraft_2", nullptr, fallback);
  setAssetDir("");
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(ok);
  EXPECT_EQ(fallback.positions.size(), render::makeAircraft(2).body.positions.size());
}

TEST(AircraftMeshes, RendererFollowsAFileThatChangesAndRefusesABadOne) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "gp_changing_meshes";
  std::filesystem::create_directories(dir / "meshes");
  std::filesystem::create_directories(dir / "scenes");
  // ASSERT leaves only this lambda, so a file that cannot be opened is recorded and the test still
  // runs on to its cleanup.
  auto write = [&](const std::string& text) {
    std::FILE* out = std::fopen((dir / "meshes" / "aircraft_0.mesh").string().c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs(text.c_str(), out);
    std::fclose(out);
  };
  setAssetDir(dir.string());
  MeshData one, two, bad;
  write(kTetra);
  bool readOne = SceneRenderer::meshData("aircraft_0", nullptr, one);
  // Adds a second shell under another name, with the vertex and triangle lines of the first: the
  // search finds the first vertex row and takes everything from there. 4 + 4 vertices make the 8
  // expected below.
  write(std::string(kTetra) + "shell tip2 closed 4 4\n" + std::string(kTetra).substr(std::string(kTetra).find("0 0 0  0")));
  bool readTwo = SceneRenderer::meshData("aircraft_0", nullptr, two);
  // A part without shells is refused by the reader, yet the request still succeeds, with the
  // built-in model.
  write("glidepath-mesh 1\npart body 0 0 0\n");
  bool readBad = SceneRenderer::meshData("aircraft_0", nullptr, bad);
  setAssetDir("");
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(readOne && readTwo && readBad);
  EXPECT_EQ(one.positions.size(), 4u);
  EXPECT_EQ(two.positions.size(), 8u) << "the second file's two shells, not the first file's one";
  EXPECT_EQ(bad.positions.size(), render::makeAircraft(0).body.positions.size()) << "the built-in model stands in";
}

// The extent of an object's mesh in the world.
Extent worldExtent(GameObject* g) {
  // Each vertex is taken through the object's transform, so its rotation and scale and those of
  // its parents count. Turning the corners of a local box instead would overstate a rotated mesh.
  MeshData m;
  EXPECT_TRUE(SceneRenderer::meshData(g->get<MeshRenderer>()->mesh, g, m)) << g->name();
  Extent e;
  for (const glm::vec3& p : m.positions) {
    glm::vec3 w = g->transform().transformPoint(p);
    e.lo = glm::min(e.lo, w);
    e.hi = glm::max(e.hi, w);
  }
  return e;
}
float lowest(GameObject* g) { return worldExtent(g).lo.y; }

TEST(AircraftGear, EveryMissionHasTheClipsItsControllerPlaysAndTheyFoldTheLegs) {
  // Missions start at build index 2, so the mission number in the trace is the index less 1.
  for (int index = 2; index <= MissionTable::get().lastBuildIndex(); ++index) {
    // A new world for each mission, so nothing from the one before can stand in for a missing
    // object.
    Fixture f;
    ASSERT_NO_THROW(f.world->scenes().loadScene(index)) << "build index " << index;
    f.step();
    for (int n = 0; n < render::kAircraftCount; ++n) {
      SCOPED_TRACE("mission " + std::to_string(index - 1) + ", aircraft " + std::to_string(n));
      ASSERT_NE(Game_Manager::instance(*f.world), nullptr);
      // at() throws when the collection is too short, which fails the test instead of reading past
      // the end.
      GameObject* plane = Game_Manager::instance(*f.world)->Player_Collection.at(n);
      ASSERT_NE(plane, nullptr);
      auto* h = plane->get<HeliController>();
      ASSERT_NE(h, nullptr);
      // Aircraft 1 has its gear on one field of the controller, the others on another.
      Animation* anim = n == 1 ? h->gearAnim : h->gearAnim2;
      ASSERT_NE(anim, nullptr);
      // The first name is the clip that folds the legs and the last the one that lowers them.
      // Aircraft 1 has two clips; the others have one for both, so first and last are the same.
      const std::vector<std::string> raise = n == 1 ? std::vector<std::string>{"GearRaise", "ladingGear"}
                                                    : std::vector<std::string>{"aircraft_landing_Gear"};
      for (const std::string& clip : raise) EXPECT_TRUE(anim->has(clip)) << clip;
      std::vector<GameObject*> legs;
      for (const AnimClip& c : anim->clips())
        for (const AnimCurve& curve : c.curves) {
          // Curve paths are looked up from the animation's own object, so a leg renamed or moved
          // in the scene shows up here as null.
          GameObject* leg = anim->gameObject().find(curve.path);
          ASSERT_NE(leg, nullptr) << c.name << " animates " << curve.path;
          ASSERT_NE(leg->get<MeshRenderer>(), nullptr) << curve.path;
          // A leg moved by several curves or clips is listed once, which makes the count of three
          // below a count of legs.
          if (std::find(legs.begin(), legs.end(), leg) == legs.end()) legs.push_back(leg);
        }
      ASSERT_EQ(legs.size(), 3u);
      if (index != 2) continue;  // the folding itself is the same in every mission
      std::vector<float> down;
      // Taken before a clip is played, as the measure for both the folding and the lowering.
      for (GameObject* leg : legs) down.push_back(lowest(leg));
      for (float y : down) EXPECT_NEAR(y, plane->transform().position().y + kGround, 0.05f) << "down on the runway";
      ASSERT_TRUE(anim->play(raise[0]));
      // Setting the time to the end and sampling poses the legs at once, with no need to step the
      // world through the clip.
      anim->state(raise[0])->time = anim->state(raise[0])->length;
      anim->sample();
      for (size_t i = 0; i < legs.size(); ++i) {
        // How far the leg reached down from its own origin. Its lowest point must rise by more
        // than half of that: a leg hanging 1.2 m has to come up over 0.6 m.
        float hanging = legs[i]->transform().position().y - down[i];
        EXPECT_GT(lowest(legs[i]) - down[i], 0.5f * hanging) << legs[i]->name() << " folds up";
      }
      ASSERT_TRUE(anim->play(raise.back()));
      AnimState* st = anim->state(raise.back());
      if (n == 1) st->time = st->length;  // ladingGear lowers forwards
      else st->time = 0, st->speed = -1;  // the others lower by playing backwards
      anim->sample();
      // The lowered pose has to match the one the scene started with to a centimetre, so raising
      // and lowering leaves no drift.
      for (size_t i = 0; i < legs.size(); ++i) EXPECT_NEAR(lowest(legs[i]), down[i], 0.01f) << "lowered again";
    }
  }
}

// The meshes of an object and everything below it, each with the object that draws it.
void meshesBelow(GameObject* g, std::vector<std::pair<std::string, GameObject*>>& out) {
  if (auto* mr = g->get<MeshRenderer>()) out.emplace_back(mr->mesh, g);
  for (GameObject* c : g->children()) meshesBelow(c, out);
}

TEST(AircraftShowroom, EachAircraftOnShowFitsTheStandWithTheMissionsPropellersTurningAndItsGear) {
  std::vector<size_t> engines;  // propellers per aircraft in the mission template
  {
    // The mission's world lives only in this block; just the propeller counts are carried over to
    // the showroom's.
    Fixture f;
    ASSERT_NO_THROW(f.world->scenes().loadScene(2));
    f.step();
    ASSERT_NE(Game_Manager::instance(*f.world), nullptr);
    for (int n = 0; n < render::kAircraftCount; ++n) {
      std::vector<std::pair<std::string, GameObject*>> m;
      meshesBelow(Game_Manager::instance(*f.world)->Player_Collection.at(n), m);
      // Only an exact name counts, so the body and the gear of the same aircraft are left out.
      engines.push_back(std::count_if(m.begin(), m.end(), [&](auto& e) {
        return e.first == "aircraft_" + std::to_string(n) + "_propeller";
      }));
    }
  }
  Fixture f;
  // Build index 1 is the menu, the scene that holds the store and its stand.
  ASSERT_NO_THROW(f.world->scenes().loadScene(1));
  f.step();
  ASSERT_NE(Store_Manager::instance(*f.world), nullptr);
  const std::vector<GameObject*>& players = Store_Manager::instance(*f.world)->players;
  ASSERT_EQ(players.size(), size_t(render::kAircraftCount));
  // All are switched on together, since the propellers of all of them are watched over the same
  // five steps below.
  for (GameObject* p : players) p->setActive(true);
  GameObject* stand = f.world->find("stand");
  ASSERT_NE(stand, nullptr);
  const float top = worldExtent(stand).hi.y;
  std::vector<std::pair<std::string, GameObject*>> props;
  for (int n = 0; n < render::kAircraftCount; ++n) {
    SCOPED_TRACE("aircraft " + std::to_string(n));
    const std::string k = "aircraft_" + std::to_string(n);
    std::vector<std::pair<std::string, GameObject*>> m;
    meshesBelow(players[size_t(n)], m);
    // Counts exact names, so "aircraft_1" does not match "aircraft_1_gear".
    auto has = [&](const std::string& mesh) {
      return std::count_if(m.begin(), m.end(), [&](auto& e) { return e.first == mesh; });
    };
    EXPECT_EQ(has(k), 1);
    EXPECT_EQ(has(k + "_gear"), 1) << "on its wheels";
    EXPECT_EQ(size_t(has(k + "_propeller")), engines[size_t(n)]) << "as many propellers as it flies with";
    for (auto& e : m) {
      if (e.first == k) {
        Extent b = worldExtent(e.second);
        // The longer of width and length is what has to fit, measured in the world and so after
        // any scaling in the scene.
        EXPECT_LE(std::max(b.hi.x - b.lo.x, b.hi.z - b.lo.z), 11.05f) << "fits the view of the stand";
      } else if (e.first == k + "_gear") {
        EXPECT_NEAR(lowest(e.second), top, 0.02f) << "the wheels on the stand";
      }
    }
    for (auto& e : m)
      if (e.first == k + "_propeller") props.push_back(e);
  }
  // Without this, a scene with no propellers would pass the turning check by having nothing to
  // check.
  ASSERT_FALSE(props.empty());
  std::vector<Quat> before;
  for (auto& e : props) before.push_back(e.second->transform().localRotation());
  f.step(5);
  // The dot product of two unit rotations is the cosine of half the angle between them, so below
  // 0.9999 means a turn of more than about 1.6 degrees. The sign is dropped because q and -q are
  // the same rotation. A whole turn in those five steps would read as none.
  for (size_t i = 0; i < props.size(); ++i)
    EXPECT_LT(std::fabs(glm::dot(before[i], props[i].second->transform().localRotation())), 0.9999f)
        << props[i].first << " turns";
}

}  // namespace
}  // namespace gp::test
