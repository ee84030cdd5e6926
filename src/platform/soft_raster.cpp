#include "platform/soft_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <numbers>
#include <tuple>
#include <utility>

#if defined(__x86_64__) && defined(__SSE2__)
#include <immintrin.h>
#endif

#include "platform/soft_raster_kernels.h"

namespace platform::detail {
namespace {

using reference::OpaqueAlpha;
using Op = SoftOp;

// The loops of a set, or null where the set is not built or the processor lacks it.
const SoftKernels* KernelsOf(SoftPaths paths) {
  switch (paths) {
    case SoftPaths::Reference: return &ReferenceKernels();
    case SoftPaths::Sse2: return Sse2Kernels();
    case SoftPaths::Avx2: return Avx2Kernels();
  }
  return nullptr;
}

SoftPaths paths = BestSoftPaths();
const SoftKernels* kernels = KernelsOf(paths);

const SoftKernels& Kernels() { return *kernels; }

// A picture drawn at its own size and upright: each pixel is one texel.
template <Op O, bool Tinted>
void DrawUnscaled(const SoftTarget& t, const SoftPicture& pic, int left, int top, bool flipX, bool flipY,
                  const SoftWeights& tint) {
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
  const SoftKernels::PutRow putRow = Kernels().putRow[int(O)][Tinted];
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
    putRow(out, row + tx, to - from, flipX, tint);
  }
}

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

#if defined(__x86_64__) && defined(__SSE2__)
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
#if defined(__x86_64__) && defined(__SSE2__)
  if constexpr (Vector) return FixedInline(v);
#endif
  return Fixed(v);
}

// Every row's set-up is its own sums from the placement (no steps from the row before), so the
// vector rows, whose set-up is compiled for SSE4.1 (ceil and trunc are one instruction there),
// start each row on the very values the other rows do. Narrowed, only the part of the rectangle
// whose samples reach a shown texel is visited, as blending needs.
template <Op O, bool Tinted, bool Vector, bool Narrowed>
[[gnu::always_inline]] inline void TransformedRows(const SoftTarget& t, const SoftPicture& pic, const SoftPlacement& p,
                                                   double c, double s, const SoftWeights& tint) {
  // The rectangle's edges as seen from the turning point.
  const double left = double(p.left) - p.x, right = double(p.right) - p.x;
  const double top = double(p.top) - p.y, bottom = double(p.bottom) - p.y;
  const double width = right - left, height = bottom - top;
  // Texels per pixel along the rectangle's two sides.
  const double su = pic.width / width * (p.flipX ? -1 : 1), sv = pic.height / height * (p.flipY ? -1 : 1);
  double spanLeft = left, spanRight = right, spanTop = top, spanBottom = bottom;
  if constexpr (Narrowed) {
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
  const SoftKernels::SampleRow sampleRow = Kernels().sampleRow[int(O)][Tinted];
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
    SoftSampledRow row{pic.texels.data(),
                       stride,
                       static_cast<int>(pic.texels.size()),
                       SoftStep(ToFixed<Vector>(u - 0.5), du, first - x0),
                       SoftStep(ToFixed<Vector>(v - 0.5), dv, first - x0),
                       du,
                       dv,
                       maxU,
                       maxV};
    sampleRow(t.pixels + static_cast<size_t>(y) * t.width + first, x1 - first, row, tint);
  }
}

#if defined(__x86_64__) && defined(__SSE2__)
template <Op O, bool Tinted, bool Narrowed>
__attribute__((target("sse4.1"))) void VectorTransformed(const SoftTarget& t, const SoftPicture& pic,
                                                         const SoftPlacement& p, double c, double s,
                                                         const SoftWeights& tint) {
  TransformedRows<O, Tinted, true, Narrowed>(t, pic, p, c, s, tint);
}
#endif

template <Op O, bool Tinted, bool Narrowed = O == Op::Blend>
void DrawTransformed(const SoftTarget& t, const SoftPicture& pic, const SoftPlacement& p, double c, double s,
                     const SoftWeights& tint) {
#if defined(__x86_64__) && defined(__SSE2__)
  // Processors with AVX2 have SSE4.1.
  if (paths == SoftPaths::Avx2) {
    VectorTransformed<O, Tinted, Narrowed>(t, pic, p, c, s, tint);
    return;
  }
#endif
  TransformedRows<O, Tinted, false, Narrowed>(t, pic, p, c, s, tint);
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

// The picture resized to width x height, mirrored as asked, or null while that size has been asked
// for only once (a growing picture never comes back to a size, and would pay for copies it never
// reuses). The copy holds the samples the drawing would take, from the same first pixel of each
// row and with the same steps: narrowed, its rows start where a blend's do and it holds only what
// a blend visits.
const SoftPicture* ResizedCopy(const SoftPicture& pic, int width, int height, bool flipX, bool flipY, bool narrowed) {
  const size_t bytes = static_cast<size_t>(width + 2) * (height + 2) * sizeof(uint32_t);
  if (bytes > ResizedBytesPerPicture / 4) return nullptr;
  auto& copies = pic.resized;
  for (SoftResized& r : copies) {
    if (r.width != width || r.height != height || r.flipX != flipX || r.flipY != flipY || r.narrowed != narrowed)
      continue;
    r.lastUse = ++resizeClock;
    if (!r.copy) {
      auto copy = std::make_unique<SoftPicture>();
      copy->width = width;
      copy->height = height;
      copy->texels.assign(static_cast<size_t>(width + 2) * (height + 2), 0);
      SoftTarget inside{copy->texels.data() + width + 3, width + 2, height, 0, 0, width, height};
      SoftPlacement whole{0, 0, 0, 0, float(width), float(height), 0, flipX, flipY};
      if (narrowed)
        DrawTransformed<Op::Keep, false, true>(inside, pic, whole, 1, 0, SoftWeights{});
      else
        DrawTransformed<Op::Keep, false, false>(inside, pic, whole, 1, 0, SoftWeights{});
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
  copies.push_back(SoftResized{width, height, flipX, flipY, narrowed, ++resizeClock, nullptr});
  return nullptr;
}

bool IsWhole(float v) { return v == std::floor(v); }

// A copy drawn at the origin samples where the picture drawn here would when the sums of the
// placement are exact in doubles (they are unless the turning point lies nearer the origin than
// 1/256 but not on it, with bits too fine) and the clip does not move where the rows start.
bool CopyDrawsAsDrawing(const SoftTarget& t, const SoftPlacement& p) {
  auto onGrid = [](float v) { return v == 0 || std::fabs(v) >= 1.0f / 256; };
  return onGrid(p.x) && onGrid(p.y) && t.clipLeft <= p.left;
}

template <Op O, bool Tinted>
void Draw(const SoftTarget& t, const SoftPicture& pic, const SoftPlacement& p, const SoftWeights& tint) {
  if (p.degrees == 0 && IsWhole(p.left) && IsWhole(p.top) && IsWhole(p.right) && IsWhole(p.bottom)) {
    const int left = static_cast<int>(p.left), top = static_cast<int>(p.top);
    const int width = static_cast<int>(p.right) - left, height = static_cast<int>(p.bottom) - top;
    const bool ownSize = width == pic.width && height == pic.height;
    const SoftPicture* upright = &pic;
    if (!ownSize)
      upright = CopyDrawsAsDrawing(t, p) ? ResizedCopy(pic, width, height, p.flipX, p.flipY, O == Op::Blend) : nullptr;
    if (upright) {
      // A copy is mirrored already.
      const bool flipX = ownSize && p.flipX, flipY = ownSize && p.flipY;
      // Blended, an opaque texel whose tint keeps its alpha replaces the pixel: exactly a copy.
      if constexpr (O == Op::Blend)
        if (upright->opaque && tint.a == 256) {
          DrawUnscaled<Op::Copy, Tinted>(t, *upright, left, top, flipX, flipY, tint);
          return;
        }
      DrawUnscaled<O, Tinted>(t, *upright, left, top, flipX, flipY, tint);
      return;
    }
  }
  const double radians = static_cast<double>(p.degrees) * std::numbers::pi / 180.0;
  DrawTransformed<O, Tinted>(t, pic, p, std::cos(radians), std::sin(radians), tint);
}

}  // namespace

SoftPaths BestSoftPaths() {
  if (Avx2Kernels()) return SoftPaths::Avx2;
  if (Sse2Kernels()) return SoftPaths::Sse2;
  return SoftPaths::Reference;
}

void UseSoftPaths(SoftPaths wanted) {
  paths = KernelsOf(wanted) ? wanted : BestSoftPaths();
  kernels = KernelsOf(paths);
}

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
  } else {
    Kernels().washRow(out, count, argb);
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
  const SoftWeights wide{tint};
  if (blend == SoftBlend::Copy) {
    tinted ? Draw<Op::Copy, true>(target, picture, place, wide) : Draw<Op::Copy, false>(target, picture, place, wide);
  } else {
    tinted ? Draw<Op::Blend, true>(target, picture, place, wide) : Draw<Op::Blend, false>(target, picture, place, wide);
  }
}

namespace {

// The texel pixel i of a row (or column) scaled from srcSize to dstSize takes, as SDL's stretch
// picks it; it never goes down as i goes up.
uint32_t NearestTexel(int i, int srcSize, int dstSize) {
  const uint32_t step = (uint32_t(srcSize) << 16) / uint32_t(dstSize);
  return std::min((step / 2 + uint32_t(i) * step) >> 16, uint32_t(srcSize - 1));
}

}  // namespace

void SoftMakeScaleColumns(int srcWidth, int dstWidth, SoftScaleColumns& c) {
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
}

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
  static SoftScaleColumns columns;  // the window's width seldom changes
  if (columns.from != srcWidth || columns.to != dstWidth) SoftMakeScaleColumns(srcWidth, dstWidth, columns);
  const auto scaleRow = Kernels().scaleRow;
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
    scaleRow(in, out, columns, from, to);
    lastRow = row;
  }
}

}  // namespace platform::detail
