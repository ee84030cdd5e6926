// The drawing in memory on its own, one 1024 x 768 frame at a time: the girl's parts (pictures
// turned by a few degrees and scaled about 2x, blended, so most rows are short and their set-up
// and last few pixels count), and a field of opaque 64 x 64 tiles drawn upright at their own size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/soft_raster.h"

using namespace platform::detail;

namespace {

constexpr int FrameWidth = 1024, FrameHeight = 768;

// A limb: opaque inside an ellipse, a soft edge, clear around it.
SoftPicture Limb(int w, int h, int seed) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double ex = (x + 0.5 - w / 2.0) / (w / 2.0), ey = (y + 0.5 - h / 2.0) / (h / 2.0);
      const double edge = (1.0 - std::sqrt(ex * ex + ey * ey)) * 8.0;
      uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(180 + seed * 7 + x);
      p[1] = static_cast<uint8_t>(120 + y);
      p[2] = static_cast<uint8_t>(90 + seed * 13);
      p[3] = static_cast<uint8_t>(std::lround(std::clamp(edge, 0.0, 1.0) * 255));
    }
  return MakeSoftPicture(rgba.data(), w, h, w * 4);
}

struct Frame {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(FrameWidth * FrameHeight, 0xff305070u);
  SoftTarget Target() { return SoftTarget{pixels.data(), FrameWidth, FrameHeight, 0, 0, FrameWidth, FrameHeight}; }
};

// `count` parts of about width x height texels, turned by -8..8 degrees and scaled 1.8..2.2.
void BM_TurnedParts(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0)), width = static_cast<int>(state.range(1)),
            height = static_cast<int>(state.range(2));
  std::vector<SoftPicture> parts;
  std::vector<SoftPlacement> places;
  for (int i = 0; i < count; ++i) {
    const int w = width - width / 4 + (i * 7) % (width / 2 + 1), h = height - 10 + (i * 13) % 21;
    parts.push_back(Limb(w, h, i));
    const float scale = 1.8f + 0.1f * static_cast<float>(i % 5);
    const float x = 60.0f + static_cast<float>((i * 97) % 900) + 0.37f, y = 150.0f + static_cast<float>((i * 61) % 450);
    const float dw = w * scale, dh = h * scale;
    places.push_back(SoftPlacement{x, y, x - dw / 2, y - dh / 3, x + dw / 2, y + 2 * dh / 3,
                                   static_cast<float>(i % 17 - 8), false, i % 3 == 0});
  }
  Frame frame;
  for (auto _ : state) {
    for (size_t i = 0; i < parts.size(); ++i)
      SoftDrawPicture(frame.Target(), parts[i], places[i], i % 4 == 0 ? SoftColour{255, 230, 230, 255} : SoftColour{},
                      SoftBlend::Blend);
    benchmark::DoNotOptimize(frame.pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TurnedParts)->Args({45, 20, 80})->Args({30, 80, 200})->Unit(benchmark::kMicrosecond);

// Nearer the game's girl: about 30 parts of 70..130 x 120..330 texels, scaled 2 and turned by -15..15 degrees.
void BM_GirlParts(benchmark::State& state) {
  std::vector<SoftPicture> parts;
  std::vector<SoftPlacement> places;
  for (int i = 0; i < 30; ++i) {
    const int w = 70 + (i * 23) % 61, h = 120 + (i * 71) % 211;
    parts.push_back(Limb(w, h, i));
    const float x = 80.0f + static_cast<float>((i * 89) % 860) + 0.37f, y = 120.0f + static_cast<float>((i * 53) % 420);
    const float dw = 2.0f * w, dh = 2.0f * h;
    places.push_back(SoftPlacement{x, y, x - dw / 2, y - dh / 4, x + dw / 2, y + 3 * dh / 4,
                                   static_cast<float>((i * 11) % 31 - 15), i % 5 == 0, false});
  }
  Frame frame;
  UseSoftPaths(static_cast<SoftPaths>(state.range(0)));
  for (auto _ : state) {
    for (size_t i = 0; i < parts.size(); ++i)
      SoftDrawPicture(frame.Target(), parts[i], places[i], SoftColour{}, SoftBlend::Blend);
    benchmark::DoNotOptimize(frame.pixels.data());
    benchmark::ClobberMemory();
  }
  UseSoftPaths(BestSoftPaths());
  state.SetItemsProcessed(state.iterations());
}
// By the inner loops drawing: 0 the plain reference, 1 SSE2, 2 AVX2 (or the widest the processor has).
BENCHMARK(BM_GirlParts)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The field's background: 16 x 12 opaque tiles, blended (as the game draws them), every sixth mirrored.
void BM_OpaqueTiles(benchmark::State& state) {
  std::vector<uint8_t> rgba(64 * 64 * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(i * 37);
  const SoftPicture tile = MakeSoftPicture(rgba.data(), 64, 64, 64 * 4);
  Frame frame;
  for (auto _ : state) {
    for (int y = 0; y < FrameHeight; y += 64)
      for (int x = 0; x < FrameWidth; x += 64) {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        SoftPlacement place{fx, fy, fx, fy, fx + 64, fy + 64, 0, (x + y) % 384 == 0, false};
        SoftDrawPicture(frame.Target(), tile, place, SoftColour{}, SoftBlend::Blend);
      }
    benchmark::DoNotOptimize(frame.pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OpaqueTiles)->Unit(benchmark::kMicrosecond);

}  // namespace
