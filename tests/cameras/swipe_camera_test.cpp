// rotate_cam: swipes pick views; requests while moving or toward the current view are ignored;
// from a side view the camera goes back through the front with the documented timings; swipes
// count only while the camera is on, and a touch on a button or the joystick's knob is theirs.
#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/core/world.h"
#include "engine/render/components.h"
#include "game/cameras/rotate_cam.h"
#include "tests/ui/ui_scene.h"

namespace gp::test {
namespace {

using json = nlohmann::json;

json clip(const std::string& name, float yaw, float pitch) {
  return {{"name", name}, {"length", 2.5}, {"loop", false},
          {"curves", {{{"path", ""}, {"property", "rotation"}, {"keys", {{0, {0, 0, 0}}, {2.5, {pitch, yaw, 0}}}}}}}};
}

class SwipeFixture : public Fixture {
 public:
  SwipeFixture() {
    json clips = {clip("camera_rot_left", -90, 0), clip("camera_rot_right", 90, 0), clip("camera_rot_up", 0, -60),
                  clip("camera_rot_down", 0, 60)};
    // A CAM button at the lower right of a HUD canvas, a probe counting its clicks.
    RectSpec camButton{{1, 0}, {1, 0}, {0.5f, 0.5f}, {-70, 350}, {84, 84}};
    json scene = uiScene({uiObject("switch_camera", camButton, {image(), {{"type", "Button"}, {"fields", {{"onClick", bindTo("hit")}}}}})});
    scene["objects"].push_back(
        {{"name", "cockpitCam"},
         {"components", {{{"type", "Camera"}}, {{"type", "Animation"}, {"fields", {{"clips", clips}}}}}}});
    scene["objects"].push_back(
        {{"name", "swiper"}, {"components", {{{"type", "rotate_cam"}, {"fields", {{"camera_obj", "cockpitCam"}}}}}}});
    // The joystick's knob, at the lower right (about 998..1216 x 65..231).
    scene["objects"].push_back({{"name", "joyStick"}, {"components", {{{"type", "ScreenImage"}}, {{"type", "Aircraft_Handle"}}}}});
    load(scene);
    step();
    cam = world->find("swiper")->get<rotate_cam>();
    anim = world->find("cockpitCam")->get<Animation>();
  }
  // A finger down at `from`, moved to `to`, lifted.
  void swipe(Vec2 from, Vec2 to) {
    input.touchDown(1, from);
    step();
    input.touchMove(1, to);
    step();
    input.touchUp(1, to);
    step();
  }
  std::string flags() const {
    return std::string(cam->left ? "L" : "-") + (cam->right ? "R" : "-") + (cam->up ? "U" : "-") + (cam->down ? "D" : "-");
  }
  bool anyClipPlaying() const {
    for (const char* c : {"camera_rot_left", "camera_rot_right", "camera_rot_up", "camera_rot_down"})
      if (anim->isPlaying(c)) return true;
    return false;
  }
  rotate_cam* cam = nullptr;
  Animation* anim = nullptr;
};

TEST(SwipeCamera, SwipesChooseViewsFromTheFront) {
  struct Case {
    Vec2 from, to;
    const char* clip;
    const char* viewFlags;
  } cases[] = {
      {{600, 300}, {400, 300}, "camera_rot_left", "-RUD"},   // finger left by 200
      {{400, 300}, {600, 300}, "camera_rot_right", "L-UD"},  // finger right by 200
      {{500, 300}, {530, 500}, "camera_rot_up", "LR-D"},     // within 80 sideways: up
      {{500, 300}, {500, 300}, "camera_rot_up", "LR-D"},     // a tap: up too
  };
  for (const Case& c : cases) {
    SwipeFixture f;
    f.swipe(c.from, c.to);
    EXPECT_EQ(f.flags(), "----") << c.clip << ": moving";
    EXPECT_TRUE(f.anim->isPlaying(c.clip)) << c.clip;
    f.stepSeconds(2.4);
    EXPECT_EQ(f.flags(), "----") << "not there before 2.51 s";
    f.stepSeconds(0.2);
    EXPECT_EQ(f.flags(), c.viewFlags) << c.clip;
  }
}

TEST(SwipeCamera, RequestsWhileMovingOrTowardTheCurrentViewAreIgnored) {
  SwipeFixture f;
  f.swipe({600, 300}, {400, 300});  // to Left
  f.stepSeconds(1);
  f.swipe({400, 300}, {600, 300});  // Right while moving
  EXPECT_TRUE(f.anim->isPlaying("camera_rot_left"));
  EXPECT_FALSE(f.world->find("swiper")->get<rotate_cam>()->isInvoking("right_anim"));
  f.stepSeconds(2);
  EXPECT_EQ(f.flags(), "-RUD") << "arrived at Left; the right swipe was dropped";
  float t = f.anim->state("camera_rot_left")->time;
  f.cam->call_left();  // toward the current view
  EXPECT_EQ(f.flags(), "-RUD");
  EXPECT_FALSE(f.cam->isInvoking("set_true_other_l"));
  EXPECT_FLOAT_EQ(f.anim->state("camera_rot_left")->time, t);
}

TEST(SwipeCamera, FromLeftUpGoesBackThroughTheFrontWithItsTimings) {
  SwipeFixture f;
  f.swipe({600, 300}, {400, 300});
  f.stepSeconds(2.6);
  ASSERT_EQ(f.flags(), "-RUD");
  // The request (a tap asks for Up).
  f.input.touchDown(1, {500, 300});
  f.step();
  f.input.touchUp(1, {500, 300});
  f.step();
  AnimState* left = f.anim->state("camera_rot_left");
  EXPECT_FLOAT_EQ(left->speed, -1) << "the left clip runs backwards";
  EXPECT_TRUE(left->playing);
  EXPECT_GT(left->time, 2.4f) << "from its end";
  EXPECT_EQ(f.flags(), "----");
  EXPECT_FALSE(f.anim->isPlaying("camera_rot_up"));
  f.stepSeconds(2.45);
  EXPECT_FALSE(f.anim->isPlaying("camera_rot_up")) << "not before 2.5 s";
  f.stepSeconds(0.1);
  EXPECT_TRUE(f.anim->isPlaying("camera_rot_up")) << "up 2.5 s after the request";
  EXPECT_FLOAT_EQ(f.anim->state("camera_rot_up")->speed, 1);
  f.cam->call_right();
  EXPECT_FALSE(f.cam->isInvoking("right_anim")) << "still moving";
  f.stepSeconds(2.4);  // 4.95 s
  EXPECT_EQ(f.flags(), "----");
  f.stepSeconds(0.2);  // 5.15 s
  EXPECT_EQ(f.flags(), "LR-D") << "the next request is accepted from 5.1 s";
  f.cam->call_right();
  EXPECT_TRUE(f.cam->isInvoking("right_anim"));
}

TEST(SwipeCamera, SwipesCountOnlyWhileItsCameraIsOn) {
  SwipeFixture f;
  Camera* camera = f.world->find("cockpitCam")->get<Camera>();
  camera->setEnabled(false);  // the cycle moved on to another camera
  f.swipe({600, 300}, {400, 300});
  f.input.touchDown(2, {500, 300});  // begun while off, lifted once the camera is back on
  f.step();
  camera->setEnabled(true);
  f.step();
  f.input.touchUp(2, {300, 300});
  f.step();
  EXPECT_EQ(f.flags(), "LRUD");
  EXPECT_FALSE(f.anyClipPlaying()) << "a camera nobody sees does not turn";
  f.swipe({600, 300}, {400, 300});
  EXPECT_TRUE(f.anim->isPlaying("camera_rot_left")) << "on again, swipes turn it";
}

TEST(SwipeCamera, ATouchOnAButtonOrTheKnobIsTheirsNotASwipe) {
  SwipeFixture f;
  const Vec2 cam(1280 - 70, 350);
  f.swipe(cam, cam);  // a tap on CAM
  f.swipe(cam, cam + Vec2(-200, 0));  // a press on CAM dragged off it
  EXPECT_EQ(f.world->find("Probe")->get<UiProbe>()->count("hit"), 1u) << "the tap clicked the button";
  EXPECT_EQ(f.flags(), "LRUD");
  EXPECT_FALSE(f.anyClipPlaying()) << "neither touch turned the view to the sky";
  f.swipe({1100, 150}, {900, 150});  // the stick pushed left and let go
  EXPECT_EQ(f.flags(), "LRUD") << "the knob's finger is the joystick's";
  f.swipe({500, 300}, {500, 300});
  EXPECT_TRUE(f.anim->isPlaying("camera_rot_up")) << "a tap beside the HUD still asks for Up";
}

}  // namespace
}  // namespace gp::test
