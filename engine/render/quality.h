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

// The particle density cut: keeps an even share of a batch, floor(n * density) of n particles.
inline bool keepParticle(int index, float density) {
  return int((index + 1) * double(density)) > int(index * double(density));
}

}  // namespace gp::render
