// Audio costs: decoding an Ogg Vorbis clip, and mixing one 60 Hz frame (735 frames at 44.1 kHz)
// of N looping sources through OpenAL Soft's loopback device.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "engine/audio/clip.h"
#include "engine/audio/openal_backend.h"

namespace {

// The committed test fixture, found from this file's place in the source tree.
std::string fixture() {
  return (std::filesystem::path(__FILE__).parent_path().parent_path() / "tests/audio/data/tone.ogg").string();
}

void BM_DecodeOgg(benchmark::State& state) {
  const std::string path = fixture();
  for (auto _ : state) {
    gp::audio::ClipResult r = gp::audio::loadClipFile(path);
    if (!r.ok()) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r.clip.samples.data());
  }
}
BENCHMARK(BM_DecodeOgg);

void BM_MixFrame(benchmark::State& state) {
  gp::audio::OpenALBackend al{gp::audio::OpenALOptions{.loopback = true}};
  std::vector<int16_t> tone(44100);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t(3000 * std::sin(2 * M_PI * 441 * double(i) / 44100));
  gp::audio::ClipId clip = al.loadClip(gp::audio::makeClip("tone", 44100, 1, tone));
  for (int i = 0; i < state.range(0); ++i) {
    gp::audio::SourceId s = al.createSource();
    al.setClip(s, clip);
    al.setLoop(s, true);
    al.setSpatial(s, true);
    al.setPosition(s, {float(i), 0, 10});
    al.play(s);
  }
  std::vector<int16_t> out(735 * 2);
  for (auto _ : state) {
    al.render(out.data(), 735);
    al.update(1.0f / 60);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixFrame)->Arg(4)->Arg(32);

}  // namespace
