// The raster's inner loops in plain C++, one pixel at a time: what every processor draws without
// vector loops, and what the vector loops must match byte for byte.
#include "platform/soft_raster_kernels.h"

namespace platform::detail {
namespace {

using namespace reference;

// The four texels from p (top left) mixed down each column by fv, then across by fu, each over 256.
inline uint32_t Sample(const uint32_t* p, int stride, uint32_t fu, uint32_t fv) {
  return Mix(Mix(p[0], p[stride], fv), Mix(p[1], p[stride + 1], fv), fu);
}

struct Reference {
  template <SoftOp O, bool Tinted>
  static void PutRow(uint32_t* out, const uint32_t* texels, int count, bool mirrored, const SoftWeights& weights) {
    const SoftWeights tint = weights;  // held apart from the pixels written, so kept in registers
    for (int i = 0; i < count; ++i) Put<O, Tinted>(out[i], mirrored ? texels[-i] : texels[i], tint);
  }

  template <SoftOp O, bool Tinted>
  static void SampleRow(uint32_t* out, int count, const SoftSampledRow& row, const SoftWeights& weights) {
    const SoftSampledRow r = row;
    const SoftWeights tint = weights;
    for (int i = 0; i < count; ++i) {
      const SamplePoint at = PointOf(r, i);
      if (O == SoftOp::Blend && AllClear(at.texel, r.stride)) continue;
      Put<O, Tinted>(out[i], Sample(at.texel, r.stride, at.fu, at.fv), tint);
    }
  }

  static void WashRow(uint32_t* out, int count, uint32_t argb) {
    for (int i = 0; i < count; ++i) Put<SoftOp::Blend, false>(out[i], argb, SoftWeights{});
  }

  static constexpr auto ScaleRow = reference::ScaleRow;
};

constexpr SoftKernels referenceKernels = KernelsOf<Reference>();

}  // namespace

const SoftKernels& ReferenceKernels() { return referenceKernels; }

}  // namespace platform::detail
