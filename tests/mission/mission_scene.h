/*
 * Builds the JSON of a small mission scene in memory, so tests can change it before it is loaded.
 * ui() and text() make single nodes, missionScene() hangs them under one canvas and points the
 * components' fields at them by path, and managerFields() and activatorFields() reach back into
 * the result for edits. These two go by position: objects 0 to 6 are the aircraft, 7 is the canvas
 * and 8 holds both components. Adding or moving an object ahead of that one breaks them.
 */
#pragma once
// A small mission scene for tests: the manager with its panels, seven aircraft, the mission
// timer and the fuel gauge. `tweak` edits the JSON before loading.
#include <string>

#include <nlohmann/json.hpp>

namespace gp::test {

inline nlohmann::json ui(const std::string& name, bool active = true, nlohmann::json comps = nlohmann::json::array()) {
  return {{"name", name}, {"active", active}, {"components", comps}};
}
// The braces nest as pair, object, array: the result is a list with one Text component.
inline nlohmann::json text(const std::string& name, bool active = true) {
  return ui(name, active, {{{"type", "Text"}}});
}

inline nlohmann::json missionScene(int buildIndex = 3) {
  using nlohmann::json;
  json canvas = {{"name", "Canvas"}, {"children", json::array()}};
  // ch refers into canvas, while objects.push_back(canvas) below stores a copy, so every child has
  // to be added before that call.
  auto& ch = canvas["children"];
  ch.push_back(ui("gamePlay", false, {{{"type", "Animation"}, {"fields", {{"clips", {"game_play", "throttle_slide"}}}}}}));
  ch.push_back(ui("instructionBG", false));
  ch.push_back(ui("pauseDialogue", false));
  ch.push_back(ui("completeDialogue", false));
  ch.push_back(ui("failedDialogue", false));
  ch.push_back(ui("joyStick", false));
  ch.push_back(ui("loading", false));
  ch.push_back(ui("Alert", false));
  ch.push_back(ui("alert_fuel", false));
  ch.push_back(ui("fuel_Counter_bg", false,
                  {{{"type", "Fuel_count_down"},
                    {"fields", {{"fuel_counter_bg", "Canvas/fuel_Counter_bg"}, {"count_down_text", "Canvas/fuel_Counter_bg/count_down_text"}}}}}));
  // back() is the fuel_Counter_bg node just added, so this line must directly follow its push. The
  // child gives the path Canvas/fuel_Counter_bg/count_down_text its target.
  ch.back()["children"] = json::array({text("count_down_text")});
  ch.push_back(ui("fuel_end_text", false));
  ch.push_back(text("Wrong_Landing", false));
  ch.push_back(ui("time_end_text", false));
  ch.push_back(text("life_Health"));
  ch.push_back(text("cashEarned"));
  ch.push_back(text("lifeCash"));
  ch.push_back(text("current_level_text"));
  ch.push_back(text("GO_rewardedfailed"));
  ch.push_back(text("Score"));
  ch.push_back(ui("throtle_Slider", true, {{{"type", "Slider"}}}));
  ch.push_back(ui("star_0", false));
  ch.push_back(ui("star_1", false));
  ch.push_back(ui("star_2", false));
  json fuel = json::array();
  for (int i = 0; i < 12; ++i) {
    // Only image 11 starts lit, to match the fuel_index of 11 set below.
    ch.push_back(ui("fuel_" + std::to_string(i), i == 11));
    fuel.push_back("Canvas/fuel_" + std::to_string(i));
  }
  json aircraft = json::array(), objects = json::array();
  // The manager needs seven; with six the scene is refused. They stand at the top level, so the
  // fields name them without a path.
  for (int i = 0; i < 7; ++i) {
    std::string n = "aircraft_" + std::to_string(i);
    aircraft.push_back(n);
    objects.push_back({{"name", n}, {"tag", "Player"}, {"position", {0, 2, 0}}});
  }
  json gm = {{"current_Level", buildIndex},
             {"Player_Collection", aircraft},
             {"gamePlay", "Canvas/gamePlay"},
             {"instructionBG", "Canvas/instructionBG"},
             {"pauseDialogue", "Canvas/pauseDialogue"},
             {"completeDialogue", "Canvas/completeDialogue"},
             {"failedDialogue", "Canvas/failedDialogue"},
             {"joyStick", "Canvas/joyStick"},
             {"loading", "Canvas/loading"},
             {"Alert", "Canvas/Alert"},
             {"life_Health", "Canvas/life_Health"},
             {"cashEarned", "Canvas/cashEarned"},
             {"lifeCash", "Canvas/lifeCash"},
             {"current_level_text", "Canvas/current_level_text"},
             {"GO_rewardedfailed", "Canvas/GO_rewardedfailed"},
             {"throtle_Slider", "Canvas/throtle_Slider"},
             {"stars_on_Complete", {"Canvas/star_0", "Canvas/star_1", "Canvas/star_2"}},
             {"fuel", fuel},
             {"fuel_index", 11},
             {"alert_fuel", "Canvas/alert_fuel"},
             {"fuel_Counter_bg", "Canvas/fuel_Counter_bg"},
             {"fuel_end_text", "Canvas/fuel_end_text"},
             {"Wrong_Landing", "Canvas/Wrong_Landing"}};
  // Neither isTime_Based nor missionTime is set here; timed tests add them through
  // activatorFields().
  json pa = {{"players", aircraft}, {"Score", "Canvas/Score"}, {"time_end_text", "Canvas/time_end_text"}};
  objects.push_back(canvas);
  // The order of the two components matters: managerFields() takes the first and activatorFields()
  // the second.
  objects.push_back({{"name", "GameManager"},
                     {"components", {{{"type", "Game_Manager"}, {"fields", gm}}, {{"type", "plane_activator"}, {"fields", pa}}}}});
  objects.push_back({{"name", "SoundPlayer"}, {"components", {{{"type", "PlaySound"}}}}});
  objects.push_back({{"name", "SliderMgr"}, {"components", {{{"type", "sliderMgr"}}}}});
  return {{"name", "Mission"}, {"objects", objects}};
}

// The components' fields inside a scene made by missionScene().
inline nlohmann::json& managerFields(nlohmann::json& s) { return s["objects"][8]["components"][0]["fields"]; }
// Returns a reference into s, so an edit changes the scene itself; s must outlive the reference.
inline nlohmann::json& activatorFields(nlohmann::json& s) { return s["objects"][8]["components"][1]["fields"]; }

}  // namespace gp::test
