#pragma once
// Every stored-settings key the game uses, in one place. Each constant is named after its key
// text exactly; the game's code reads and writes keys only through these names.
// Missing keys read as 0 (ints) or "" (strings); see each owner for its starting value.

#include <string>

namespace gp::keys {

// Progress and money (ints unless noted).
inline constexpr const char* health_Index = "health_Index";      // life balance
inline constexpr const char* p_Cash = "p_Cash";                  // cash for aircraft
inline constexpr const char* level_Unlocked = "level_Unlocked";  // missions 1..n open (N + 1 = all N)
inline constexpr const char* level_played = "level_played";      // entry prices paid, 0..N
inline constexpr const char* plane_1 = "plane_1";                // aircraft 1..6 owned (1)
inline constexpr const char* plane_2 = "plane_2";
inline constexpr const char* plane_3 = "plane_3";
inline constexpr const char* plane_4 = "plane_4";
inline constexpr const char* plane_5 = "plane_5";
inline constexpr const char* plane_6 = "plane_6";
inline constexpr const char* lastTime = "lastTime";  // string: time of the last timed life bonus


// Flow between scenes.
inline constexpr const char* SkipLevel = "SkipLevel";  // 0 idle, 1 asked, 2 skip, 3 video failed
inline constexpr const char* isLevelSelectionEnable = "isLevelSelectionEnable";
inline constexpr const char* Demo = "Demo";
inline constexpr const char* Failed = "Failed";
inline constexpr const char* EnterShop = "EnterShop";  // never written

// Sound (absent means on).
inline constexpr const char* SFX = "SFX";
inline constexpr const char* BackgroundSound = "BackgroundSound";

// The options screen (absent: 100, 100, "device", 0).
inline constexpr const char* MusicVolume = "MusicVolume";      // 0..100 %, on top of the switch
inline constexpr const char* EffectsVolume = "EffectsVolume";  // 0..100 %
inline constexpr const char* Quality = "Quality";  // string: "device" (the API level's), "auto" or "0".."5"
inline constexpr const char* ShowFPS = "ShowFPS";  // the frame-rate counter shown (1) or not (0)
// The desktop's key and pad hints beside the controls: 1 hides them (absent or 0: shown).
inline constexpr const char* HideKeyHints = "HideKeyHints";

// Advertising.
inline constexpr const char* AdStatus = "AdStatus";  // string: ads on only when exactly "true"
inline constexpr const char* Removeads = "Removeads";

// Signals between the ad manager and its two ad hosts (ints, set 1 / cleared 0).
inline constexpr const char* LoadfbBanner = "LoadfbBanner";
inline constexpr const char* DestroyefbBanner = "DestroyefbBanner";
inline constexpr const char* LoadfbBannerMedium = "LoadfbBannerMedium";
inline constexpr const char* DestroyefbBannerMedium = "DestroyefbBannerMedium";
inline constexpr const char* FB_Inter = "FB_Inter";
inline constexpr const char* FB_InterDestroye = "FB_InterDestroye";
inline constexpr const char* admob_Vidnet = "admob_Vidnet";
inline constexpr const char* vidnet = "vidnet";
inline constexpr const char* bannertype = "bannertype";  // string: "" or "banner"

// The ownership key of aircraft n (1..6), or nullptr: aircraft 0 is always owned and has none.
constexpr const char* planeKey(int n) {
  constexpr const char* planes[] = {plane_1, plane_2, plane_3, plane_4, plane_5, plane_6};
  return n >= 1 && n <= 6 ? planes[n - 1] : nullptr;
}

// Each mission's best landing, "best_landing_M" for mission M of the mission table: 10 x its
// stars (1..3) + its sink grade (0 hard .. 3 perfect); 0 or absent before the first. Empty for
// a number that is not a mission.
std::string bestLandingKey(int m);

// Every key above, for tools and checks (the best-landing keys are per mission: bestLandingKey).
inline constexpr const char* all[] = {
    health_Index, p_Cash, level_Unlocked, level_played, plane_1, plane_2, plane_3, plane_4,
    plane_5, plane_6, lastTime, SkipLevel, isLevelSelectionEnable, Demo, Failed, EnterShop, SFX,
    BackgroundSound, MusicVolume, EffectsVolume, Quality, ShowFPS, HideKeyHints, AdStatus, Removeads, LoadfbBanner,
    DestroyefbBanner, LoadfbBannerMedium, DestroyefbBannerMedium, FB_Inter, FB_InterDestroye, admob_Vidnet, vidnet, bannertype};

}  // namespace gp::keys
