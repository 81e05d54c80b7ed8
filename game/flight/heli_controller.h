#pragma once
// HeliController: flies the player's aircraft and owns the cockpit behaviour tied to it. Each
// frame it fills the world's control block (flight_controls.h: the joystick has written the
// stick; the throttle slider, the brake, hold and boost buttons and the gear), steps the plain
// flight model (flight_model.h: angles, speed and position) and applies the step to the scene:
// the transform, gravity for a fall (`rig`), the falling camera, the engine sound and the
// cockpit readouts (speed, attitude indicator, streaks, hold face). Besides: boost, camera
// cycle, crash camera, landing gear and brake buttons, the landing check in the zone tagged
// "landstay", route boxes tagged "box_Trig" and the mission-area boundary warning.
// Needs: the world's control block; the mission flags in the world (game/common/mission_state.h);
// UI, animation, audio, camera and rigid-body components on the scene objects.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "game/common/flight_state.h"

namespace gp {

class Animation;
struct FlightControls;
class AudioSource;
class Camera;
class Rigidbody;
class RectTransform;
class Slider;
class Text;

class HeliController : public Component {
  GP_COMPONENT(HeliController, Component)
 public:
  // Class-wide, kept in the world (game/common/flight_state.h).
  static bool& islanded_Success(World& w) { return w.state<FlightState>().islanded_Success; }  // no landing yet
  static bool& isPlane_hitted(World& w) { return w.state<FlightState>().isPlane_hitted; }      // bird strike
  static bool& isGravity(World& w) { return w.state<FlightState>().isGravity; }                // falling
  static bool& isTakeOff(World& w) { return w.state<FlightState>().isTakeOff; }                // has climbed

  // Scene objects.
  GameObject* aircraft_obj = nullptr;
  Animation* gearAnim = nullptr;
  Animation* gearAnim2 = nullptr;
  std::vector<Camera*> All_camera;  // at least five; [4] is the falling camera
  int camera_Index = 0;
  Camera* mCameraObj = nullptr;
  Camera* missionCompleteCamera = nullptr;
  bool isPlane_Max = false;
  int isPlane_Exspeed = 5;
  int transform_y_val = 150;
  int gear_hide_height = 30;
  int bend_yAxis = 10;
  Vec3 rot{0};
  float speed = 0;
  Slider* Throttle = nullptr;
  float throttleMax = 0;  // the throttle slider's top for this aircraft (0: as the scene set it)
  AudioSource* engineAudio = nullptr;
  Rigidbody* rig = nullptr;
  float heightVal = 0;
  GameObject* x1Btn = nullptr;
  GameObject* xxBtn = nullptr;
  GameObject* btnHold = nullptr;
  bool isBoost = false;
  float speedBoost = 1.1f;
  float displayV = 0;
  GameObject* speedText = nullptr;
  Text* spText = nullptr;
  GameObject* brakeObj = nullptr;
  float speedForSound = 0;
  Vec2 joyPos{0};
  GameObject* landingGear = nullptr;
  GameObject* landingGearPressed = nullptr;
  GameObject* landingGearUnpressed = nullptr;
  GameObject* landingGearUnpressed_txt = nullptr;
  bool isLandingGear = true;
  bool gear_anim = true;
  GameObject* center_object = nullptr;
  GameObject* player_center_object = nullptr;
  int boundry_val = 0;
  float boundry_alarming = 0;
  Text* counter_val = nullptr;
  GameObject* angleMeter = nullptr;
  RectTransform* angleVal = nullptr;
  bool mov_status = false;
  Animation* anim_Gear_btn = nullptr;
  bool landing_Gear_btn_anim = true;
  Animation* anim_Brake_btn = nullptr;
  bool brake_btn_down_check = true;
  bool brake_btn_up_check = true;
  bool isFly = false;
  bool set_if_Fly = false;
  AudioSource* plane_fly = nullptr;
  std::vector<std::string> plane_audios;  // [0] is the engine clip
  float count_down = 9;
  GameObject* alert_for_route = nullptr;
  Text* counter_text = nullptr;
  GameObject* alert_for_Altitude = nullptr;
  bool is_box_Trig = false;
  int player_numb = 0;
  GameObject* Speed_particles = nullptr;
  float particles_activation_height = 10;
  float air_activation = 15;
  GameObject* air_particles = nullptr;

  void awake() override;
  void start() override;
  void update() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerStay(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  // Named messages and controls.
  void landingDownGear();
  void switchCamera();
  void planecontroller_destroy();
  void fuel_end_force();
  void boostButton();
  void boostOff();  // the boost lets go (at touchdown); nothing when it is off
  void switch_start_sound();
  void reloadScene();
  void boundry_timer();
  void button_click_sound();
  void explode_force() {}
  void notification_text(int gear_text, int speed_text) {}

  // Timed calls.
  void calculateHeight();
  void getComponent();
  void startSound();
  void fly_set_false() { isFly = false; }
  void play_blink();
  void landingGear_false();
  void brakeObj_false();
  void stopAnim() { gear_anim = true; }
  void comp();

  // Internal steps.
  void switch_cam();
  void speedo();
  void exceedLimit();
  void landing_Gear_btn_down();
  void brake_btn_up();
  void brake_btn_down();
  void gearRise_Anim(bool gearUp, bool land);
  void play_Gear_anim();

 private:
  FlightControls& readControls();
  void setGravity();
  // Cockpit readouts of a step.
  void engineSound(float cruiseSpeed, float dt);
  void airStreaks(float cruiseSpeed);
  void attitude();
  void speedReadout();
  void setCamera(Camera* c, bool on);
  void playBackwards(Animation* anim, const std::string& clip);
  void playAt(Animation* anim, const std::string& clip, float speed);

  bool onGear_ = false;  // held on the gear at 2 in the last flight step
};

}  // namespace gp
