// The raster's inner loops eight pixels at a time, for processors with AVX2 (asked when the
// program starts): the same sums as the reference, in the same order, so both give the same bytes:
// down the column, then across, then the tint, then the blend, each over 256.
#include "platform/soft_raster_kernels.h"

#if defined(__x86_64__) && defined(__SSE2__)
#include <immintrin.h>

#include <cstring>

namespace platform::detail {
namespace {

using reference::OpaqueAlpha;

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
template <SoftOp O, bool Tinted, bool Masked = false>
__attribute__((target("avx2"))) inline void Put8(uint32_t* out, __m256i s, __m256i tintLanes,
                                                 __m256i mask = _mm256_setzero_si256()) {
  const __m256i zero = _mm256_setzero_si256(), opaque = _mm256_set1_epi32(static_cast<int>(OpaqueAlpha));
  __m256i lo = _mm256_unpacklo_epi8(s, zero), hi = _mm256_unpackhi_epi8(s, zero);
  if constexpr (Tinted) {
    lo = _mm256_srli_epi16(_mm256_mullo_epi16(lo, tintLanes), 8);
    hi = _mm256_srli_epi16(_mm256_mullo_epi16(hi, tintLanes), 8);
    s = _mm256_packus_epi16(lo, hi);
  }
  if constexpr (O == SoftOp::Copy) {
    Store8<Masked>(out, _mm256_or_si256(s, opaque), mask);
  } else if constexpr (O == SoftOp::Keep) {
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

__attribute__((target("avx2"))) inline __m256i TintLanes(const SoftWeights& w) {
  return _mm256_broadcastsi128_si256(
      _mm_setr_epi16(short(w.b), short(w.g), short(w.r), short(w.a), short(w.b), short(w.g), short(w.r), short(w.a)));
}

template <SoftOp O, bool Tinted>
__attribute__((target("avx2"))) void PutRowAvx2(uint32_t* out, const uint32_t* texels, int count, bool mirrored,
                                                const SoftWeights& tint) {
  const __m256i lanes = TintLanes(tint), backwards = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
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
__attribute__((target("avx2"))) void WashRowAvx2(uint32_t* out, int count, uint32_t colour) {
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
[[gnu::always_inline]] __attribute__((target("avx2"))) inline bool WindowTexels(const SoftSampledRow& r, int i,
                                                                                __m256i cx, __m256i cy, __m256i& tl,
                                                                                __m256i& tr, __m256i& bl, __m256i& br) {
  const __m256i last = _mm256_set1_epi32(7);
  // The window's corner from the first and the last lane, worked out beside the vectors.
  const int32_t u0 = std::clamp(SoftStep(r.u, r.du, i), SoftMinUV, r.maxU),
                u7 = std::clamp(SoftStep(r.u, r.du, i + 7), SoftMinUV, r.maxU);
  const int32_t v0 = std::clamp(SoftStep(r.v, r.dv, i), SoftMinUV, r.maxV),
                v7 = std::clamp(SoftStep(r.v, r.dv, i + 7), SoftMinUV, r.maxV);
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

template <SoftOp O, bool Tinted>
__attribute__((target("avx2"))) void SampleRowAvx2(uint32_t* out, int count, const SoftSampledRow& r,
                                                   const SoftWeights& tint) {
  const __m256i zero = _mm256_setzero_si256(), byte = _mm256_set1_epi32(255);
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i minUV = _mm256_set1_epi32(SoftMinUV), maxU = _mm256_set1_epi32(r.maxU),
                maxV = _mm256_set1_epi32(r.maxV);
  const __m256i stride = _mm256_set1_epi32(r.stride), rowOne = _mm256_set1_epi32(r.stride + 1);
  const __m256i tintLanes = TintLanes(tint);
  __m256i u = _mm256_add_epi32(_mm256_set1_epi32(r.u), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(r.du)));
  __m256i v = _mm256_add_epi32(_mm256_set1_epi32(r.v), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(r.dv)));
  const __m256i du8 = _mm256_set1_epi32(SoftStep(0, r.du, 8)), dv8 = _mm256_set1_epi32(SoftStep(0, r.dv, 8));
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
    if constexpr (O == SoftOp::Blend) {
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
// Eight pixels from one load of eight texels, spread in place.
__attribute__((target("avx2"))) void ScaleRowAvx2(const uint32_t* in, uint32_t* out, const SoftScaleColumns& c,
                                                  int from, int to) {
  const int firstBlock = (from + 7) / 8, endBlock = std::min(to / 8, static_cast<int>(c.blockStart.size()));
  if (firstBlock >= endBlock) {
    reference::ScaleRow(in, out, c, from, to);
    return;
  }
  reference::ScaleRow(in, out, c, from, firstBlock * 8);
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
  reference::ScaleRow(in, out, c, endBlock * 8, to);
}

struct Avx2 {
  template <SoftOp O, bool Tinted>
  static void PutRow(uint32_t* out, const uint32_t* texels, int count, bool mirrored, const SoftWeights& tint) {
    PutRowAvx2<O, Tinted>(out, texels, count, mirrored, tint);
  }
  template <SoftOp O, bool Tinted>
  static void SampleRow(uint32_t* out, int count, const SoftSampledRow& row, const SoftWeights& tint) {
    SampleRowAvx2<O, Tinted>(out, count, row, tint);
  }
  static constexpr auto WashRow = WashRowAvx2;
  static constexpr auto ScaleRow = ScaleRowAvx2;
};

constexpr SoftKernels avx2Kernels = KernelsOf<Avx2>();

}  // namespace

const SoftKernels* Avx2Kernels() {
  __builtin_cpu_init();  // asked during static start-up too, maybe before the processor's features are read
  return __builtin_cpu_supports("avx2") ? &avx2Kernels : nullptr;
}

}  // namespace platform::detail
#else
namespace platform::detail {
const SoftKernels* Avx2Kernels() { return nullptr; }
}  // namespace platform::detail
#endif
