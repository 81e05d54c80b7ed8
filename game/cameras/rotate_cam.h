#pragma once
// Swipe look-around: turns the camera between the front view and four side views by playing
// the clips "camera_rot_left", "camera_rot_right", "camera_rot_up", "camera_rot_down" on the
// Animation of `camera_obj`. A view's flag is false while it is shown; all four are false while
// the camera moves, so requests made then are ignored. Swipes count only while the camera on
// `camera_obj` is on, and a touch that a UI control holds (a HUD button) is that control's.
#include "engine/core/component.h"

namespace gp {

class Animation;

class rotate_cam : public Component {
  GP_COMPONENT(rotate_cam, Component)
 public:
  GameObject* camera_obj = nullptr;
  Animation* anim = nullptr;
  Vec2 posF{0}, posL{0};
  int swipeFinger = -1;  // the finger whose swipe posF and posL follow; -1 for none
  bool left = true, right = true, up = true, down = true;

  void start() override;
  void update() override;

  // Requests for a view.
  void call_left();
  void call_right();
  void call_up();
  void call_down();
  // Entering a view.
  void set_true_other_l();
  void set_true_other_r();
  void set_true_other_u();
  void set_true_other_d();
  // Playing a view's clip from the front.
  void left_anim();
  void right_anim();
  void up_anim();
  void down_anim();
  void set_false();

  static constexpr float kFromFront = 2.51f;    // front to a side view
  static constexpr float kBackThenOn = 2.5f;    // back to the front, then the new clip starts
  static constexpr float kViaFront = 5.1f;      // side view to side view
  static constexpr float kSwipe = 80;           // pixels

 private:
  enum View { Left, Right, Up, Down };
  void request(View to);
  bool& flag(View v);
  void play(View v);
  void setAll(bool on);
  bool cameraOn() const;
};

}  // namespace gp
