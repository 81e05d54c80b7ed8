// The world as the scene renderer hands it to a renderer: terrain chunks, hidden views.
#include "engine/render/scene_renderer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <variant>

#include "engine/render/components.h"
#include "engine/render/quality.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui.h"
#include "tests/support/fixture.h"

namespace gp {
namespace {

using nlohmann::json;

// Loads small scenes into a fixture's world, lets SceneRenderer draw them into a headless renderer
// and checks what arrived there. The usual order is load, step, draw, endFrame, and only then are
// the frame's counters read. The terrain tests put a counting wrapper around the headless renderer
// to follow which meshes are alive and how large they are. The check of mesh names needs neither
// world nor renderer, as it calls static functions of SceneRenderer.
json sceneWithCover(double coverAlpha, const std::string& coverSprite) {
  json heights = json::array();
  // 65 x 65 samples make 64 x 64 cells, or 4 x 4 chunks of 16. The heights cycle through 0 to 3 in
  // steps of 0.5, and as 65 is no multiple of 7 the pattern shifts from row to row.
  for (int i = 0; i < 65 * 65; ++i) heights.push_back((i % 7) * 0.5);
  json cover = {{"type", "Image"}, {"fields", {{"color", {0.1, 0.2, 0.3, coverAlpha}}}}};
  // The field is left out altogether for an empty name, so the Image keeps its own default.
  if (!coverSprite.empty()) cover["fields"]["sprite"] = coverSprite;
  // The far-terrain test reaches the collider by position, as object 1, component 0. Keep Ground
  // second and its TerrainCollider first.
  return {{"name", "t"},
          {"objects",
           {{{"name", "Cam"}, {"position", {0, 50, -200}}, {"components", {{{"type", "Camera"}}}}},
            {{"name", "Ground"},
             {"components",
              {{{"type", "TerrainCollider"}, {"fields", {{"resolution", 65}, {"cellSize", 10}, {"heights", heights}}}},
               {{"type", "MeshRenderer"}, {"fields", {{"mesh", "terrain"}}}}}}},
            {{"name", "Canvas"},
             {"components",
              {{{"type", "Canvas"}},
               {{"type", "RectTransform"},
                {"fields", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}}}}},
             {"children",
              {{{"name", "cover"},
                {"components",
                 {{{"type", "RectTransform"},
                   {"fields", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}}},
                  cover}}}}}}}}};
}

// The headless renderer, counting the meshes alive in it.
class CountingRenderer : public render::Renderer {
 public:
  render::MeshId uploadMesh(const render::MeshData& m) override {
    render::MeshId id = inner_->uploadMesh(m);
    // An id of zero stands for no mesh and is not recorded, so the size of the set equals the
    // number of real meshes.
    if (id) live.insert(id);
    if (id) indices[id] = m.indices.size();
    return id;
  }
  // Removes the id from the live set but leaves its index count, so that map covers destroyed
  // meshes too and cannot tell whether one is still alive.
  void destroyMesh(render::MeshId id) override {
    live.erase(id);
    inner_->destroyMesh(id);
  }
  render::TextureId uploadTexture(const render::Image& i, const render::TextureOptions& o) override {
    return inner_->uploadTexture(i, o);
  }
  void destroyTexture(render::TextureId id) override { inner_->destroyTexture(id); }
  void beginFrame(int w, int h) override { inner_->beginFrame(w, h); }
  void drawView(const render::View& v) override { inner_->drawView(v); }
  void drawUi(const render::UiList& ui) override { inner_->drawUi(ui); }
  void endFrame() override { inner_->endFrame(); }
  glm::vec2 measureText(std::string_view t, float size) const override { return inner_->measureText(t, size); }
  bool readPixels(render::Image& out) override { return inner_->readPixels(out); }
  bool headless() const override { return true; }
  // Counters of the inner renderer's last frame; the tests call endFrame before reading them.
  const render::FrameStats& stats() const { return inner_->lastFrame(); }
  std::set<render::MeshId> live;
  std::map<render::MeshId, size_t> indices;  // of every mesh uploaded

 private:
  std::unique_ptr<render::Renderer> inner_ = render::createHeadlessRenderer();
};

// Sizes in mesh names are checked like the scenes' other numbers: a runway of 1e10 m never
// finished building, "inf" and a 1e9 m gate ran out of memory.
TEST(SceneRenderer, MeshNamesWithSizesOutOfRangeAreRefused) {
  struct Case {
    const char* name;
    const char* problem;  // "" when it is built
  } cases[] = {
      {"runway:420:30", ""},
      {"gate:44:30:3", ""},
      {"tree:9.5:42", ""},
      {"runway", ""},
      {"box", ""},
      {"runway:1e10:20", "runway length \"1e10\" is not a number from 1 to 20000"},
      {"runway:inf:20", "runway length \"inf\" is not a number from 1 to 20000"},
      {"runway:300:nan", "runway width \"nan\" is not a number"},
      {"gate:1e9:30:3", "gate width \"1e9\" is not a number from 0.1 to 5000"},
      {"gate:40:30:0", "gate bar \"0\" is not a number"},
      {"water:-5", "water size \"-5\" is not a number"},
      {"tree:8:1e20", "tree seed \"1e20\" is not a number"},
      {"zone_paint:26:12x", "zone_paint length \"12x\" is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string problem = SceneRenderer::meshNameProblem(c.name);
    // Only as many characters as the case spells out are compared, so a case may stop before the
    // range, as "runway width \"nan\" is not a number" does. An empty expectation matches any text
    // here, which is why the next check compares emptiness separately.
    EXPECT_EQ(problem.substr(0, std::string(c.problem).size()), c.problem);
    EXPECT_EQ(problem.empty(), std::string(c.problem).empty()) << problem;
    render::MeshData m;
    // Building must agree with the check: meshData succeeds exactly for the names that have no
    // problem.
    EXPECT_EQ(SceneRenderer::meshData(c.name, nullptr, m), std::string(c.problem).empty());
  }
}

TEST(SceneRenderer, TerrainComesInChunksAtTheLevelsDetailAndGoesWithItsObject) {
  test::Fixture f;
  auto r = std::make_unique<CountingRenderer>();
  // Declared after the fixture and the renderer, so it is destroyed first, while both still exist.
  SceneRenderer s(*r);
  f.load(sceneWithCover(0.5, ""));
  f.step();
  GameObject* ground = f.world->find("Ground");
  std::vector<std::vector<render::MeshId>> perLevel;
  for (int level : {0, 5}) {
    QualitySettings::setLevel(*f.world, level);
    perLevel.push_back(s.meshes("terrain", ground));
    EXPECT_EQ(perLevel.back().size(), 16u) << "64 cells a side in chunks of 16, level " << level;
    s.draw(*f.world, 320, 240);
    r->endFrame();
    EXPECT_EQ(r->stats().items, 16) << "one draw item per chunk, level " << level;
    // 16 chunks with three meshes each make 48. Had the meshes of the previous level stayed, the
    // second pass would count 96.
    EXPECT_EQ(r->live.size(), 48u) << "the other level's chunks (each with two sparser stand-ins) are freed, level "
                                   << level;
  }
  EXPECT_NE(perLevel[0], perLevel[1]) << "a coarser level draws meshes of its own";
  // The object is destroyed, then the world steps and the scene is drawn once more before the
  // count: the meshes have to be gone by the end of that draw.
  ground->destroy();
  f.step();
  s.draw(*f.world, 320, 240);
  r->endFrame();
  EXPECT_TRUE(r->live.empty()) << "the terrain's chunks went with its object";
}

// Chunks far from the main camera are drawn from their sparser stand-ins: on a 6.4 km terrain seen
// from one corner the nearest chunk has all its triangles and the farthest a fifth of them; from
// the opposite corner it is the other way round.
TEST(SceneRenderer, FarTerrainChunksTakeTheirSparserStandIns) {
  test::Fixture f;
  auto r = std::make_unique<CountingRenderer>();
  SceneRenderer s(*r);
  json scene = sceneWithCover(0.5, "");
  // 64 cells of 100 m give the 6.4 km side; the 10 m cells of the shared scene would make it 640
  // m.
  scene["objects"][1]["components"][0]["fields"]["cellSize"] = 100;
  f.load(scene);
  f.step();
  QualitySettings::setLevel(*f.world, 5);
  GameObject* cam = f.world->find("Cam");
  // Index count of a chunk at full detail: 16 x 16 cells, two triangles a cell, three indices a
  // triangle, 1536 in all. The farthest chunk may have a quarter of that at most, 384.
  const size_t full = 16 * 16 * 2 * 3;
  // Moving the camera to the opposite corner must swap the roles of the first and last chunk. That
  // shows the detail follows the distance and not the chunk's place in the list.
  for (float corner : {-3100.f, 3100.f}) {
    cam->transform().setPosition({corner, 50.f, corner});
    s.draw(*f.world, 320, 240);
    r->endFrame();
    ASSERT_EQ(s.views().size(), 1u);
    const std::vector<render::DrawItem>& items = s.views()[0].items;
    // Fatal, because items 0 and 15 are indexed right below.
    ASSERT_EQ(items.size(), 16u);
    // Chunks go row by row from the -x, -z corner.
    size_t nearest = r->indices.at(items[corner < 0 ? 0 : 15].mesh), farthest = r->indices.at(items[corner < 0 ? 15 : 0].mesh);
    EXPECT_EQ(nearest, full) << "corner " << corner;
    EXPECT_LE(farthest * 4, full) << "corner " << corner;
  }
}

// The cover's anchors stretch it over the whole canvas in each case, so alpha and sprite alone
// decide whether the world behind it is drawn. A hidden world means zero views, not a view without
// items.
TEST(SceneRenderer, AnOpaqueFullScreenImageHidesTheViews) {
  struct Case {
    double alpha;
    const char* sprite;
    int views;
  } cases[] = {{1.0, "", 0}, {0.95, "", 1}, {1.0, "handle", 1}};  // see-through or textured: drawn
  for (const Case& c : cases) {
    test::Fixture f;
    auto r = render::createHeadlessRenderer();
    SceneRenderer s(*r);
    f.load(sceneWithCover(c.alpha, c.sprite));
    f.step();
    s.draw(*f.world, 320, 240);
    r->endFrame();
    EXPECT_EQ(r->lastFrame().views, c.views) << "alpha " << c.alpha << " sprite '" << c.sprite << "'";
    EXPECT_EQ(r->lastFrame().uiQuads, 1) << "the image itself is drawn";
  }
}

// UI text carries its outline to the renderer, and its font shrinks with the rect it sits in
// (a caption on a button that scales away goes with it).
TEST(SceneRenderer, UiTextKeepsItsOutlineAndFollowsItsScale) {
  // Builds a fresh world for the given button scale and returns copies of the texts, as the
  // renderer that holds the originals ends with the call. The caption comes before the plain text
  // in the scene, and the checks below rely on that order.
  auto texts = [](float scale) {
    test::Fixture f;
    auto r = render::createHeadlessRenderer();
    SceneRenderer s(*r);
    f.load(nlohmann::json::parse(R"({"name":"T","objects":[{"name":"Canvas","components":[{"type":"Canvas"},
        {"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]}}],
      "children":[{"name":"button","components":[{"type":"RectTransform","fields":{"sizeDelta":[100,100]}}],
        "children":[{"name":"caption","components":[{"type":"RectTransform","fields":{"sizeDelta":[100,40]}},
          {"type":"Text","fields":{"fontSize":20}}]},
          {"name":"plain","components":[{"type":"RectTransform","fields":{"sizeDelta":[100,40]}},
          {"type":"Text","fields":{"fontSize":20,"outline":[0,0,0,0]}}]}]}]}]})"));
    // Only the button is scaled. The two texts are its children and keep their own scale, so any
    // change in their size has come down the hierarchy.
    f.world->find("Canvas/button")->transform().setLocalScale(Vec3(scale, scale, 1));
    // The scene gives neither text any content, so it is set here, before the step and the draw.
    f.world->find("Canvas/button/caption")->get<Text>()->setText("GEAR");
    f.world->find("Canvas/button/plain")->get<Text>()->setText("x");
    f.step();
    s.draw(*f.world, 1280, 720);
    r->endFrame();
    std::vector<render::UiText> out;
    for (const render::UiItem& item : s.ui().items)
      if (const auto* t = std::get_if<render::UiText>(&item)) out.push_back(*t);
    return out;
  };
  const auto full = texts(1), half = texts(0.5f), gone = texts(0);
  ASSERT_EQ(full.size(), 2u);
  ASSERT_EQ(half.size(), 2u);
  EXPECT_GT(full[0].size, 10.0f);
  EXPECT_NEAR(half[0].size, full[0].size / 2, 1e-4f) << "half the button, half the caption";
  // At scale zero the text may be dropped from the list or kept with size zero; both leave nothing
  // to see.
  if (!gone.empty()) {
    EXPECT_NEAR(gone[0].size, 0, 1e-6f) << "scaled away: nothing left floating";
  }
  // The caption has no outline field and shows the default, while the plain text sets an outline
  // with alpha 0.
  EXPECT_GT(full[0].outline.a, 0.0f) << "text is outlined by default";
  EXPECT_EQ(full[1].outline.a, 0.0f) << "unless it says otherwise";
}

}  // namespace
}  // namespace gp
