/*
 * Turns a World into what the Renderer draws each frame. draw() frees the terrain of vanished
 * objects, picks the eye for terrain detail, has buildWorld() fill one shared base view, copies
 * that per enabled camera, has buildUi() fill the UI list, and only then begins the frame and
 * submits both. Names in components become GPU ids through caches (meshes_, textures_, terrains_),
 * which remember failures too, so a bad name is logged once and not every frame. lodEye_ must be
 * set before buildWorld(), because meshes() reads it. endFrame() is left to the caller.
 */
#include "engine/render/scene_renderer.h"

#include <algorithm>
#include <charconv>
#include <iomanip>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/render/mesh_file.h"
#include "engine/render/meshgen.h"
#include "engine/render/quality.h"
#include "engine/ui/ui.h"

namespace gp {
namespace {
// Empty fields in the middle are kept, so "tree::5" gives "tree", "", "5" and later positions
// don't shift. A trailing colon adds nothing, and an empty name gives an empty list, which callers
// must check before reading the first field.
std::vector<std::string> splitName(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream ss(s);
  std::string part;
  while (std::getline(ss, part, ':')) out.push_back(part);
  return out;
}
// stof stops at the first character it can't use, so "12abc" reads as 12; a missing, unreadable or
// out-of-range field gives the fallback. The strict check of the whole text is in
// meshNameProblem().
float numberAt(const std::vector<std::string>& p, size_t i, float fallback) {
  if (i >= p.size()) return fallback;
  try {
    return std::stof(p[i]);
  } catch (...) {
    return fallback;
  }
}
glm::vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

// Small generated textures for UI parts that have no image file.
render::Image makeTexture(const std::string& name, bool& known) {
  const int n = 64;
  render::Image img;
  img.width = img.height = n;
  // Every texel starts white and opaque, and put() changes alpha alone, so the quad's own colour
  // tints the shape without darkening its edges.
  img.rgba.assign(size_t(n) * n * 4, 255);
  known = true;
  auto put = [&](int x, int y, float a) {
    size_t i = (size_t(y) * n + x) * 4;
    img.rgba[i + 3] = uint8_t(std::clamp(a, 0.0f, 1.0f) * 255);
  };
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // Texel centres mapped to -1..1 on both axes: column 0 is at about -0.984 and column 63 at
      // 0.984, so the shapes are symmetric about the middle.
      float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      // A soft rim: 1 up to radius 0.94, falling linearly to 0 at radius 1, so 0.97 gives one
      // half. The corners lie beyond 1 and come out clear.
      float edge = 1.0f - std::clamp((r - 0.94f) / 0.06f, 0.0f, 1.0f);
      if (name == "handle" || name == "dot") {
        put(x, y, edge);
      } else if (name == "ring") {
        // The second factor rises from 0 at radius 0.78 to 1 at 0.84, which cuts the hole out of
        // the disc with the same softness as the outer rim.
        put(x, y, edge * std::clamp((r - 0.78f) / 0.06f, 0.0f, 1.0f));
      } else if (name == "dial") {
        // A faint disc at 35 % with a solid band outside radius 0.86.
        float a = edge * (r > 0.86f ? 1.0f : 0.35f);
        put(x, y, a);
      } else if (name == "needle") {
        // A hard-edged bar six texels wide (columns 29 to 34) from just before the centre, row 29,
        // to the last row, so turning the quad about its middle swings it like a pointer.
        put(x, y, std::fabs(dx) < 0.08f && dy > -0.1f ? 1.0f : 0.0f);
      } else if (name == "white") {
        put(x, y, 1);
      } else {
        // The image is still filled, solid white, so the caller can report the name and draw
        // something all the same.
        known = false;
        put(x, y, 1);
      }
    }
  }
  return img;
}
// The mesh file at `path`. The last one read is kept while its size and time stay the same: an
// aircraft's pieces (body, propeller, legs) are asked for one after another, each from one file.
std::shared_ptr<const render::MeshFile> readMeshFile(const std::string& path, std::string& error) {
  struct Last {
    std::string path;
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    std::shared_ptr<const render::MeshFile> file;
  };
  // One entry shared by every call: asking for a different file replaces it. Callers hold a
  // shared_ptr, so a file they are still using outlives the replacement.
  static Last last;
  // The error_code forms don't throw. A failure in either query leaves ec set, which rules out
  // both using the kept entry and storing a new one.
  std::error_code ec;
  const auto time = std::filesystem::last_write_time(path, ec);
  const auto size = ec ? 0 : std::filesystem::file_size(path, ec);
  if (!ec && last.file && last.path == path && last.time == time && last.size == size) return last.file;
  auto file = std::make_shared<render::MeshFile>();
  // A failed load returns before the entry is touched, so the last good file stays cached.
  if (!render::loadMeshFile(path, *file, error)) return nullptr;
  if (!ec) last = {path, time, size, file};
  return file;
}

// Aircraft n's "body", "propeller", "gear" (every leg at its hinge) or one leg ("gear_nose", ...),
// from the generated mesh file; without one, the built-in models stand in.
bool aircraftMesh(int n, const std::string& piece, render::MeshData& out) {
  using namespace render;
  const std::string file = "meshes/aircraft_" + std::to_string(n) + ".mesh";
  // A file that is found but refused is logged and falls through to the built-in model below. A
  // readable file that lacks the piece returns false instead, so the two sources are never mixed
  // for one aircraft file.
  if (std::string path = assetPath(file); !path.empty()) {
    std::string error;
    std::shared_ptr<const MeshFile> mf = readMeshFile(path, error);
    if (!mf) {
      logLine("Aircraft mesh refused: " + error);
    } else if (piece == "gear") {
      // Each leg is moved to its own pivot before merging, so the result is the whole gear in one
      // mesh. `out` is appended to here and so must come in empty.
      for (const MeshPart& p : mf->parts)
        if (p.name.rfind("gear_", 0) == 0) appendMesh(out, partMesh(p, p.pivot));
      return !out.positions.empty();
    } else if (const MeshPart* p = mf->part(piece)) {
      out = partMesh(*p);
      return true;
    } else {
      return false;
    }
  }
  // The built-in model has a single gear mesh, so any name starting with "gear", such as
  // "gear_nose", gets all of it. A jet's propeller is empty and ends as false.
  AircraftModel m = makeAircraft(n);
  if (piece == "body") out = m.body;
  else if (piece == "propeller") out = m.propeller;
  else if (piece.rfind("gear", 0) == 0) out = m.gear;
  return !out.positions.empty();
}
}  // namespace

// Returns "" when the name may be used, else a message for the log. Only parameters that are
// present are checked: a bare kind, a kind not in the table and fields beyond the listed ones all
// pass, and missing ones take the defaults in meshData().
std::string SceneRenderer::meshNameProblem(const std::string& name) {
  struct Size {
    const char* what;
    double min, max;
  };
  struct Kind {
    const char* name;
    std::vector<Size> sizes;
  };
  // The sizes stand in the order of the name's fields, which is also the order meshData() reads
  // them in; change both together. A seed passes through the float of numberAt(), and every whole
  // number up to 16777216 (2^24) survives that exactly.
  static const Kind kKinds[] = {
      {"runway", {{"length", 1, 20000}, {"width", 1, 2000}}},
      {"taxiway", {{"length", 1, 20000}, {"width", 1, 2000}}},
      {"water", {{"size", 1, 100000}}},
      {"tree", {{"height", 0.1, 500}, {"seed", 0, 16777216}}},
      {"building", {{"width", 0.1, 5000}, {"height", 0.1, 5000}, {"depth", 0.1, 5000}}},
      {"hangar", {{"width", 0.1, 5000}, {"depth", 0.1, 5000}, {"height", 0.1, 5000}}},
      {"tower", {{"height", 0.1, 5000}}},
      {"ring", {{"radius", 0.01, 1000}, {"thickness", 0.01, 1000}}},
      {"arrow", {{"length", 0.01, 5000}}},
      {"route_box", {{"width", 0.1, 5000}, {"height", 0.1, 5000}, {"depth", 0.1, 5000}}},
      {"gate", {{"width", 0.1, 5000}, {"height", 0.1, 5000}, {"bar", 0.01, 100}}},
      {"zone_paint", {{"width", 0.1, 5000}, {"length", 0.1, 20000}}},
      {"runway_lights", {{"length", 0, 20000}, {"width", 0.1, 2000}}},
      {"star", {{"radius", 0.01, 1000}, {"thickness", 0.01, 1000}}},
  };
  std::vector<std::string> p = splitName(name);
  if (p.size() < 2) return "";
  for (const Kind& k : kKinds) {
    if (p[0] != k.name) continue;
    for (size_t i = 0; i < k.sizes.size() && i + 1 < p.size(); ++i) {
      const std::string& text = p[i + 1];
      double v = 0;
      // from_chars must use up the whole field, so "12m" and an empty field are refused. It also
      // accepts "inf" and "nan", hence the separate isfinite test.
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
      const Size& s = k.sizes[i];
      if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < s.min || v > s.max) {
        std::ostringstream range;
        // At the default six digits the seed's limit would print as 1.67772e+07.
        range << std::setprecision(10) << s.min << " to " << s.max;
        return std::string(k.name) + " " + s.what + " \"" + clipped(text) + "\" is not a number from " + range.str();
      }
    }
    return "";
  }
  return "";
}

// Builds the geometry anew on each call and uploads nothing; caching is up to meshes(). `owner`
// matters only for "terrain", which takes its heights from the owner's collider. False means that
// there is nothing to draw.
bool SceneRenderer::meshData(const std::string& name, GameObject* owner, render::MeshData& out) {
  using namespace render;
  // Checked first, so the generators for the listed kinds get only finite sizes within the table's
  // limits.
  if (std::string problem = meshNameProblem(name); !problem.empty()) {
    logLine("Mesh \"" + clipped(name) + "\" refused: " + problem);
    return false;
  }
  std::vector<std::string> p = splitName(name);
  // A reference into `p`, so `p` has to live as long as `k`. An empty name splits into nothing,
  // and then the name itself stands in.
  const std::string& k = p.empty() ? name : p[0];
  if (k == "box") out = makeBox(glm::vec3(1));
  else if (k == "plane") out = makePlane(1, 1);
  else if (k == "sphere") out = makeSphere(0.5f);
  else if (k == "cylinder") out = makeCylinder(0.5f, 1);
  else if (k == "quad") out = makeQuadSprite(1, 1);
  else if (k == "runway") out = makeRunway(numberAt(p, 1, 600), numberAt(p, 2, 30));
  else if (k == "taxiway") out = makeTaxiway(numberAt(p, 1, 300), numberAt(p, 2, 20));
  else if (k == "water") out = makeWaterPlane(numberAt(p, 1, 4000), 64);
  else if (k == "tree") out = makeTree(numberAt(p, 1, 8), uint32_t(numberAt(p, 2, 0)));
  else if (k == "building") out = makeBuilding({numberAt(p, 1, 10), numberAt(p, 2, 8), numberAt(p, 3, 10)}, {0.8f, 0.78f, 0.72f, 1});
  else if (k == "hangar") out = makeHangar(numberAt(p, 1, 30), numberAt(p, 2, 24), numberAt(p, 3, 10));
  else if (k == "tower") out = makeControlTower(numberAt(p, 1, 18));
  else if (k == "ring") out = makeRing(numberAt(p, 1, 2), numberAt(p, 2, 0.3f));
  else if (k == "bird") out = makeSeagull();
  else if (k == "arrow") out = makeArrow(numberAt(p, 1, 3));
  else if (k == "route_box") out = makeRouteBox({numberAt(p, 1, 20), numberAt(p, 2, 12), numberAt(p, 3, 4)}, 0.4f);
  else if (k == "gate") out = makeGate(numberAt(p, 1, 30), numberAt(p, 2, 20), numberAt(p, 3, 1.5f));
  else if (k == "zone_paint") out = makeZonePaint(numberAt(p, 1, 30), numberAt(p, 2, 200));
  else if (k == "runway_lights") out = makeRunwayLights(numberAt(p, 1, 400), numberAt(p, 2, 30));
  else if (k == "star") out = makeStar(numberAt(p, 1, 2), numberAt(p, 2, 0.6f));
  else if (k == "propeller" || k == "gear") return aircraftMesh(0, k, out);
  else if (k.rfind("aircraft_", 0) == 0) {
    // "aircraft_3_gear_nose" leaves "3_gear_nose" here: one digit, so n = 3, and the piece after
    // the underscore is "gear_nose". Plain "aircraft_3" means the body.
    std::string rest = k.substr(9);
    std::size_t digits = 0;
    while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits]))) ++digits;
    // At most two digits, which also keeps stoi from overflowing and throwing.
    if (digits == 0 || digits > 2) return false;
    int n = std::stoi(rest.substr(0, digits));
    if (n >= kAircraftCount) return false;
    std::string piece = rest.size() > digits && rest[digits] == '_' ? rest.substr(digits + 1) : "body";
    return aircraftMesh(n, piece, out);
  } else if (k == "terrain") {
    TerrainCollider* tc = owner ? owner->get<TerrainCollider>() : nullptr;
    // The height count must match the square grid exactly, because makeTerrain() indexes heights
    // by z * resolution + x. The result is one mesh of the full surface, where meshes() makes
    // chunks.
    if (!tc || tc->resolution < 2 || tc->heights.size() != size_t(tc->resolution) * tc->resolution) return false;
    out = makeTerrain(tc->heights, tc->resolution, tc->resolution, tc->cellSize,
                      terrainPalette(p.size() > 1 ? p[1] : std::string()));
  } else {
    return false;
  }
  return !out.positions.empty();
}

// For names that stand for a single mesh; a terrain would give only its first chunk. Returns 0
// when the mesh could not be made.
render::MeshId SceneRenderer::mesh(const std::string& name, GameObject* owner) {
  const std::vector<render::MeshId>& ids = meshes(name, owner);
  return ids.empty() ? 0 : ids.front();
}

void SceneRenderer::freeTerrain(Terrain& t) {
  for (const std::vector<render::MeshId>* ids : {&t.ids, &t.coarse[0], &t.coarse[1]})
    for (render::MeshId id : *ids)
      if (id) r_.destroyMesh(id);
  t = Terrain{};
}

// The returned list belongs to the caches. For a terrain it may be t.drawn, which the next call
// for the same owner rewrites, so use it before asking again. An empty list means a failure that
// was already logged.
const std::vector<render::MeshId>& SceneRenderer::meshes(const std::string& name, GameObject* owner) {
  using namespace render;
  const QualityLevel& q = quality(owner ? QualitySettings::level(owner->world()) : r_.qualityLevel());
  // Called for every mesh every frame: the kind is read without splitting the name.
  auto kindIs = [&name](std::string_view kind) {
    // The kind must be the whole name or end at a colon, so "waterfall" doesn't count as "water".
    return name.compare(0, kind.size(), kind) == 0 && (name.size() == kind.size() || name[kind.size()] == ':');
  };
  // Terrains differ per object and come in chunks the renderer culls one by one, at the quality
  // level's sample step; they are rebuilt when the level changes and freed with their object.
  if (kindIs("terrain") && owner) {
    Terrain& t = terrains_[owner->id()];
    if (t.step != q.terrainStep) {
      freeTerrain(t);
      // Set before the collider is checked, so a terrain without usable heights is tried and
      // logged once per step, not every frame.
      t.step = q.terrainStep;
      TerrainCollider* tc = owner->get<TerrainCollider>();
      if (tc && tc->resolution >= 2 && tc->heights.size() == size_t(tc->resolution) * tc->resolution) {
        // 8 is the length of "terrain:", so "terrain:farm" gives "farm"; a bare "terrain" gives
        // the default palette.
        const TerrainColors colors = terrainPalette(name.size() > 8 ? name.substr(8) : std::string());
        auto chunks = [&](int coarsen) {
          return makeTerrainChunks(tc->heights, tc->resolution, tc->resolution, tc->cellSize, 16, colors,
                                   q.terrainStep, coarsen);
        };
        // All three lists cut the same grid into the same squares, so index i is the same piece of
        // ground in each.
        std::vector<MeshData> fine = chunks(1), coarse[2] = {chunks(2), chunks(4)};
        for (size_t i = 0; i < fine.size(); ++i) {
          MeshId id = r_.uploadMesh(fine[i]);
          // A chunk that fails to upload is left out of ids, centres, radii and both coarse lists
          // alike. The detail choice below uses one index for all of them, so they must stay the
          // same length.
          if (!id) continue;
          t.ids.push_back(id);
          // Inverted bounds, so the first vertex sets both corners.
          glm::vec3 lo(1e30f), hi(-1e30f);
          for (const glm::vec3& p : fine[i].positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
          }
          t.centres.push_back((lo + hi) * 0.5f);
          // Half the box's diagonal: a sphere about the centre that holds every vertex, in the
          // object's own space.
          t.radii.push_back(glm::length(hi - lo) * 0.5f);
          for (int c = 0; c < 2; ++c) t.coarse[c].push_back(coarse[c][i].indices.empty() ? 0 : r_.uploadMesh(coarse[c][i]));
        }
      }
      if (t.ids.empty()) logLine("No mesh named \"" + name + "\" (on " + owner->name() + ")");
    }
    if (!lodEye_) return t.ids;
    // Nearer than 1200 m: full detail; beyond, every 2nd inner sample; beyond 2400 m, every 4th.
    const glm::mat4 model = owner->transform().localToWorld();
    // The lengths of the matrix's first three columns are the scales along the axes. Taking the
    // largest keeps the sphere around the chunk when the scales differ.
    const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                  glm::length(glm::vec3(model[2]))});
    // Starts at full detail; entries are then replaced one by one where a coarser chunk is allowed
    // and exists.
    t.drawn = t.ids;
    for (size_t i = 0; i < t.ids.size(); ++i) {
      const float nearest =
          glm::length(glm::vec3(model * glm::vec4(t.centres[i], 1.f)) - *lodEye_) - t.radii[i] * scale;
      // Starts at the coarsest level the distance allows and works back to finer ones. At 3000 m
      // it tries every 4th sample, then every 2nd, and otherwise keeps the fine chunk. The
      // distance is to the sphere's surface, so it is negative with the eye inside.
      for (int c = nearest >= kTerrainFar[1] ? 1 : nearest >= kTerrainFar[0] ? 0 : -1; c >= 0; --c)
        if (t.coarse[c][i]) {
          t.drawn[i] = t.coarse[c][i];
          break;
        }
    }
    return t.drawn;
  }
  // Water density follows the quality level too, so the level is part of its key.
  const bool water = kindIs("water");
  // For example "water:500@32". Going back to an earlier quality level finds its plane still
  // cached.
  std::string key = water ? name + "@" + std::to_string(q.waterGrid) : name;
  auto it = meshes_.find(key);
  if (it != meshes_.end()) return it->second;
  // Creates the entry before anything is built, so a failure leaves an empty list that later calls
  // find and return without another attempt or log line.
  std::vector<MeshId>& ids = meshes_[key];
  if (water) {
    float size = numberAt(splitName(name), 1, 4000);
    if (MeshId id = r_.uploadMesh(makeWaterPlane(size, std::max(1, q.waterGrid)))) ids.push_back(id);
  } else if (MeshData data; meshData(name, owner, data)) {
    if (MeshId id = r_.uploadMesh(data)) ids.push_back(id);
  }
  if (ids.empty()) logLine("No mesh named \"" + name + "\"" + (owner ? " (on " + owner->name() + ")" : std::string()));
  return ids;
}

// Id 0, for an empty name, means no texture. A PNG takes precedence over a generated texture of
// the same name, which also steps in when the PNG can't be loaded.
render::TextureId SceneRenderer::texture(const std::string& name) {
  if (name.empty()) return 0;
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second;
  render::TextureId id = 0;
  std::string path = assetPath("textures/" + name + ".png");
  if (!path.empty()) id = r_.loadTexture(path);
  if (!id) {
    bool known = false;
    render::Image img = makeTexture(name, known);
    if (!known) logLine("No texture named \"" + name + "\"; drawing it plain");
    id = r_.uploadTexture(img);
  }
  textures_[name] = id;
  return id;
}

// Fills `base` with what all cameras share; the cameras themselves are added in draw(). Looking up
// meshes and textures here may upload them.
void SceneRenderer::buildWorld(World& world, render::View& base) {
  base.items.clear();
  base.shadows.clear();
  base.particles.clear();
  // Without an Environment component the view keeps the values it came with.
  if (auto* env = world.findComponent<Environment>()) {
    const RenderSettings& s = env->settings;
    base.environment.skyTop = rgb(s.skyTop);
    base.environment.skyHorizon = rgb(s.skyHorizon);
    base.environment.skyBottom = rgb(s.ground);
    base.environment.fogColor = rgb(s.fogColor);
    base.environment.fogStart = s.fogStart;
    base.environment.fogEnd = s.fogEnd;
    base.environment.ambient = rgb(s.ambient);
    base.environment.sunDirection = s.sunDirection;
    base.environment.sunColor = rgb(s.sunColor);
  }
  base.environment.time = float(world.time().unscaledTime);
  // A blob on the ground below the object, fainter the higher it is.
  const Physics physics(world);
  auto shadowUnder = [&](const GameObject& g, float size) {
    Vec3 p = g.transform().position();
    RaycastHit hit;
    // No blob is drawn when there is nothing within 200 m below.
    if (physics.raycast(p, {0, -1, 0}, &hit, 200.0f)) {
      float h = p.y - hit.point.y;
      // Raised 0.05 m so that it doesn't flicker against the ground. The strength is 0.6 at the
      // ground, 0.4 at 20 m and stays at 0.1 from 50 m up.
      base.shadows.push_back({hit.point + Vec3(0, 0.05f, 0), size, std::clamp(0.6f - h * 0.01f, 0.1f, 0.6f)});
    }
  };
  for (GameObject* root : world.roots()) {
    if (!root->activeInHierarchy()) continue;
    root->walk([&](GameObject& g) {
      if (!g.activeInHierarchy()) return;
      for (auto& c : g.components()) {
        if (!c->enabled()) continue;
        if (auto* mr = dynamic_cast<MeshRenderer*>(c.get())) {
          const std::vector<render::MeshId>& ids = meshes(mr->mesh, &g);
          if (ids.empty()) continue;
          render::DrawItem it;
          it.model = g.transform().localToWorld();
          it.color = mr->color;
          it.texture = texture(mr->texture);
          if (mr->unlit) it.flags |= render::kUnlit;
          if (mr->water) it.flags |= render::kWater;
          if (mr->color.a < 0.999f) it.flags |= render::kTransparent;
          // One item per mesh id, alike but for the mesh, so each terrain chunk can be culled by
          // itself.
          for (render::MeshId id : ids) {
            it.mesh = id;
            base.items.push_back(it);
          }
          if (mr->castShadow) shadowUnder(g, 4.0f);
        } else if (auto* bs = dynamic_cast<BlobShadow*>(c.get())) {
          shadowUnder(g, bs->size);
        } else if (auto* sr = dynamic_cast<SpriteRenderer*>(c.get())) {
          render::DrawItem it;
          it.mesh = mesh("quad", nullptr);
          // The unit quad is scaled within the object's own space, so the sprite's size multiplies
          // the object's scale.
          it.model = glm::scale(g.transform().localToWorld(), Vec3(sr->size, 1));
          it.color = sr->color;
          it.texture = texture(sr->sprite.empty() ? "dot" : sr->sprite);
          it.flags = render::kBillboard | render::kTransparent | render::kUnlit;
          base.items.push_back(it);
        } else if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) {
          if (ps->particles().empty()) continue;
          render::ParticleBatch b;
          b.additive = ps->kind == "streaks" || ps->kind == "explosion";
          for (auto& p : ps->particles()) {
            // The share of life left fades the alpha: age 1 of 4 s gives 0.75. A lifetime of 0
            // would divide by zero, so such particles stay at full strength.
            float life = p.lifetime > 0 ? std::clamp(1.0f - p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
            b.particles.push_back({p.position, p.size, Vec4(Vec3(ps->color), ps->color.a * life)});
          }
          base.particles.push_back(std::move(b));
        }
      }
    });
  }
}

void SceneRenderer::buildUi(World& world, int width, int height) {
  ui_.items.clear();
  for (Component* c : UiSystem::drawList(world)) {
    auto* rt = c->get<RectTransform>();
    if (!rt) continue;
    Rect r = rt->screenRect();
    render::Rect rr{r.x, r.y, r.w, r.h};
    // A ScrollRect above clips what is inside it.
    bool clipped = false;
    render::Rect clip;
    // The search starts at the parent, so a ScrollRect doesn't clip its own graphic, and it ends
    // at the nearest one: outer ScrollRects add no clipping.
    for (GameObject* p = c->gameObject().parent(); p; p = p->parent()) {
      if (auto* sv = p->get<ScrollRect>()) {
        if (auto* prt = p->get<RectTransform>()) {
          Rect cr = prt->screenRect();
          clip = {cr.x, cr.y, cr.w, cr.h};
          clipped = true;
        }
        (void)sv;
        break;
      }
    }
    if (auto* img = dynamic_cast<Image*>(c)) {
      render::UiQuad q;
      q.rect = rr;
      q.color = img->color;
      if (auto* sel = c->get<Selectable>()) {
        // Being disabled wins over being pressed; the tints multiply the image's colour.
        if (!sel->interactable) q.color *= sel->disabledColor;
        else if (sel->pressed()) q.color *= sel->pressedColor;
      }
      q.texture = texture(img->sprite);
      // The rectangle and its texture range shrink by the same share, so the picture is cut off
      // and not squeezed: 0.25 of a 200 px bar shows 50 px of it.
      if (img->type == Image::Filled) {
        float f = std::clamp(img->fillAmount, 0.0f, 1.0f);
        q.rect.w *= f;
        q.uv.w = f;
      }
      q.rotationDegrees = rt->rotation;
      q.clipped = clipped;
      q.clip = clip;
      ui_.add(q);
    } else if (auto* t = dynamic_cast<Text*>(c)) {
      render::UiText ut;
      ut.text = t->text();
      ut.rect = rr;
      ut.color = t->color;
      ut.outline = t->outline;
      // The font follows its rect: the canvas's scale and every scale on the way down, so a
      // caption shrinks with the button it sits on.
      ut.size = float(t->fontSize) * rt->pixelsPerUnit().y * t->transform().localScale().y;
      // Alignments count row by row from the top left: 5 has remainder 2 and quotient 1, so right
      // and middle.
      int a = t->alignment;
      ut.halign = a % 3 == 0 ? render::HAlign::Left : a % 3 == 1 ? render::HAlign::Center : render::HAlign::Right;
      ut.valign = a / 3 == 0 ? render::VAlign::Top : a / 3 == 1 ? render::VAlign::Middle : render::VAlign::Bottom;
      ut.wrap = true;
      ut.clipped = clipped;
      ut.clip = clip;
      ui_.add(ut);
    }
  }
  // A slider given no handle, fill or image of its own still shows: a track, a fill to its value
  // and a knob, so a control the player needs is never invisible.
  for (GameObject* root : world.roots()) {
    if (!root->activeInHierarchy()) continue;
    for (Slider* sl : root->getAllInChildren<Slider>()) {
      if (!sl->enabled() || sl->handle || sl->fill || sl->gameObject().getInChildren<Graphic>()) continue;
      auto* rt = sl->get<RectTransform>();
      if (!rt) continue;
      Rect r = rt->screenRect();
      const bool vertical = sl->direction == Slider::BottomToTop;
      const float n = sl->normalizedValue();
      render::UiQuad track;
      track.rect = {r.x, r.y, r.w, r.h};
      track.color = {0.08f, 0.1f, 0.14f, 0.55f};
      track.texture = texture("white");
      render::UiQuad fill = track;
      fill.color = {0.95f, 0.75f, 0.2f, 0.85f};
      if (vertical) fill.rect.h *= n;
      else fill.rect.w *= n;
      render::UiQuad knob = track;
      knob.color = {1, 1, 1, 0.95f};
      knob.texture = texture("handle");
      const float k = std::min(r.w, r.h);
      // The knob is a square as wide as the shorter side and travels the length less its own size,
      // so it stays inside: on a 200 x 20 slider at full value it starts at 180.
      knob.rect = vertical ? render::Rect{r.x, r.y + n * (r.h - k), k, k} : render::Rect{r.x + n * (r.w - k), r.y, k, k};
      ui_.add(track);
      ui_.add(fill);
      ui_.add(knob);
    }
  }
  // Screen-space images (pixel rectangles) over the canvases.
  for (GameObject* root : world.roots()) {
    if (!root->activeInHierarchy()) continue;
    for (ScreenImage* si : root->getAllInChildren<ScreenImage>()) {
      if (!si->enabled()) continue;
      render::UiQuad q;
      q.rect = {si->pixelInset.x, si->pixelInset.y, si->pixelInset.w, si->pixelInset.h};
      q.color = si->color * 2.0f;  // 0.5 grey is the neutral tint of screen images
      // Doubled like the colour but held at 1, so 0.5 and above is opaque.
      q.color.a = std::min(1.0f, si->color.a * 2.0f);
      q.texture = texture(si->texture);
      ui_.add(q);
    }
  }
  (void)width;
  (void)height;
}

namespace {
// True only when one quad surely covers every pixel. A textured quad doesn't count, as its texels
// may be clear, nor does a clipped or turned one. Its place in the list doesn't matter, since the
// whole UI goes over the views.
bool uiHidesViews(const render::UiList& ui, int width, int height) {
  for (const render::UiItem& item : ui.items) {
    const auto* q = std::get_if<render::UiQuad>(&item);
    if (q && !q->texture && !q->clipped && q->rotationDegrees == 0 && q->color.a >= 1 && q->rect.x <= 0 &&
        q->rect.y <= 0 && q->rect.x + q->rect.w >= float(width) && q->rect.y + q->rect.h >= float(height))
      return true;
  }
  return false;
}
}  // namespace

void SceneRenderer::draw(World& world, int width, int height) {
  for (auto it = terrains_.begin(); it != terrains_.end();) {  // their objects are gone
    if (world.resolveId(it->first)) {
      ++it;
      continue;
    }
    // The meshes must be freed before the entry goes, since it holds the only list of their ids.
    freeTerrain(it->second);
    it = terrains_.erase(it);
  }
  std::vector<Camera*> cams;
  for (GameObject* root : world.roots()) {
    if (!root->activeInHierarchy()) continue;
    for (Camera* c : root->getAllInChildren<Camera>()) cams.push_back(c);
  }
  // The terrain's detail follows the camera with the largest viewport (the first of equals).
  lodEye_.reset();
  // The comparison is strict from 0, so a camera with an empty viewport is never chosen. With no
  // camera chosen, lodEye_ stays unset and terrain is drawn at full detail.
  float largest = 0;
  for (Camera* cam : cams)
    if (float area = cam->viewport.z * cam->viewport.w; cam->enabled() && area > largest) {
      largest = area;
      lodEye_ = cam->transform().position();
    }
  // Built once and copied into each view, so the object walk and shadow raycasts don't repeat per
  // camera, and all views share one choice of terrain detail.
  render::View base;
  buildWorld(world, base);
  views_.clear();
  for (Camera* cam : cams) {
    if (!cam->enabled()) continue;
    render::View v;
    v.depth = cam->depth;
    v.camera.position = cam->transform().position();
    v.camera.rotation = cam->transform().rotation();
    v.camera.fovDegrees = cam->fieldOfView;
    v.camera.nearPlane = cam->nearClip;
    v.camera.farPlane = cam->farClip;
    v.camera.viewport = {cam->viewport.x, cam->viewport.y, cam->viewport.z, cam->viewport.w};
    v.camera.clearSky = cam->clearSky;
    v.environment = base.environment;
    v.items = base.items;
    v.shadows = base.shadows;
    v.particles = base.particles;
    views_.push_back(std::move(v));
  }
  // Must come before the views are submitted, because uiHidesViews() decides from this frame's
  // list whether they are drawn at all.
  buildUi(world, width, height);
  r_.beginFrame(width, height);
  if (uiHidesViews(ui_, width, height)) {
    // Under an opaque full-screen image (a splash, a loading screen) no view would be seen.
  } else if (views_.empty()) {
    // No camera: the sky alone, so the screen is never undefined.
    render::View v = base;
    v.items.clear();
    v.particles.clear();
    v.shadows.clear();
    r_.drawView(v);
  } else {
    r_.drawViews(views_);
  }
  r_.drawUi(ui_);
}

}  // namespace gp
