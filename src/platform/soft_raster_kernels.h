#pragma once
// Internal to the raster: its inner loops, one set for each instruction set. The reference set is
// plain C++ built on every processor and says what each loop puts down; a vector set must put down
// the very same bytes, and the tests hold every set that is built to the reference.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/soft_raster.h"

namespace platform::detail {

// How a colour goes down: made opaque (Copy), mixed in by its alpha (Blend), or kept with its
// alpha, into a picture (Keep).
enum class SoftOp { Copy, Blend, Keep };

// A tint's channel weights 1..256, so 255 keeps a channel as it is and 0 clears it.
struct SoftWeights {
  uint32_t r = 256, g = 256, b = 256, a = 256;
  SoftWeights() = default;
  explicit SoftWeights(SoftColour c) : r(c.r + 1u), g(c.g + 1u), b(c.b + 1u), a(c.a + 1u) {}
};

// One row of a turned or scaled picture: texel coordinates in 16.16 fixed point from the first
// pixel, stepped by (du, dv) a pixel and held from MinUV up to (maxU, maxV), inside the picture's
// border.
struct SoftSampledRow {
  const uint32_t* texels;  // the picture's, border included
  int stride, size;        // size: texels in the array
  int32_t u, v, du, dv, maxU, maxV;
};

constexpr int32_t SoftMinUV = -65536;

// Coordinates step with wrapping sums, so a vector loop, which multiplies, lands on the same ones.
inline int32_t SoftStep(int32_t from, int32_t by, int times) {
  return static_cast<int32_t>(static_cast<uint32_t>(from) + static_cast<uint32_t>(by) * static_cast<uint32_t>(times));
}

// Where each pixel of a row scaled to the window takes its texel from; for each eight pixels, when
// the eight texels they take lie within eight of the row, where those start and how to spread them.
struct SoftScaleColumns {
  int from = 0, to = 0;
  std::vector<uint32_t> column;
  std::vector<int> blockStart;                 // -1: the block takes its texels one by one
  std::vector<std::array<int32_t, 8>> spread;  // each pixel's texel counted from blockStart
};

// The columns of a row scaled from srcWidth to dstWidth by nearest texels.
void SoftMakeScaleColumns(int srcWidth, int dstWidth, SoftScaleColumns& columns);

struct SoftKernels {
  // Texels onto pixels one to one; mirrored, the texels are read leftwards from `texels`.
  using PutRow = void (*)(uint32_t* out, const uint32_t* texels, int count, bool mirrored, const SoftWeights& tint);
  // Each pixel sampled smoothly between the four texels about its coordinates.
  using SampleRow = void (*)(uint32_t* out, int count, const SoftSampledRow& row, const SoftWeights& tint);
  PutRow putRow[3][2];  // by SoftOp, then tinted
  SampleRow sampleRow[3][2];
  // A wash: one colour whose alpha lies in 1..254 blended onto every pixel.
  void (*washRow)(uint32_t* out, int count, uint32_t argb);
  // The pixels from `from` up to `to`, excluded, of a row scaled by nearest texels.
  void (*scaleRow)(const uint32_t* in, uint32_t* out, const SoftScaleColumns& columns, int from, int to);
};

// A set's table from its row templates, each made for every op and with and without a tint.
template <typename Set>
constexpr SoftKernels KernelsOf() {
  using enum SoftOp;
  return SoftKernels{
      {{Set::template PutRow<Copy, false>, Set::template PutRow<Copy, true>},
       {Set::template PutRow<Blend, false>, Set::template PutRow<Blend, true>},
       {Set::template PutRow<Keep, false>, Set::template PutRow<Keep, true>}},
      {{Set::template SampleRow<Copy, false>, Set::template SampleRow<Copy, true>},
       {Set::template SampleRow<Blend, false>, Set::template SampleRow<Blend, true>},
       {Set::template SampleRow<Keep, false>, Set::template SampleRow<Keep, true>}},
      Set::WashRow,
      Set::ScaleRow,
  };
}

const SoftKernels& ReferenceKernels();
const SoftKernels* Sse2Kernels();  // null where it is not built
const SoftKernels* Avx2Kernels();  // null where it is not built or the processor lacks AVX2

// The reference's rules for one pixel, which the vector sets also use for what their lanes leave.
namespace reference {

constexpr uint32_t RedBlue = 0x00ff00ffu, AlphaGreen = 0xff00ff00u, OpaqueAlpha = 0xff000000u;

// p * (256 - f) + q * f over 256 in every channel, two channels to a multiply.
inline uint32_t Mix(uint32_t p, uint32_t q, uint32_t f) {
  uint32_t rb = (((p & RedBlue) * (256 - f) + (q & RedBlue) * f) >> 8) & RedBlue;
  uint32_t ag = (((p >> 8) & RedBlue) * (256 - f) + ((q >> 8) & RedBlue) * f) & AlphaGreen;
  return rb | ag;
}

inline uint32_t Tint(uint32_t s, const SoftWeights& w) {
  uint32_t a = ((s >> 24) * w.a) >> 8, r = (((s >> 16) & 255) * w.r) >> 8;
  uint32_t g = (((s >> 8) & 255) * w.g) >> 8, b = ((s & 255) * w.b) >> 8;
  return a << 24 | r << 16 | g << 8 | b;
}

// Blended, a clear colour leaves the pixel as it is and an opaque one replaces it.
template <SoftOp O, bool Tinted>
inline void Put(uint32_t& d, uint32_t s, const SoftWeights& w) {
  if constexpr (Tinted) s = Tint(s, w);
  if constexpr (O == SoftOp::Copy) {
    d = s | OpaqueAlpha;
  } else if constexpr (O == SoftOp::Keep) {
    d = s;
  } else {
    uint32_t a = s >> 24;
    if (a == 0) return;
    d = a == 255 ? s : Mix(d, s, a + (a >> 7)) | OpaqueAlpha;
  }
}

// Pixel i's coordinates, held inside the picture's border; its top-left texel and the weights of
// the texels right of and below it (0..255).
struct SamplePoint {
  const uint32_t* texel;
  uint32_t fu, fv;
};

inline SamplePoint PointOf(const SoftSampledRow& r, int i) {
  const int32_t cu = std::clamp(SoftStep(r.u, r.du, i), SoftMinUV, r.maxU);
  const int32_t cv = std::clamp(SoftStep(r.v, r.dv, i), SoftMinUV, r.maxV);
  return SamplePoint{r.texels + ((cv >> 16) + 1) * r.stride + (cu >> 16) + 1, (static_cast<uint32_t>(cu) >> 8) & 255,
                     (static_cast<uint32_t>(cv) >> 8) & 255};
}

inline void ScaleRow(const uint32_t* in, uint32_t* out, const SoftScaleColumns& c, int from, int to) {
  for (int x = from; x < to; ++x) out[x] = in[c.column[size_t(x)]];
}

// Four texels all clear: a blend of their sample puts nothing down.
inline bool AllClear(const uint32_t* p, int stride) { return ((p[0] | p[1] | p[stride] | p[stride + 1]) >> 24) == 0; }

}  // namespace reference
}  // namespace platform::detail
