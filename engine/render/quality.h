#pragma once
// The rendering quality table, levels 0 (weak phones) to 5 (desktops). Pure data, no GL.
#include <algorithm>
#include <array>

namespace gp::render {

enum class ShadowDetail { Off, Blob };
enum class WaterDetail { Flat, Waves };

struct QualityLevel {
  float renderScale;      // 3D scene resolution relative to the window (UI is always full size)
  int msaaSamples;        // 0 = no anti-aliasing, else multisample count of the scene buffer
  float drawDistance;     // metres; items farther than this are not drawn, far plane is clamped
  float particleDensity;  // fraction of the particles asked for that are drawn, 0..1
  WaterDetail water;      // flat colour plane or animated waves in the vertex shader
  int waterGrid;          // quads per side of generated water planes at this level
  ShadowDetail shadows;   // blob shadows under aircraft and props
  bool fog;               // distance fog (cheap; off only where every cycle counts)
  int terrainStep;        // terrain meshes keep every n-th height sample (makeTerrain's step)
};

inline constexpr std::array<QualityLevel, 6> kQualityTable{{
    //  scale  msaa  dist   part   water               grid  shadows             fog  terrain
    {0.50f, 0, 700.f, 0.25f, WaterDetail::Flat, 1, ShadowDetail::Off, true, 2},
    {0.65f, 0, 1000.f, 0.40f, WaterDetail::Flat, 1, ShadowDetail::Blob, true, 2},
    {0.80f, 0, 1400.f, 0.60f, WaterDetail::Waves, 16, ShadowDetail::Blob, true, 1},
    {1.00f, 0, 1800.f, 0.80f, WaterDetail::Waves, 24, ShadowDetail::Blob, true, 1},
    {1.00f, 2, 2400.f, 1.00f, WaterDetail::Waves, 32, ShadowDetail::Blob, true, 1},
    {1.00f, 4, 3200.f, 1.00f, WaterDetail::Waves, 48, ShadowDetail::Blob, true, 1},
}};

inline constexpr int kMinQuality = 0;
inline constexpr int kMaxQuality = 5;

inline int clampQuality(int level) { return std::clamp(level, kMinQuality, kMaxQuality); }
inline const QualityLevel& quality(int level) { return kQualityTable[clampQuality(level)]; }

// "--quality auto": the level follows the frame time. Fed each frame's working time (the frame
// without the wait for the frame-rate cap), smoothed over about a quarter of a second, it steps
// the level down when that has stayed over the target for 2 s, and back up when it has stayed
// under 60 % of the target (room for the next level's extra cost) for 5 s.
class AdaptiveQuality {
 public:
  static constexpr double kDownAfter = 2.0, kUpAfter = 5.0, kRoom = 0.6, kSmoothing = 0.25;
  explicit AdaptiveQuality(double targetSeconds) : target_(targetSeconds) {}
  // The level drawn at now, this frame's working time and real duration in seconds: the level to
  // draw at from the next frame.
  int frame(int level, double work, double dt) {
    smoothed_ += (work - smoothed_) * std::min(1.0, dt / kSmoothing);
    slow_ = smoothed_ > target_ ? slow_ + dt : 0;
    fast_ = smoothed_ < target_ * kRoom ? fast_ + dt : 0;
    int to = level;
    if (slow_ >= kDownAfter && level > kMinQuality) to = level - 1;
    if (fast_ >= kUpAfter && level < kMaxQuality) to = level + 1;
    if (to != level) slow_ = fast_ = 0, smoothed_ = target_ * (kRoom + 1) / 2;  // judge the new level afresh
    return to;
  }

 private:
  double target_, smoothed_ = 0, slow_ = 0, fast_ = 0;
};

// The particle density cut: keeps an even share of a batch, floor(n * density) of n particles.
inline bool keepParticle(int index, float density) {
  return int((index + 1) * double(density)) > int(index * double(density));
}

}  // namespace gp::render
