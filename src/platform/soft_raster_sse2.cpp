// The raster's inner loops four pixels (or one pixel's four channels) at a time, for every
// processor with SSE2: the same sums as the reference, in the same order, over 16-bit lanes.
#include "platform/soft_raster_kernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace platform::detail {
namespace {

using reference::OpaqueAlpha;

inline __m128i Widen(uint32_t p) {
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p)), _mm_setzero_si128());
}
inline uint32_t Narrow(__m128i v) { return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v))); }
inline __m128i Spread(uint32_t w) { return _mm_set1_epi16(static_cast<short>(w)); }

// Channels at 16 bits a lane: (p * (256 - f) + q * f) / 256, every term fitting 16 bits.
inline __m128i MixWide(__m128i p, __m128i q, uint32_t f) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(p, Spread(256 - f)), _mm_mullo_epi16(q, Spread(f))), 8);
}

// A tint's weights for two pixels' channels.
inline __m128i TintLanes(const SoftWeights& w) {
  return _mm_setr_epi16(short(w.b), short(w.g), short(w.r), short(w.a), short(w.b), short(w.g), short(w.r), short(w.a));
}

template <SoftOp O, bool Tinted>
inline void PutSampled(uint32_t& d, const uint32_t* p, int stride, uint32_t fu, uint32_t fv, __m128i tint) {
  if constexpr (O == SoftOp::Blend)
    if (reference::AllClear(p, stride)) return;
  const __m128i zero = _mm_setzero_si128();
  // Both texels of a row side by side, mixed down the column, then across.
  __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
  __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride)), zero);
  __m128i column = MixWide(top, bottom, fv);
  __m128i across = _mm_mullo_epi16(column, _mm_unpacklo_epi64(Spread(256 - fu), Spread(fu)));
  __m128i s = _mm_srli_epi16(_mm_add_epi16(across, _mm_srli_si128(across, 8)), 8);
  if constexpr (Tinted) s = _mm_srli_epi16(_mm_mullo_epi16(s, tint), 8);
  if constexpr (O == SoftOp::Copy) {
    d = Narrow(s) | OpaqueAlpha;
  } else if constexpr (O == SoftOp::Keep) {
    d = Narrow(s);
  } else {
    uint32_t a = static_cast<uint32_t>(_mm_extract_epi16(s, 3));
    if (a == 0) return;
    d = (a == 255 ? Narrow(s) : Narrow(MixWide(Widen(d), s, a + (a >> 7)))) | OpaqueAlpha;
  }
}

// Four colours at once onto out[0..3].
template <SoftOp O, bool Tinted>
inline void Put4(uint32_t* out, __m128i s, __m128i tint) {
  const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(static_cast<int>(OpaqueAlpha));
  __m128i lo = _mm_unpacklo_epi8(s, zero), hi = _mm_unpackhi_epi8(s, zero);
  if constexpr (Tinted) {
    lo = _mm_srli_epi16(_mm_mullo_epi16(lo, tint), 8);
    hi = _mm_srli_epi16(_mm_mullo_epi16(hi, tint), 8);
    s = _mm_packus_epi16(lo, hi);
  }
  if constexpr (O == SoftOp::Copy) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(s, opaque));
  } else if constexpr (O == SoftOp::Keep) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), s);
  } else {
    __m128i alpha = _mm_srli_epi32(s, 24);
    const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
    const int clearLanes = _mm_movemask_epi8(clear);
    if (clearLanes == 0xffff) return;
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
    __m128i mixed = _mm_or_si128(_mm_packus_epi16(dlo, dhi), opaque);
    // A clear colour leaves its pixel as it is, alpha and all, as the reference's Put does.
    if (clearLanes != 0) mixed = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, mixed));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), mixed);
  }
}

struct Sse2 {
  template <SoftOp O, bool Tinted>
  static void PutRow(uint32_t* out, const uint32_t* texels, int count, bool mirrored, const SoftWeights& weights) {
    const SoftWeights w = weights;
    const __m128i tint = TintLanes(w);
    int i = 0;
    if (mirrored) {
      for (; i + 4 <= count; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels - i - 3));
        Put4<O, Tinted>(out + i, _mm_shuffle_epi32(s, 0x1b), tint);
      }
      for (; i < count; ++i) reference::Put<O, Tinted>(out[i], texels[-i], w);
    } else {
      for (; i + 4 <= count; i += 4)
        Put4<O, Tinted>(out + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + i)), tint);
      for (; i < count; ++i) reference::Put<O, Tinted>(out[i], texels[i], w);
    }
  }

  template <SoftOp O, bool Tinted>
  static void SampleRow(uint32_t* out, int count, const SoftSampledRow& row, const SoftWeights& w) {
    const SoftSampledRow r = row;  // held apart from the pixels written, so kept in registers
    const __m128i tint = TintLanes(w);
    for (int i = 0; i < count; ++i) {
      const reference::SamplePoint at = reference::PointOf(r, i);
      PutSampled<O, Tinted>(out[i], at.texel, r.stride, at.fu, at.fv, tint);
    }
  }

  static void WashRow(uint32_t* out, int count, uint32_t argb) {
    const __m128i s = _mm_set1_epi32(static_cast<int>(argb)), none = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= count; i += 4) Put4<SoftOp::Blend, false>(out + i, s, none);
    for (; i < count; ++i) reference::Put<SoftOp::Blend, false>(out[i], argb, SoftWeights{});
  }

  static constexpr auto ScaleRow = reference::ScaleRow;
};

constexpr SoftKernels sse2Kernels = KernelsOf<Sse2>();

}  // namespace

const SoftKernels* Sse2Kernels() { return &sse2Kernels; }

}  // namespace platform::detail
#else
namespace platform::detail {
const SoftKernels* Sse2Kernels() { return nullptr; }
}  // namespace platform::detail
#endif
