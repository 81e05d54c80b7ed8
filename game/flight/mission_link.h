#pragma once
// What the flight controls read from and write to the mission's own components (the mission
// manager's class-wide flags and panels, the hold button, the water probe, the store's aircraft
// number) and the sound player's cues. Kept behind these calls so the flight code builds on its
// own; when the mission components are present, mission_link.cpp forwards to them.
#include <string_view>

namespace gp {

class World;

struct MissionLink {
  // Mission manager, class-wide.
  static bool isFailed();
  static void setFailed(bool on);
  static bool isComplete();
  static void setComplete(bool on);
  static bool isPause();
  static void setPause(bool on);
  static bool endFuelOnce();
  static void setEndFuelOnce(bool on);
  static bool isBreakPressed();
  static void setBreakPressed(bool on);
  // Mission manager, through its instance: play has begun; the fuel offer and the cannot-pay
  // panel are shown.
  static bool isPlaying();
  static void setPlaying(bool on);
  static bool fuelOfferShown();
  static void setFuelOfferShown(bool on);
  static bool alertShown();
  static void setAlertShown(bool on);
  // The hold button (plane_activator).
  static bool buttonHold();
  static void setButtonHold(bool on);
  // The water probe (rayCast): the ground below is water.
  static bool isWater();
  static void setWater(bool on);
  // The store's chosen aircraft number.
  static int planeNumber();
  static void setPlaneNumber(int n);

  // The sound-effects switch is on (its value is exactly 1).
  static bool effectsOn();

  // Plays one of the sound player's cues by its operation name ("PlayGearInSound"); nothing
  // when the scene has no sound player.
  static void playCue(World& world, std::string_view op);

  // Back to a new mission's state (tests, class-wide reset).
  static void reset();
};

}  // namespace gp
