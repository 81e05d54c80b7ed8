// The immediate-mode GUI through Dear ImGui on the desktop host (offscreen driver, GL 3.3 core
// and GLES 3.0): a wrapped label, a turned texture and a window land where their rects say in
// the frame read back, and a mouse drag or a finger on the window stays out of the game's touches.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/gui.h"
#include "tests/app/desktop_harness.h"
#include "tests/render/gl_driver_pin.h"

namespace gp {

// Draws whatever the test gives it from onGUI.
class ImGuiProbe : public Component {
  GP_COMPONENT(ImGuiProbe, Component)
 public:
  std::function<void()> draw;
  void onGUI() override {
    if (draw) draw();
  }
};
GP_REGISTER(ImGuiProbe) {}

namespace {
using test::DesktopRun;

constexpr int kW = 480, kH = 270;

// Pixels of a region (top-left origin, GUI convention) for which `match` holds.
template <class Match>
int count(const render::Image& img, int x0, int y0, int x1, int y1, Match match) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
      n += match(p[0], p[1], p[2]) ? 1 : 0;
    }
  return n;
}
bool red(int r, int g, int b) { return r > 180 && g < 80 && b < 80; }
bool green(int r, int g, int b) { return g > 200 && r < 60 && b < 60; }
bool blue(int r, int g, int b) { return b > 180 && r < 80 && g < 80; }
bool dark(int r, int g, int b) { return r < 45 && g < 45 && b < 45; }  // ImGui's window background

struct GuiRun {
  DesktopRun run;
  ImGuiProbe* probe = nullptr;
  std::string why;
  std::vector<std::string> glErrors;  // logged "OpenGL error" lines
  int sink = addLogSink([this](std::string_view l) {
    if (l.find("OpenGL error") != std::string_view::npos) glErrors.emplace_back(l);
  });
  ~GuiRun() { removeLogSink(sink); }
  bool open(bool gles) {
    if (!run.open(kW, kH, gles, why)) return false;
    render::testing::pinGlDriverLibraries();
    probe = run.world().create("gui")->add<ImGuiProbe>();
    run.frame();  // started: it draws from the next frame on
    return true;
  }
  void mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x, e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = x, e.button.y = y;
    }
    SDL_PushEvent(&e);
    run.frame();
  }
  void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x / float(kW), e.tfinger.y = y / float(kH);
    SDL_PushEvent(&e);
    run.frame();
  }
};

class ImGuiGuiTest : public ::testing::TestWithParam<bool> {};

TEST_P(ImGuiGuiTest, LabelTurnedTextureAndWindowAreDrawnWhereTheirRectsSay) {
  GuiRun g;
  if (!g.open(GetParam())) GTEST_SKIP() << "no offscreen GL: " << g.why;
  Rect returned{};
  g.probe->draw = [&] {
    // Two words too wide for one line: the second wraps below the first.
    const Gui gui(*g.probe);
    gui.label(Rect{20, 20, 110, 100}, "MMM MMM", Color(1, 0, 0, 1), 40);
    // A bar hanging down from its pivot, turned 90 degrees: clockwise, it points left.
    gui.rotateAroundPivot(90, Vec2(360, 60));
    gui.drawTexture(Rect{350, 60, 20, 100}, "white", Color(0, 1, 0, 1));
    gui.resetMatrix();
    returned = gui.window(7, Rect{40, 150, 200, 100}, "Probe", [&gui] {
      gui.label(Rect{10, 40, 180, 50}, "WWW", Color(0, 0, 1, 1), 30);
    });
  };
  g.run.shot();  // ImGui places a new window on its first frame and shows it from the second
  render::Image img = g.run.shot();
  EXPECT_TRUE(g.run.host->screenshot(::testing::TempDir() + "imgui_gui.png"));
  ASSERT_EQ(img.width, kW);
  ASSERT_EQ(img.height, kH);

  EXPECT_GT(count(img, 20, 20, 130, 62, red), 150) << "first line of the label";
  EXPECT_GT(count(img, 20, 62, 130, 110, red), 150) << "wrapped second line";
  EXPECT_EQ(count(img, 135, 0, kW, kH, red), 0) << "nothing past the label's rect";

  const int bar = 80 * 16;  // the turned bar's middle: x 270..350, y 52..68
  EXPECT_GT(count(img, 270, 52, 350, 68, green), bar * 9 / 10) << "bar turned clockwise to the left";
  EXPECT_EQ(count(img, 352, 90, 368, 150, green), 0) << "not where it hung before turning";
  EXPECT_EQ(count(img, 370, 52, 450, 68, green), 0) << "not turned anticlockwise";

  EXPECT_FLOAT_EQ(returned.x, 40);
  EXPECT_FLOAT_EQ(returned.y, 150);
  EXPECT_FLOAT_EQ(returned.w, 200);
  EXPECT_FLOAT_EQ(returned.h, 100);
  EXPECT_GT(count(img, 44, 175, 236, 188, dark), 192 * 13 * 9 / 10) << "window background under the title";
  EXPECT_GT(count(img, 50, 190, 230, 240, blue), 150) << "content label, relative to the window's corner";
  EXPECT_EQ(count(img, 0, 0, 40, kH, blue), 0) << "content is not drawn at the screen's corner";
  EXPECT_TRUE(g.glErrors.empty()) << g.glErrors.front();
}

INSTANTIATE_TEST_SUITE_P(Contexts, ImGuiGuiTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Gles30" : "Gl33"; });

TEST(ImGuiGui, DraggingTheWindowMovesItAndTheClickIsNotATouch) {
  GuiRun g;
  if (!g.open(false)) GTEST_SKIP() << "no offscreen GL: " << g.why;
  Rect rect{40, 60, 160, 100};
  g.probe->draw = [&] { rect = Gui(*g.probe).window(3, rect, "Drag me", {}); };
  g.run.frames(2);

  g.mouse(SDL_MOUSEMOTION, 100, 68);  // on the title bar
  g.mouse(SDL_MOUSEBUTTONDOWN, 100, 68);
  EXPECT_EQ(g.run.input().touchCount(), 0) << "the press belongs to the window";
  EXPECT_FALSE(g.run.input().mouseButtonHeld(0));
  g.mouse(SDL_MOUSEMOTION, 150, 90);
  g.mouse(SDL_MOUSEMOTION, 200, 130);
  EXPECT_EQ(g.run.input().touchCount(), 0) << "nor does the drag reach the game";
  g.mouse(SDL_MOUSEBUTTONUP, 200, 130);
  g.run.frames(2);  // the mouse let go: the window stays

  EXPECT_FLOAT_EQ(rect.x, 140);
  EXPECT_FLOAT_EQ(rect.y, 122);
  EXPECT_FLOAT_EQ(rect.w, 160);
  render::Image img = g.run.shot();
  EXPECT_GT(count(img, 145, 150, 295, 215, dark), 150 * 65 * 9 / 10) << "drawn at its new place";
  EXPECT_EQ(count(img, 45, 90, 135, 120, dark), 0) << "and no longer at the old one";

  // A resize replaces the offscreen SDL window: ImGui follows and the window keeps its place.
  g.run.host->resize(400, 240);
  g.run.frame();
  img = g.run.shot();
  ASSERT_EQ(img.width, 400);
  EXPECT_GT(count(img, 145, 150, 295, 215, dark), 150 * 65 * 9 / 10) << "drawn after the resize";

  g.run.host->resize(kW, kH);
  g.run.frame();

  // A finger on the window is the window's too, until it lifts.
  g.finger(SDL_FINGERDOWN, 5, 200, 180);
  g.finger(SDL_FINGERMOTION, 5, 210, 185);
  EXPECT_EQ(g.run.input().touchCount(), 0) << "a touch on the window";
  g.finger(SDL_FINGERUP, 5, 210, 185);

  // A press or a finger away from every window is the game's.
  g.mouse(SDL_MOUSEMOTION, 360, 60);
  g.mouse(SDL_MOUSEBUTTONDOWN, 360, 60);
  EXPECT_EQ(g.run.input().touchCount(), 1);
  g.mouse(SDL_MOUSEBUTTONUP, 360, 60);
  g.finger(SDL_FINGERDOWN, 6, 400, 60);
  EXPECT_EQ(g.run.input().touchCount(), 1);
  g.finger(SDL_FINGERUP, 6, 400, 60);
  EXPECT_FLOAT_EQ(rect.x, 140);
}

}  // namespace
}  // namespace gp
