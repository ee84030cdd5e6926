#include "platform/soft_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <numbers>
#include <tuple>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform::detail {
namespace {

SoftPaths vectorPaths = BestSoftPaths();

constexpr uint32_t RedBlue = 0x00ff00ffu, AlphaGreen = 0xff00ff00u, OpaqueAlpha = 0xff000000u;

// How a colour goes down: as it is (opaque), mixed by its alpha, or kept with its alpha (into a picture).
enum class Op { Copy, Blend, Keep };

// p * (256 - f) + q * f over 256 in every channel, two channels to a multiply.
inline uint32_t Mix(uint32_t p, uint32_t q, uint32_t f) {
  uint32_t rb = (((p & RedBlue) * (256 - f) + (q & RedBlue) * f) >> 8) & RedBlue;
  uint32_t ag = (((p >> 8) & RedBlue) * (256 - f) + ((q >> 8) & RedBlue) * f) & AlphaGreen;
  return rb | ag;
}

// Channel weights 1..256, so 255 keeps a channel as it is and 0 clears it.
struct Weights {
  uint32_t r, g, b, a;
  explicit Weights(SoftColour c) : r(c.r + 1u), g(c.g + 1u), b(c.b + 1u), a(c.a + 1u) {}
};

inline uint32_t Tint(uint32_t s, const Weights& w) {
  uint32_t a = ((s >> 24) * w.a) >> 8, r = (((s >> 16) & 255) * w.r) >> 8;
  uint32_t g = (((s >> 8) & 255) * w.g) >> 8, b = ((s & 255) * w.b) >> 8;
  return a << 24 | r << 16 | g << 8 | b;
}

template <Op O, bool Tinted>
inline void Put(uint32_t& d, uint32_t s, const Weights& w) {
  if constexpr (Tinted) s = Tint(s, w);
  if constexpr (O == Op::Copy) {
    d = s | OpaqueAlpha;
  } else if constexpr (O == Op::Keep) {
    d = s;
  } else {
    uint32_t a = s >> 24;
    if (a == 0) return;
    d = a == 255 ? s : Mix(d, s, a + (a >> 7)) | OpaqueAlpha;
  }
}

// Smooth sample of the four texels from p (top left) with weights fu, fv (0..255), tinted and put
// down on d. Clear corners, where turned parts leave much of their rectangle, cost no mixing.
#if defined(__SSE2__)
inline __m128i Widen(uint32_t p) {
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p)), _mm_setzero_si128());
}
inline uint32_t Narrow(__m128i v) { return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v))); }
inline __m128i Spread(uint32_t w) { return _mm_set1_epi16(static_cast<short>(w)); }

// Channels at 16 bits a lane: (p * (256 - f) + q * f) / 256, every term fitting 16 bits.
inline __m128i MixWide(__m128i p, __m128i q, uint32_t f) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(p, Spread(256 - f)), _mm_mullo_epi16(q, Spread(f))), 8);
}

struct WideTint {
  Weights w;
  __m128i lanes;  // two pixels' worth
  explicit WideTint(const Weights& weights)
      : w(weights),
        lanes(_mm_setr_epi16(short(w.b), short(w.g), short(w.r), short(w.a), short(w.b), short(w.g), short(w.r),
                             short(w.a))) {}
};

template <Op O, bool Tinted>
inline void PutSampled(uint32_t& d, const uint32_t* p, int stride, uint32_t fu, uint32_t fv, const WideTint& tint) {
  if constexpr (O == Op::Blend)
    if (((p[0] | p[1] | p[stride] | p[stride + 1]) >> 24) == 0) return;
  const __m128i zero = _mm_setzero_si128();
  // Both texels of a row side by side, mixed down the column, then across.
  __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
  __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride)), zero);
  __m128i column = MixWide(top, bottom, fv);
  __m128i across = _mm_mullo_epi16(column, _mm_unpacklo_epi64(Spread(256 - fu), Spread(fu)));
  __m128i s = _mm_srli_epi16(_mm_add_epi16(across, _mm_srli_si128(across, 8)), 8);
  if constexpr (Tinted) s = _mm_srli_epi16(_mm_mullo_epi16(s, tint.lanes), 8);
  if constexpr (O == Op::Copy) {
    d = Narrow(s) | OpaqueAlpha;
  } else if constexpr (O == Op::Keep) {
    d = Narrow(s);
  } else {
    uint32_t a = static_cast<uint32_t>(_mm_extract_epi16(s, 3));
    if (a == 0) return;
    d = (a == 255 ? Narrow(s) : Narrow(MixWide(Widen(d), s, a + (a >> 7)))) | OpaqueAlpha;
  }
}

// Four colours at once onto out[0..3].
template <Op O, bool Tinted>
inline void Put4(uint32_t* out, __m128i s, const WideTint& tint) {
  const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(static_cast<int>(OpaqueAlpha));
  __m128i lo = _mm_unpacklo_epi8(s, zero), hi = _mm_unpackhi_epi8(s, zero);
  if constexpr (Tinted) {
    lo = _mm_srli_epi16(_mm_mullo_epi16(lo, tint.lanes), 8);
    hi = _mm_srli_epi16(_mm_mullo_epi16(hi, tint.lanes), 8);
    s = _mm_packus_epi16(lo, hi);
  }
  if constexpr (O == Op::Copy) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(s, opaque));
  } else if constexpr (O == Op::Keep) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), s);
  } else {
    __m128i alpha = _mm_srli_epi32(s, 24);
    int clear = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero));
    if (clear == 0xffff) return;
    int full = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255)));
    if (full == 0xffff) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), s);
      return;
    }
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
    // Each pixel's alpha in its four lanes, as a weight 0..256.
    __m128i alo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(lo, 0xff), 0xff);
    __m128i ahi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(hi, 0xff), 0xff);
    alo = _mm_add_epi16(alo, _mm_srli_epi16(alo, 7));
    ahi = _mm_add_epi16(ahi, _mm_srli_epi16(ahi, 7));
    const __m128i all = _mm_set1_epi16(256);
    __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
    dlo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(lo, alo), _mm_mullo_epi16(dlo, _mm_sub_epi16(all, alo))), 8);
    dhi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(hi, ahi), _mm_mullo_epi16(dhi, _mm_sub_epi16(all, ahi))), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(_mm_packus_epi16(dlo, dhi), opaque));
  }
}

// A row of texels onto a row of pixels; mirrored reads the texels from the right.
template <Op O, bool Tinted>
void PutRow(uint32_t* out, const uint32_t* texels, int count, bool mirrored, const WideTint& tint) {
  int i = 0;
  if (mirrored) {
    for (; i + 4 <= count; i += 4) {
      __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels - i - 3));
      Put4<O, Tinted>(out + i, _mm_shuffle_epi32(s, 0x1b), tint);
    }
    for (; i < count; ++i) Put<O, Tinted>(out[i], texels[-i], tint.w);
  } else {
    for (; i + 4 <= count; i += 4)
      Put4<O, Tinted>(out + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + i)), tint);
    for (; i < count; ++i) Put<O, Tinted>(out[i], texels[i], tint.w);
  }
}

template <Op O>
void FillRow(uint32_t* out, int count, uint32_t colour, const WideTint& tint) {
  int i = 0;
  const __m128i s = _mm_set1_epi32(static_cast<int>(colour));
  for (; i + 4 <= count; i += 4) Put4<O, false>(out + i, s, tint);
  for (; i < count; ++i) Put<O, false>(out[i], colour, tint.w);
}
#else
struct WideTint {
  Weights w;
  explicit WideTint(const Weights& weights) : w(weights) {}
};

template <Op O, bool Tinted>
inline void PutSampled(uint32_t& d, const uint32_t* p, int stride, uint32_t fu, uint32_t fv, const WideTint& tint) {
  if constexpr (O == Op::Blend)
    if (((p[0] | p[1] | p[stride] | p[stride + 1]) >> 24) == 0) return;
  Put<O, Tinted>(d, Mix(Mix(p[0], p[1], fu), Mix(p[stride], p[stride + 1], fu), fv), tint.w);
}

template <Op O, bool Tinted>
void PutRow(uint32_t* out, const uint32_t* texels, int count, bool mirrored, const WideTint& tint) {
  for (int i = 0; i < count; ++i) Put<O, Tinted>(out[i], mirrored ? texels[-i] : texels[i], tint.w);
}

template <Op O>
void FillRow(uint32_t* out, int count, uint32_t colour, const WideTint& tint) {
  for (int i = 0; i < count; ++i) Put<O, false>(out[i], colour, tint.w);
}
#endif

#if defined(__x86_64__)
// Eight pixels at a time with the same sums as the plain path, in the same order, so both give the
// same bytes: down the column, then across, then the tint, then the blend, each over 256.
__attribute__((target("avx2"))) inline __m256i MixLanes(__m256i p, __m256i q, __m256i f) {
  const __m256i all = _mm256_set1_epi16(256);
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(p, _mm256_sub_epi16(all, f)), _mm256_mullo_epi16(q, f)),
                           8);
}

// The lanes of the first `count` pixels set. Masked loads and stores touch no pixel or texel of
// a lane left clear, so a row's last few pixels go through the same sums as the rest.
__attribute__((target("avx2"))) inline __m256i FirstLanes(int count) {
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

template <bool Masked>
__attribute__((target("avx2"))) inline __m256i Load8(const uint32_t* at, __m256i mask) {
  if constexpr (Masked) return _mm256_maskload_epi32(reinterpret_cast<const int*>(at), mask);
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

template <bool Masked>
__attribute__((target("avx2"))) inline void Store8(uint32_t* at, __m256i v, __m256i mask) {
  if constexpr (Masked)
    _mm256_maskstore_epi32(reinterpret_cast<int*>(at), mask, v);
  else
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v);
}

// Eight colours at once onto out[0..7], as Put4 puts four; masked, only onto the mask's lanes.
template <Op O, bool Tinted, bool Masked = false>
__attribute__((target("avx2"))) inline void Put8(uint32_t* out, __m256i s, __m256i tintLanes,
                                                 __m256i mask = _mm256_setzero_si256()) {
  const __m256i zero = _mm256_setzero_si256(), opaque = _mm256_set1_epi32(static_cast<int>(OpaqueAlpha));
  __m256i lo = _mm256_unpacklo_epi8(s, zero), hi = _mm256_unpackhi_epi8(s, zero);
  if constexpr (Tinted) {
    lo = _mm256_srli_epi16(_mm256_mullo_epi16(lo, tintLanes), 8);
    hi = _mm256_srli_epi16(_mm256_mullo_epi16(hi, tintLanes), 8);
    s = _mm256_packus_epi16(lo, hi);
  }
  if constexpr (O == Op::Copy) {
    Store8<Masked>(out, _mm256_or_si256(s, opaque), mask);
  } else if constexpr (O == Op::Keep) {
    Store8<Masked>(out, s, mask);
  } else {
    __m256i alpha = _mm256_srli_epi32(s, 24);
    __m256i clear = _mm256_cmpeq_epi32(alpha, zero);
    if (_mm256_movemask_epi8(clear) == -1) return;
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255))) == -1) {
      Store8<Masked>(out, s, mask);
      return;
    }
    __m256i alo = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(lo, 0xff), 0xff);
    __m256i ahi = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(hi, 0xff), 0xff);
    alo = _mm256_add_epi16(alo, _mm256_srli_epi16(alo, 7));
    ahi = _mm256_add_epi16(ahi, _mm256_srli_epi16(ahi, 7));
    __m256i d = Load8<Masked>(out, mask);
    __m256i dlo = MixLanes(_mm256_unpacklo_epi8(d, zero), lo, alo);
    __m256i dhi = MixLanes(_mm256_unpackhi_epi8(d, zero), hi, ahi);
    __m256i mixed = _mm256_or_si256(_mm256_packus_epi16(dlo, dhi), opaque);
    Store8<Masked>(out, _mm256_blendv_epi8(mixed, d, clear), mask);
  }
}

__attribute__((target("avx2"))) inline __m256i TintLanes(const Weights& w) {
  return _mm256_broadcastsi128_si256(
      _mm_setr_epi16(short(w.b), short(w.g), short(w.r), short(w.a), short(w.b), short(w.g), short(w.r), short(w.a)));
}

template <Op O, bool Tinted>
__attribute__((target("avx2"))) void PutRowAvx2(uint32_t* out, const uint32_t* texels, int count, bool mirrored,
                                                const WideTint& tint) {
  const __m256i lanes = TintLanes(tint.w), backwards = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
  int i = 0;
  if (mirrored) {
    for (; i + 8 <= count; i += 8) {
      __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels - i - 7));
      Put8<O, Tinted>(out + i, _mm256_permutevar8x32_epi32(s, backwards), lanes);
    }
    if (const int rest = count - i; rest > 0) {
      // The last texels read from the lowest one up, then turned round in place.
      const __m256i mask = FirstLanes(rest);
      __m256i s = Load8<true>(texels - i - (rest - 1), mask);
      s = _mm256_permutevar8x32_epi32(
          s, _mm256_sub_epi32(_mm256_set1_epi32(rest - 1), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
      Put8<O, Tinted, true>(out + i, s, lanes, mask);
    }
  } else {
    for (; i + 8 <= count; i += 8)
      Put8<O, Tinted>(out + i, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + i)), lanes);
    if (const int rest = count - i; rest > 0) {
      const __m256i mask = FirstLanes(rest);
      Put8<O, Tinted, true>(out + i, Load8<true>(texels + i, mask), lanes, mask);
    }
  }
}

// A wash of one colour: what it adds to each channel is worked out once for the whole fill.
__attribute__((target("avx2"))) void BlendFillRowAvx2(uint32_t* out, int count, uint32_t colour) {
  const uint32_t a = colour >> 24, f = a + (a >> 7);
  const __m256i zero = _mm256_setzero_si256(), opaque = _mm256_set1_epi32(static_cast<int>(OpaqueAlpha));
  const __m256i added = _mm256_mullo_epi16(_mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(colour)), zero),
                                           _mm256_set1_epi16(short(f)));
  const __m256i kept = _mm256_set1_epi16(static_cast<short>(256 - f));
  auto wash = [&](__m256i d) __attribute__((target("avx2"))) {
    __m256i lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), kept), added), 8);
    __m256i hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), kept), added), 8);
    return _mm256_or_si256(_mm256_packus_epi16(lo, hi), opaque);
  };
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    __m256i* to = reinterpret_cast<__m256i*>(out + i);
    _mm256_storeu_si256(to, wash(_mm256_loadu_si256(to)));
  }
  if (i < count) {
    const __m256i mask = FirstLanes(count - i);
    Store8<true>(out + i, wash(Load8<true>(out + i, mask)), mask);
  }
}
#endif

// A picture drawn at its own size and upright: each pixel is one texel.
template <Op O, bool Tinted>
void DrawUnscaled(const SoftTarget& t, const SoftPicture& pic, int left, int top, bool flipX, bool flipY,
                  const WideTint& tint) {
  const int stride = pic.width + 2;
  int shownX0 = 0, shownX1 = pic.width, shownY0 = 0, shownY1 = pic.height;
  if constexpr (O == Op::Blend) {
    shownX0 = flipX ? pic.width - pic.shownRight : pic.shownLeft;
    shownX1 = flipX ? pic.width - pic.shownLeft : pic.shownRight;
    shownY0 = flipY ? pic.height - pic.shownBottom : pic.shownTop;
    shownY1 = flipY ? pic.height - pic.shownTop : pic.shownBottom;
  }
  const int x0 = std::max({left + shownX0, t.clipLeft, t.partLeft});
  const int x1 = std::min({left + shownX1, t.clipRight, t.partRight});
  const int y0 = std::max({top + shownY0, t.clipTop, t.partTop});
  const int y1 = std::min({top + shownY1, t.clipBottom, t.partBottom});
  if (x0 >= x1) return;
  // Opaque texels copied as they are already carry the alpha a copy would set.
  const bool asTheyAre = O == Op::Copy && !Tinted && pic.opaque && !flipX;
  for (int y = y0; y < y1; ++y) {
    int ty = flipY ? pic.height - 1 - (y - top) : y - top;
    const uint32_t* row = pic.texels.data() + (ty + 1) * stride + 1;
    int from = x0, to = x1;
    if constexpr (O == Op::Blend) {
      // Blending visits only the row's own shown texels: a round picture leaves its corners alone.
      const auto [first, last] = pic.shownRows[size_t(ty)];
      from = std::max(from, left + (flipX ? pic.width - last : first));
      to = std::min(to, left + (flipX ? pic.width - first : last));
      if (from >= to) continue;
    }
    int tx = flipX ? pic.width - 1 - (from - left) : from - left;
    uint32_t* out = t.pixels + static_cast<size_t>(y) * t.width + from;
    if (asTheyAre) {
      std::memcpy(out, row + tx, static_cast<size_t>(to - from) * sizeof(uint32_t));
      continue;
    }
#if defined(__x86_64__)
    if (vectorPaths == SoftPaths::Avx2) {
      PutRowAvx2<O, Tinted>(out, row + tx, to - from, flipX, tint);
      continue;
    }
#endif
    PutRow<O, Tinted>(out, row + tx, to - from, flipX, tint);
  }
}

// One row of a turned or scaled picture: texel coordinates in 16.16 fixed point from the first
// pixel, stepped by (du, dv) a pixel and held inside the picture's border.
struct SampledRow {
  const uint32_t* texels;
  int stride, size;  // size: texels in the array, border included
  int32_t u, v, du, dv, maxU, maxV;
};

constexpr int32_t MinUV = -65536;

// Coordinates step with wrapping sums, so the vector path, which multiplies, lands on the same ones.
inline int32_t Step(int32_t from, int32_t by, int times) {
  return static_cast<int32_t>(static_cast<uint32_t>(from) + static_cast<uint32_t>(by) * static_cast<uint32_t>(times));
}

template <Op O, bool Tinted>
void SampleRow(uint32_t* out, int count, const SampledRow& r, const WideTint& tint) {
  for (int i = 0; i < count; ++i) {
    int32_t cu = std::clamp(Step(r.u, r.du, i), MinUV, r.maxU), cv = std::clamp(Step(r.v, r.dv, i), MinUV, r.maxV);
    const uint32_t* texel = r.texels + ((cv >> 16) + 1) * r.stride + (cu >> 16) + 1;
    PutSampled<O, Tinted>(out[i], texel, r.stride, (static_cast<uint32_t>(cu) >> 8) & 255,
                          (static_cast<uint32_t>(cv) >> 8) & 255, tint);
  }
}

#if defined(__x86_64__)
// Each pixel's weight (0..256 in the low half of its lane) in the four channel lanes that
// unpacking its bytes gives it: pixels 0, 1, 4, 5 for the low unpack, 2, 3, 6, 7 for the high.
__attribute__((target("avx2"))) inline void SpreadWeights(__m256i w, __m256i& lo, __m256i& hi) {
  w = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
  lo = _mm256_unpacklo_epi32(w, w);
  hi = _mm256_unpackhi_epi32(w, w);
}

// Each pixel's two texels of a row in one load (gathers cost more than these on many processors),
// then the left and the right ones parted into vectors of their own.
__attribute__((target("avx2"))) inline __m128i TexelPairs(const uint32_t* row, const int* at) {
  uint64_t a, b;
  std::memcpy(&a, row + at[0], 8);
  std::memcpy(&b, row + at[1], 8);
  return _mm_set_epi64x(static_cast<long long>(b), static_cast<long long>(a));
}

__attribute__((target("avx2"))) inline void PartTexels(const uint32_t* row, const int* at, __m256i& left,
                                                       __m256i& right) {
  __m256 first = _mm256_castsi256_ps(_mm256_set_m128i(TexelPairs(row, at + 4), TexelPairs(row, at)));
  __m256 second = _mm256_castsi256_ps(_mm256_set_m128i(TexelPairs(row, at + 6), TexelPairs(row, at + 2)));
  left = _mm256_castps_si256(_mm256_shuffle_ps(first, second, 0x88));
  right = _mm256_castps_si256(_mm256_shuffle_ps(first, second, 0xdd));
}

// When the eight pixels' top-left texels lie in columns c0..c0+7 of rows r0, r0+1 (a part drawn
// larger and turned a little), the rows r0..r0+2 are read whole from c0 and from c0 + 1, and each
// lane takes its texels from them by its column and row within that window. Anything else, or a
// window reaching past the texels, is left to the pairs.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline bool WindowTexels(const SampledRow& r, int i, __m256i cx,
                                                                                __m256i cy, __m256i& tl, __m256i& tr,
                                                                                __m256i& bl, __m256i& br) {
  const __m256i last = _mm256_set1_epi32(7);
  // The window's corner from the first and the last lane, worked out beside the vectors.
  const int32_t u0 = std::clamp(Step(r.u, r.du, i), MinUV, r.maxU),
                u7 = std::clamp(Step(r.u, r.du, i + 7), MinUV, r.maxU);
  const int32_t v0 = std::clamp(Step(r.v, r.dv, i), MinUV, r.maxV),
                v7 = std::clamp(Step(r.v, r.dv, i + 7), MinUV, r.maxV);
  const int x0 = std::min(u0, u7) >> 16, y0 = std::min(v0, v7) >> 16;
  const __m256i c0 = _mm256_set1_epi32(x0), r0 = _mm256_set1_epi32(y0);
  const __m256i column = _mm256_sub_epi32(cx, c0), row = _mm256_sub_epi32(cy, r0);
  const __m256i outside =
      _mm256_or_si256(_mm256_andnot_si256(last, column), _mm256_andnot_si256(_mm256_set1_epi32(1), row));
  if (!_mm256_testz_si256(outside, outside)) return false;
  const int from = (y0 + 1) * r.stride + x0 + 1;
  if (from + 2 * r.stride + 9 > r.size) return false;
  const uint32_t* at = r.texels + from;
  auto take = [&](int offset) __attribute__((target("avx2"))) {
    return _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + offset)), column);
  };
  const __m256i left0 = take(0), right0 = take(1), left1 = take(r.stride), right1 = take(r.stride + 1);
  const __m256i left2 = take(2 * r.stride), right2 = take(2 * r.stride + 1);
  const __m256 lower = _mm256_castsi256_ps(_mm256_slli_epi32(row, 31));
  auto pick = [&](__m256i upper, __m256i below) __attribute__((target("avx2"))) {
    return _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(upper), _mm256_castsi256_ps(below), lower));
  };
  tl = pick(left0, left1);
  tr = pick(right0, right1);
  bl = pick(left1, left2);
  br = pick(right1, right2);
  return true;
}

template <Op O, bool Tinted>
__attribute__((target("avx2"))) void SampleRowAvx2(uint32_t* out, int count, const SampledRow& r,
                                                   const WideTint& tint) {
  const __m256i zero = _mm256_setzero_si256(), byte = _mm256_set1_epi32(255);
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i minUV = _mm256_set1_epi32(MinUV), maxU = _mm256_set1_epi32(r.maxU), maxV = _mm256_set1_epi32(r.maxV);
  const __m256i stride = _mm256_set1_epi32(r.stride), rowOne = _mm256_set1_epi32(r.stride + 1);
  const __m256i tintLanes = TintLanes(tint.w);
  __m256i u = _mm256_add_epi32(_mm256_set1_epi32(r.u), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(r.du)));
  __m256i v = _mm256_add_epi32(_mm256_set1_epi32(r.v), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(r.dv)));
  const __m256i du8 = _mm256_set1_epi32(Step(0, r.du, 8)), dv8 = _mm256_set1_epi32(Step(0, r.dv, 8));
  // The last few pixels go through the same sums, masked: their lanes' coordinates are clamped
  // inside the picture like the others', so the texels read for the masked lanes are there too.
  for (int i = 0; i < count; i += 8, u = _mm256_add_epi32(u, du8), v = _mm256_add_epi32(v, dv8)) {
    __m256i cu = _mm256_min_epi32(_mm256_max_epi32(u, minUV), maxU);
    __m256i cv = _mm256_min_epi32(_mm256_max_epi32(v, minUV), maxV);
    __m256i cx = _mm256_srai_epi32(cu, 16), cy = _mm256_srai_epi32(cv, 16);
    __m256i tl, tr, bl, br;
    if (!WindowTexels(r, i, cx, cy, tl, tr, bl, br)) {
      // Each pixel's two texels of a row in one load (gathers cost more than these on many
      // processors), then the left and the right ones parted into vectors of their own.
      alignas(32) int at[8];
      _mm256_store_si256(reinterpret_cast<__m256i*>(at),
                         _mm256_add_epi32(_mm256_mullo_epi32(cy, stride), _mm256_add_epi32(cx, rowOne)));
      PartTexels(r.texels, at, tl, tr);
      PartTexels(r.texels + r.stride, at, bl, br);
    }
    if constexpr (O == Op::Blend) {
      __m256i any = _mm256_srli_epi32(_mm256_or_si256(_mm256_or_si256(tl, bl), _mm256_or_si256(tr, br)), 24);
      if (_mm256_testz_si256(any, any)) continue;  // eight clear samples
    }
    __m256i fuLo, fuHi, fvLo, fvHi;
    SpreadWeights(_mm256_and_si256(_mm256_srli_epi32(cu, 8), byte), fuLo, fuHi);
    SpreadWeights(_mm256_and_si256(_mm256_srli_epi32(cv, 8), byte), fvLo, fvHi);
    __m256i lo = MixLanes(MixLanes(_mm256_unpacklo_epi8(tl, zero), _mm256_unpacklo_epi8(bl, zero), fvLo),
                          MixLanes(_mm256_unpacklo_epi8(tr, zero), _mm256_unpacklo_epi8(br, zero), fvLo), fuLo);
    __m256i hi = MixLanes(MixLanes(_mm256_unpackhi_epi8(tl, zero), _mm256_unpackhi_epi8(bl, zero), fvHi),
                          MixLanes(_mm256_unpackhi_epi8(tr, zero), _mm256_unpackhi_epi8(br, zero), fvHi), fuHi);
    if (count - i >= 8)
      Put8<O, Tinted>(out + i, _mm256_packus_epi16(lo, hi), tintLanes);
    else
      Put8<O, Tinted, true>(out + i, _mm256_packus_epi16(lo, hi), tintLanes, FirstLanes(count - i));
  }
}
#endif

// Narrows [lo, hi) to the dx where slope * dx + offset lies in [lower, upper).
[[gnu::always_inline]] inline void Limit(double slope, double offset, double lower, double upper, double& lo,
                                         double& hi) {
  if (std::fabs(slope) < 1e-9) {
    if (offset < lower || offset >= upper) hi = lo;
    return;
  }
  double a = (lower - offset) / slope, b = (upper - offset) / slope;
  if (a > b) std::swap(a, b);
  lo = std::max(lo, a);
  hi = std::min(hi, b);
}

int32_t Fixed(double v) { return static_cast<int32_t>(std::lround(v * 65536.0)); }

#if defined(__x86_64__)
// Fixed without the library call: halves go away from zero as lround's do (x - trunc(x) is exact),
// and a value out of range converts to the 0x8000000000000000 glibc's lround gives it.
[[gnu::always_inline]] inline int32_t FixedInline(double v) {
  const double x = v * 65536.0;
  double whole = std::trunc(x);
  if (std::fabs(x - whole) >= 0.5) whole += std::copysign(1.0, x);
  return static_cast<int32_t>(_mm_cvttsd_si64(_mm_set_sd(whole)));
}
#endif

template <bool Vector>
[[gnu::always_inline]] inline int32_t ToFixed(double v) {
#if defined(__x86_64__)
  if constexpr (Vector) return FixedInline(v);
#endif
  return Fixed(v);
}

// Every row's set-up is its own sums from the placement (no steps from the row before), so the
// vector rows, whose set-up is compiled for SSE4.1 (ceil and trunc are one instruction there),
// start each row on the very values the plain rows do.
template <Op O, bool Tinted, bool Vector>
[[gnu::always_inline]] inline void TransformedRows(const SoftTarget& t, const SoftPicture& pic, const SoftPlacement& p,
                                                   double c, double s, const WideTint& tint) {
  // The rectangle's edges as seen from the turning point.
  const double left = double(p.left) - p.x, right = double(p.right) - p.x;
  const double top = double(p.top) - p.y, bottom = double(p.bottom) - p.y;
  const double width = right - left, height = bottom - top;
  // Texels per pixel along the rectangle's two sides.
  const double su = pic.width / width * (p.flipX ? -1 : 1), sv = pic.height / height * (p.flipY ? -1 : 1);
  // Blending visits only the part of the rectangle whose samples reach a shown texel.
  double spanLeft = left, spanRight = right, spanTop = top, spanBottom = bottom;
  if constexpr (O == Op::Blend) {
    auto narrow = [](double from, double size, int texels, int shown0, int shown1, bool flip, double& lo, double& hi) {
      int k0 = std::max(0, shown0 - 1), k1 = std::min(texels, shown1 + 1);
      if (flip) std::tie(k0, k1) = std::pair(texels - k1, texels - k0);
      lo = from + k0 * size / texels;
      hi = from + k1 * size / texels;
    };
    narrow(left, width, pic.width, pic.shownLeft, pic.shownRight, p.flipX, spanLeft, spanRight);
    narrow(top, height, pic.height, pic.shownTop, pic.shownBottom, p.flipY, spanTop, spanBottom);
  }
  double minY = 1e30, maxY = -1e30;
  for (double lx : {spanLeft, spanRight})
    for (double ly : {spanTop, spanBottom}) {
      double y = p.y + lx * s + ly * c;
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  const int y0 = std::max({t.clipTop, t.partTop, static_cast<int>(std::ceil(std::max(minY, -1e7) - 0.5))});
  const int y1 = std::min({t.clipBottom, t.partBottom, static_cast<int>(std::ceil(std::min(maxY, 1e7) - 0.5))});
  const int stride = pic.width + 2;
  // Drift of the stepped coordinates is held inside the picture's border.
  const int32_t maxU = (pic.width << 16) - 1, maxV = (pic.height << 16) - 1;
  const int32_t du = ToFixed<Vector>(c * su), dv = ToFixed<Vector>(-s * sv);
  for (int y = y0; y < y1; ++y) {
    const double dy = y + 0.5 - p.y;
    double lo = -1e7, hi = 1e7;
    Limit(c, dy * s, spanLeft, spanRight, lo, hi);
    Limit(-s, dy * c, spanTop, spanBottom, lo, hi);
    if (!(lo < hi)) continue;
    const int x0 = std::max(t.clipLeft, static_cast<int>(std::ceil(p.x + lo - 0.5)));
    const int x1 = std::min({t.clipRight, t.partRight, static_cast<int>(std::ceil(p.x + hi - 0.5))});
    const int first = std::max(x0, t.partLeft);
    if (first >= x1) continue;
    const double dx = x0 + 0.5 - p.x;
    const double lx = dx * c + dy * s, ly = -dx * s + dy * c;
    double u = (lx - left) * su, v = (ly - top) * sv;
    if (p.flipX) u += pic.width;
    if (p.flipY) v += pic.height;
    SampledRow row{pic.texels.data(),
                   stride,
                   static_cast<int>(pic.texels.size()),
                   Step(ToFixed<Vector>(u - 0.5), du, first - x0),
                   Step(ToFixed<Vector>(v - 0.5), dv, first - x0),
                   du,
                   dv,
                   maxU,
                   maxV};
    uint32_t* out = t.pixels + static_cast<size_t>(y) * t.width + first;
#if defined(__x86_64__)
    if constexpr (Vector) {
      SampleRowAvx2<O, Tinted>(out, x1 - first, row, tint);
      continue;
    }
#endif
    SampleRow<O, Tinted>(out, x1 - first, row, tint);
  }
}

#if defined(__x86_64__)
template <Op O, bool Tinted>
__attribute__((target("sse4.1"))) void VectorTransformed(const SoftTarget& t, const SoftPicture& pic,
                                                         const SoftPlacement& p, double c, double s,
                                                         const WideTint& tint) {
  TransformedRows<O, Tinted, true>(t, pic, p, c, s, tint);
}
#endif

template <Op O, bool Tinted>
void DrawTransformed(const SoftTarget& t, const SoftPicture& pic, const SoftPlacement& p, double c, double s,
                     const WideTint& tint) {
#if defined(__x86_64__)
  if (vectorPaths == SoftPaths::Avx2) {
    VectorTransformed<O, Tinted>(t, pic, p, c, s, tint);
    return;
  }
#endif
  TransformedRows<O, Tinted, false>(t, pic, p, c, s, tint);
}

// Repeats the edge texels into the border and finds the shown texels, and whether all are opaque.
void FinishPicture(SoftPicture& pic) {
  const int w = pic.width, h = pic.height, stride = w + 2;
  uint32_t* texels = pic.texels.data();
  for (int y = 1; y <= h; ++y) {
    texels[y * stride] = texels[y * stride + 1];
    texels[y * stride + w + 1] = texels[y * stride + w];
  }
  std::copy_n(texels + stride, stride, texels);
  std::copy_n(texels + static_cast<size_t>(h) * stride, stride, texels + static_cast<size_t>(h + 1) * stride);
  pic.shownLeft = w;
  pic.shownTop = h;
  pic.shownRight = pic.shownBottom = 0;
  pic.shownRows.resize(size_t(std::max(h, 0)));
  // Resized copies are finished while the game plays: a row is tested whole in one pass that
  // vectorizes, and only a shown row is searched, from its two ends, for its first and last texel.
  uint32_t allAlpha = OpaqueAlpha;
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = texels + static_cast<size_t>(y + 1) * stride + 1;
    uint32_t rowAnd = OpaqueAlpha, rowOr = 0;
    for (int x = 0; x < w; ++x) {
      rowAnd &= row[x];
      rowOr |= row[x];
    }
    allAlpha &= rowAnd;
    if ((rowOr >> 24) == 0) {
      pic.shownRows[size_t(y)] = {0, 0};
      continue;
    }
    int first = 0, last = w;
    while ((row[first] >> 24) == 0) ++first;
    while ((row[last - 1] >> 24) == 0) --last;
    pic.shownRows[size_t(y)] = {first, last};
    pic.shownLeft = std::min(pic.shownLeft, first);
    pic.shownRight = std::max(pic.shownRight, last);
    pic.shownTop = std::min(pic.shownTop, y);
    pic.shownBottom = y + 1;
  }
  if (pic.shownRight == 0) pic.shownLeft = pic.shownTop = 0;
  pic.opaque = w > 0 && h > 0 && allAlpha == OpaqueAlpha;
}

// A box of fully opaque texels, as large as shrinking the picture side by side finds: each time the
// side whose edge lets the most through goes.
void FindSolidBox(SoftPicture& pic) {
  const int stride = pic.width + 2;
  const uint32_t* texels = pic.texels.data();
  auto solid = [&](int x, int y) { return texels[(y + 1) * stride + x + 1] >> 24 == 255; };
  int left = 0, top = 0, right = pic.width, bottom = pic.height;
  while (left < right && top < bottom) {
    int leaks[4] = {0, 0, 0, 0};  // top, bottom, left, right
    for (int x = left; x < right; ++x) {
      leaks[0] += !solid(x, top);
      leaks[1] += !solid(x, bottom - 1);
    }
    for (int y = top; y < bottom; ++y) {
      leaks[2] += !solid(left, y);
      leaks[3] += !solid(right - 1, y);
    }
    const int worst = static_cast<int>(std::max_element(leaks, leaks + 4) - leaks);
    if (leaks[worst] == 0) break;
    if (worst == 0) ++top;
    if (worst == 1) --bottom;
    if (worst == 2) ++left;
    if (worst == 3) --right;
  }
  if (left >= right || top >= bottom) left = top = right = bottom = 0;
  pic.solidLeft = left;
  pic.solidTop = top;
  pic.solidRight = right;
  pic.solidBottom = bottom;
}
constexpr size_t MostResizedCopies = 32;
constexpr size_t ResizedBytesPerPicture = size_t{2} << 20;
uint64_t resizeClock = 0;

size_t BytesOf(const SoftPicture& pic) { return pic.texels.size() * sizeof(uint32_t); }

// The picture resized to width x height upright, or null while that size has been asked for only
// once (a growing picture never comes back to a size, and would pay for copies it never reuses).
const SoftPicture* ResizedCopy(const SoftPicture& pic, int width, int height) {
  const size_t bytes = static_cast<size_t>(width + 2) * (height + 2) * sizeof(uint32_t);
  if (bytes > ResizedBytesPerPicture / 4) return nullptr;
  auto& copies = pic.resized;
  for (SoftResized& r : copies) {
    if (r.width != width || r.height != height) continue;
    r.lastUse = ++resizeClock;
    if (!r.copy) {
      auto copy = std::make_unique<SoftPicture>();
      copy->width = width;
      copy->height = height;
      copy->texels.assign(static_cast<size_t>(width + 2) * (height + 2), 0);
      SoftTarget inside{copy->texels.data() + width + 3, width + 2, height, 0, 0, width, height};
      SoftPlacement whole{0, 0, 0, 0, float(width), float(height), 0, false, false};
      DrawTransformed<Op::Keep, false>(inside, pic, whole, 1, 0, WideTint(Weights(SoftColour{})));
      FinishPicture(*copy);
      r.copy = std::move(copy);
    }
    return r.copy.get();
  }
  auto total = [&] {
    size_t sum = bytes;
    for (const SoftResized& r : copies)
      if (r.copy) sum += BytesOf(*r.copy);
    return sum;
  };
  while (!copies.empty() && (copies.size() >= MostResizedCopies || total() > ResizedBytesPerPicture)) {
    auto oldest = std::min_element(copies.begin(), copies.end(),
                                   [](const SoftResized& a, const SoftResized& b) { return a.lastUse < b.lastUse; });
    copies.erase(oldest);
  }
  copies.push_back(SoftResized{width, height, ++resizeClock, nullptr});
  return nullptr;
}

bool IsWhole(float v) { return v == std::floor(v); }

template <Op O, bool Tinted>
void Draw(const SoftTarget& t, const SoftPicture& pic, const SoftPlacement& p, const WideTint& tint) {
  if (p.degrees == 0 && IsWhole(p.left) && IsWhole(p.top) && IsWhole(p.right) && IsWhole(p.bottom)) {
    const int left = static_cast<int>(p.left), top = static_cast<int>(p.top);
    const int width = static_cast<int>(p.right) - left, height = static_cast<int>(p.bottom) - top;
    const SoftPicture* upright = width == pic.width && height == pic.height ? &pic : ResizedCopy(pic, width, height);
    if (upright) {
      // Blended, an opaque texel whose tint keeps its alpha replaces the pixel: exactly a copy.
      if constexpr (O == Op::Blend)
        if (upright->opaque && tint.w.a == 256) {
          DrawUnscaled<Op::Copy, Tinted>(t, *upright, left, top, p.flipX, p.flipY, tint);
          return;
        }
      DrawUnscaled<O, Tinted>(t, *upright, left, top, p.flipX, p.flipY, tint);
      return;
    }
  }
  const double radians = static_cast<double>(p.degrees) * std::numbers::pi / 180.0;
  DrawTransformed<O, Tinted>(t, pic, p, std::cos(radians), std::sin(radians), tint);
}

}  // namespace

SoftPaths BestSoftPaths() {
#if defined(__x86_64__)
  __builtin_cpu_init();  // asked during static start-up too, maybe before the processor's features are read
  if (__builtin_cpu_supports("avx2")) return SoftPaths::Avx2;
#endif
  return SoftPaths::Plain;
}

void UseSoftPaths(SoftPaths paths) { vectorPaths = paths == SoftPaths::Plain ? paths : BestSoftPaths(); }

SoftPicture MakeSoftPicture(const uint8_t* rgba, int width, int height, int stride) {
  SoftPicture pic;
  pic.width = width;
  pic.height = height;
  const int pw = width + 2;
  pic.texels.resize(static_cast<size_t>(pw) * (height + 2));
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = rgba + static_cast<size_t>(y) * stride;
    uint32_t* out = pic.texels.data() + static_cast<size_t>(y + 1) * pw + 1;
    for (int x = 0; x < width; ++x, row += 4)
      out[x] = uint32_t(row[3]) << 24 | uint32_t(row[0]) << 16 | uint32_t(row[1]) << 8 | row[2];
  }
  FinishPicture(pic);
  FindSolidBox(pic);
  return pic;
}

namespace {

// Fills one row; alpha 0 leaves it as it is.
void FillRowOf(uint32_t* out, int count, uint32_t argb) {
  const uint32_t alpha = argb >> 24;
  if (alpha == 0) return;
  if (alpha == 255) {
    std::fill(out, out + count, argb);
#if defined(__x86_64__)
  } else if (vectorPaths == SoftPaths::Avx2) {
    BlendFillRowAvx2(out, count, argb);
#endif
  } else {
    FillRow<Op::Blend>(out, count, argb, WideTint(Weights(SoftColour{})));
  }
}

uint32_t FillColour(SoftColour colour, SoftBlend blend) {
  const uint32_t alpha = blend == SoftBlend::Copy ? 255 : colour.a;
  return alpha << 24 | uint32_t(colour.r) << 16 | uint32_t(colour.g) << 8 | colour.b;
}

// The rows from top to bottom, each given every colour in turn while it is still in the cache.
void FillRows(const SoftTarget& t, int left, int top, int right, int bottom, std::initializer_list<uint32_t> colours) {
  left = std::max({left, t.clipLeft, t.partLeft});
  top = std::max({top, t.clipTop, t.partTop});
  right = std::min({right, t.clipRight, t.partRight});
  bottom = std::min({bottom, t.clipBottom, t.partBottom});
  if (left >= right || top >= bottom) return;
  for (int y = top; y < bottom; ++y)
    for (uint32_t argb : colours) FillRowOf(t.pixels + static_cast<size_t>(y) * t.width + left, right - left, argb);
}

}  // namespace

void SoftFill(const SoftTarget& t, int left, int top, int right, int bottom, SoftColour colour, SoftBlend blend) {
  FillRows(t, left, top, right, bottom, {FillColour(colour, blend)});
}

void SoftFillTwice(const SoftTarget& t, int left, int top, int right, int bottom, SoftColour first, SoftColour second) {
  FillRows(t, left, top, right, bottom, {FillColour(first, SoftBlend::Blend), FillColour(second, SoftBlend::Blend)});
}

void SoftDrawPicture(const SoftTarget& target, const SoftPicture& picture, const SoftPlacement& place, SoftColour tint,
                     SoftBlend blend) {
  if (picture.width <= 0 || picture.height <= 0 || !target.pixels) return;
  if (blend == SoftBlend::Blend && picture.shownLeft >= picture.shownRight) return;
  if (!(place.right > place.left) || !(place.bottom > place.top) || !std::isfinite(place.degrees)) return;
  for (float v : {place.x, place.y, place.left, place.top, place.right, place.bottom})
    if (!(std::fabs(v) < SoftFar)) return;
  const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255;
  const WideTint wide{Weights(tint)};
  if (blend == SoftBlend::Copy) {
    tinted ? Draw<Op::Copy, true>(target, picture, place, wide) : Draw<Op::Copy, false>(target, picture, place, wide);
  } else {
    tinted ? Draw<Op::Blend, true>(target, picture, place, wide) : Draw<Op::Blend, false>(target, picture, place, wide);
  }
}

namespace {

// Where each pixel of a scaled row takes its texel from; for each eight pixels, when the eight
// texels they take lie within eight of the row, where those start and how to spread them.
struct ScaleColumns {
  int from = 0, to = 0;
  std::vector<uint32_t> column;
  std::vector<int> blockStart;                 // -1: the block takes its texels one by one
  std::vector<std::array<int32_t, 8>> spread;  // each pixel's texel counted from blockStart
};

// The texel pixel i of a row (or column) scaled from srcSize to dstSize takes, as SDL's stretch
// picks it; it never goes down as i goes up.
uint32_t NearestTexel(int i, int srcSize, int dstSize) {
  const uint32_t step = (uint32_t(srcSize) << 16) / uint32_t(dstSize);
  return std::min((step / 2 + uint32_t(i) * step) >> 16, uint32_t(srcSize - 1));
}

const ScaleColumns& ColumnsFor(int srcWidth, int dstWidth) {
  static ScaleColumns c;
  if (c.from == srcWidth && c.to == dstWidth) return c;
  c.from = srcWidth;
  c.to = dstWidth;
  c.column.resize(size_t(dstWidth));
  for (int x = 0; x < dstWidth; ++x) c.column[size_t(x)] = NearestTexel(x, srcWidth, dstWidth);
  c.blockStart.assign(size_t(dstWidth / 8), -1);
  c.spread.assign(size_t(dstWidth / 8), {});
  for (size_t b = 0; b < c.blockStart.size(); ++b) {
    const uint32_t first = c.column[b * 8], last = c.column[b * 8 + 7];
    if (last - first >= 8 || first + 8 > uint32_t(srcWidth)) continue;
    c.blockStart[b] = static_cast<int>(first);
    for (size_t k = 0; k < 8; ++k) c.spread[b][k] = static_cast<int32_t>(c.column[b * 8 + k] - first);
  }
  return c;
}

// The pixels from `from` up to `to`, excluded, of a scaled row.
void ScaleRow(const uint32_t* in, uint32_t* out, const ScaleColumns& c, int from, int to) {
  for (int x = from; x < to; ++x) out[x] = in[c.column[size_t(x)]];
}

#if defined(__x86_64__)
// Eight pixels from one load of eight texels, spread in place.
__attribute__((target("avx2"))) void ScaleRowAvx2(const uint32_t* in, uint32_t* out, const ScaleColumns& c, int from,
                                                  int to) {
  const int firstBlock = (from + 7) / 8, endBlock = std::min(to / 8, static_cast<int>(c.blockStart.size()));
  if (firstBlock >= endBlock) {
    ScaleRow(in, out, c, from, to);
    return;
  }
  ScaleRow(in, out, c, from, firstBlock * 8);
  for (int b = firstBlock; b < endBlock; ++b) {
    uint32_t* at = out + b * 8;
    if (c.blockStart[size_t(b)] < 0) {
      for (int k = 0; k < 8; ++k) at[k] = in[c.column[size_t(b) * 8 + k]];
      continue;
    }
    __m256i texels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + c.blockStart[size_t(b)]));
    __m256i spread = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c.spread[size_t(b)].data()));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), _mm256_permutevar8x32_epi32(texels, spread));
  }
  ScaleRow(in, out, c, endBlock * 8, to);
}
#endif

}  // namespace

void SoftScaledSpan(int from, int to, int srcSize, int dstSize, int& first, int& last) {
  first = last = 0;
  if (srcSize <= 0 || dstSize <= 0) return;
  auto firstReaching = [&](int value) {
    int lo = 0, hi = dstSize;
    while (lo < hi) {
      int mid = lo + (hi - lo) / 2;
      if (NearestTexel(mid, srcSize, dstSize) < uint32_t(std::max(value, 0)))
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  };
  if (to <= from || to <= 0 || from >= srcSize) return;
  first = from <= 0 ? 0 : firstReaching(from);
  last = to >= srcSize ? dstSize : firstReaching(to);
}

void SoftScaleNearest(const uint32_t* src, int srcWidth, int srcHeight, int srcPitch, uint32_t* dst, int dstWidth,
                      int dstHeight, int dstPitch, int left, int top, int right, int bottom) {
  if (srcWidth <= 0 || srcHeight <= 0 || dstWidth <= 0 || dstHeight <= 0) return;
  const ScaleColumns& columns = ColumnsFor(srcWidth, dstWidth);
  int from, to, firstRow, endRow;
  SoftScaledSpan(left, right, srcWidth, dstWidth, from, to);
  SoftScaledSpan(top, bottom, srcHeight, dstHeight, firstRow, endRow);
  if (from >= to) return;
  int lastRow = -1;
  for (int y = firstRow; y < endRow; ++y) {
    const int row = static_cast<int>(NearestTexel(y, srcHeight, dstHeight));
    uint32_t* out = dst + static_cast<size_t>(y) * dstPitch;
    if (row == lastRow) {
      // A row shown twice is copied, not scaled again.
      std::memcpy(out + from, out - dstPitch + from, size_t(to - from) * sizeof(uint32_t));
      continue;
    }
    const uint32_t* in = src + static_cast<size_t>(row) * srcPitch;
#if defined(__x86_64__)
    if (vectorPaths == SoftPaths::Avx2)
      ScaleRowAvx2(in, out, columns, from, to);
    else
#endif
      ScaleRow(in, out, columns, from, to);
    lastRow = row;
  }
}

}  // namespace platform::detail
