// What a player sees of each generated mission, rendered offscreen (GL on llvmpipe): the first
// gate from the start, once the instructions are closed and the flight controls are up, and the
// landing zone's paint on its runway from the final approach. "Seen" means the picture changes
// where the object is when the object alone is hidden: terrain, fog, props or the HUD in front
// of it would leave the picture unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/physics/physics_system.h"
#include "engine/render/components.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/window.h"
#include "engine/ui/ui.h"
#include "game/progress/keys.h"
#include "game/scenery/papi.h"
#include "tests/render/gl_driver_pin.h"
#include "tests/support/fixture.h"
#include "game/progress/mission_table.h"

namespace gp::test {
namespace {

constexpr int kW = 640, kH = 360;

struct Offscreen {
  std::unique_ptr<render::Window> window;
  std::unique_ptr<render::Renderer> renderer;
  std::string why;
  bool open() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    render::WindowConfig wc;
    wc.width = kW;
    wc.height = kH;
    wc.vsync = false;
    wc.hidden = true;
    window = render::Window::create(wc, why);
    if (!window) return false;
    render::testing::pinGlDriverLibraries();
    render::RendererConfig rc;
    rc.shaderDir = std::string(GP_SOURCE_DIR) + "/assets/shaders";
    rc.quality = 0;  // the lowest level a phone may run: what is seen there is seen everywhere
    renderer = render::createGlRenderer(rc, why);
    return renderer != nullptr;
  }
};

// Pixels whose colour moved by more than a small step between two frames.
int changedPixels(const render::Image& a, const render::Image& b) {
  int n = 0;
  for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
    n += d > 20;
  }
  return n;
}

class MissionViews : public ::testing::TestWithParam<int> {
 protected:
  render::Image frame() {
    scene->draw(*f.world, kW, kH);
    render::Image img;
    EXPECT_TRUE(gl.renderer->readPixels(img)) << gl.renderer->lastError();
    gl.window->swap();
    return img;
  }
  // Hidden and shown again, the difference it makes to the picture.
  int seen(GameObject* g) {
    render::Image with = frame();
    g->setActive(false);
    render::Image without = frame();
    g->setActive(true);
    return changedPixels(with, without);
  }
  void save(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / "glidepath_mission_views";
    std::filesystem::create_directories(dir);
    frame();
    gl.renderer->saveScreenshot((dir / name).string());
  }

  Offscreen gl;
  Fixture f{RunSetup{.physics = true}};
  std::unique_ptr<SceneRenderer> scene;
};

TEST_P(MissionViews, FirstGateFromTheStartAndTheZoneFromTheApproach) {
  if (!gl.open()) {
    if (!gl.renderer && !gl.window) GTEST_SKIP() << "no offscreen context: " << gl.why;
    FAIL() << gl.why;
  }
  scene = std::make_unique<SceneRenderer>(*gl.renderer);
  const int index = GetParam();
  Settings::SetInt(keys::level_played, 6);  // every mission already paid: play begins
  f.world->scenes().loadScene(index);
  // The first mission opens with its instructions; the bird strike's intro runs by itself.
  for (int i = 0; i < 900 && !f.world->find("throtle_Slider"); ++i) {
    if (f.world->find("InstructionClose")) UiSystem::scriptClick(*f.world, "InstructionClose");
    f.step();
  }
  ASSERT_TRUE(f.world->find("throtle_Slider")) << "the flight controls are up";
  f.step(20);

  const std::string m = "mission" + std::to_string(index - 1);
  GameObject* gate = f.world->find("gate_0");
  ASSERT_NE(gate, nullptr);
  save(m + "_start.png");
  EXPECT_GT(seen(gate), 60) << "the first gate is seen from the start, " << m;

  // The final approach: every camera on, at the landing instructions' trigger, eyes on the zone.
  GameObject* zone = f.world->findWithTag("landstay");
  GameObject* approach = f.world->find("LandingInstructions");
  GameObject* paint = f.world->find("Runway/zone_paint");
  ASSERT_TRUE(zone && approach && paint);
  const Vec3 eye = approach->transform().position(), at = zone->transform().position();
  const float yaw = glm::degrees(std::atan2(at.x - eye.x, at.z - eye.z));
  const float pitch = glm::degrees(std::atan2(eye.y - at.y, glm::length(Vec2(at.x - eye.x, at.z - eye.z))));
  for (GameObject* root : f.world->roots())
    for (Camera* cam : root->getAllInChildren<Camera>()) {
      cam->transform().setPosition(eye);
      cam->transform().setEulerAngles({pitch, yaw, 0});
    }
  // The approach path indicator reads the camera's elevation (as it does after each frame's
  // camera moves), and stands out beside the runway, as do the approach lights.
  GameObject* papi = f.world->find("ApproachCues/PAPI");
  ASSERT_NE(papi, nullptr);
  papi->get<PAPI_lights>()->lateUpdate();
  save(m + "_approach.png");
  EXPECT_GT(seen(papi), 8) << "the PAPI is seen from the approach, " << m;
  EXPECT_GT(seen(f.world->find("ApproachCues/approach_0")), 4) << "the nearest approach light, " << m;
  // Short final on the 3 degree path, 250 m before the PAPI, looking down the centre line.
  {
    const Vec3 lights = papi->transform().position();
    const Vec3 down = glm::normalize(Vec3(papi->transform().forward().x, 0, papi->transform().forward().z));
    const Vec3 eye2 = Vec3(0, lights.y, lights.z) + down * 250.0f + Vec3(0, 250 * std::tan(glm::radians(3.0f)), 0);
    const float yaw2 = glm::degrees(std::atan2(-down.x, -down.z));
    for (GameObject* root : f.world->roots())
      for (Camera* cam : root->getAllInChildren<Camera>()) {
        cam->transform().setPosition(eye2);
        cam->transform().setEulerAngles({3, yaw2, 0});
      }
    papi->get<PAPI_lights>()->lateUpdate();
    save(m + "_final.png");
    EXPECT_GT(seen(papi), 8) << "the PAPI on short final, " << m;
    for (GameObject* root : f.world->roots())
      for (Camera* cam : root->getAllInChildren<Camera>()) {
        cam->transform().setPosition(eye);
        cam->transform().setEulerAngles({pitch, yaw, 0});
      }
  }
  // 400 m out and 20 m up, a zone painted end to end covers about 150 pixels of this frame;
  // paint with gaps wider than a band, or a zone behind the ground, covers less than half that.
  EXPECT_GT(seen(paint), 120) << "the zone's paint is seen from the approach, " << m;
}

INSTANTIATE_TEST_SUITE_P(Missions, MissionViews, ::testing::Range(2, MissionTable::get().lastBuildIndex() + 1),
                         [](const auto& info) { return "mission" + std::to_string(info.param - 1); });

}  // namespace
}  // namespace gp::test
