// Drawing into a frame in memory: the fast paths (upright rows, resized copies kept for sizes drawn
// again) must put down what the general turned path does, and every set of vector loops what the
// plain reference loops put down, with no difference allowed.
#include "platform/soft_raster.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/soft_raster_kernels.h"

using namespace platform::detail;

namespace {

constexpr int Width = 64, Height = 48;

// A picture whose every texel differs, with clear, faint and opaque texels mixed.
SoftPicture Patterned(int w, int h) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int i = 0; i < w * h; ++i) {
    rgba[i * 4] = static_cast<uint8_t>(37 * i);
    rgba[i * 4 + 1] = static_cast<uint8_t>(91 * i + 13);
    rgba[i * 4 + 2] = static_cast<uint8_t>(11 * i + 200);
    rgba[i * 4 + 3] = static_cast<uint8_t>(i % 3 == 0 ? 0 : i % 3 == 1 ? 255 : 90 + i);
  }
  return MakeSoftPicture(rgba.data(), w, h, w * 4);
}

// A picture with clear columns and rows around it, which a blend skips.
SoftPicture Framed(int w, int h) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      rgba[i * 4] = static_cast<uint8_t>(37 * i);
      rgba[i * 4 + 1] = static_cast<uint8_t>(91 * i + 13);
      rgba[i * 4 + 2] = static_cast<uint8_t>(11 * i + 200);
      const bool inside = x >= 3 && x < w - 2 && y >= 2 && y < h - 3;
      rgba[i * 4 + 3] = inside ? static_cast<uint8_t>(i % 3 == 0 ? 255 : 40 + 7 * i) : 0;
    }
  return MakeSoftPicture(rgba.data(), w, h, w * 4);
}

struct Frame {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(Width * Height, 0xff204060u);
  SoftTarget Target(int left = 0, int top = 0, int right = Width, int bottom = Height) {
    return SoftTarget{pixels.data(), Width, Height, left, top, right, bottom};
  }
};

// A frame whose every pixel differs, so a blend that goes wrong shows: opaque, as the game's frame
// always is, or see-through (every fourth pixel clear, the rest of any alpha), where what a blend
// does to the pixel's own alpha shows too.
Frame Varied(bool seeThrough = false) {
  Frame frame;
  for (size_t i = 0; i < frame.pixels.size(); ++i) {
    const uint32_t mixed = static_cast<uint32_t>(i * 2654435761u);
    frame.pixels[i] = !seeThrough ? 0xff000000u | mixed : i % 4 == 0 ? mixed & 0xffffffu : mixed;
  }
  return frame;
}

void ExpectSame(const Frame& got, const Frame& want) {
  for (int i = 0; i < Width * Height; ++i)
    ASSERT_EQ(got.pixels[i], want.pixels[i]) << "at " << i % Width << "," << i / Width;
}

// The vector loops this build and this processor have.
std::vector<SoftPaths> VectorPaths() {
  std::vector<SoftPaths> paths;
  if (Sse2Kernels()) paths.push_back(SoftPaths::Sse2);
  if (Avx2Kernels()) paths.push_back(SoftPaths::Avx2);
  return paths;
}

struct KernelSet {
  const char* name;
  const SoftKernels* kernels;
};

std::vector<KernelSet> VectorKernels() {
  std::vector<KernelSet> sets;
  if (const SoftKernels* k = Sse2Kernels()) sets.push_back({"SSE2", k});
  if (const SoftKernels* k = Avx2Kernels()) sets.push_back({"AVX2", k});
  return sets;
}

// Texels in runs of one kind, so groups of four or eight all clear or all opaque come up as well as
// mixed ones: clear, opaque, the faintest, nearly opaque, any alpha.
std::vector<uint32_t> RandomTexels(std::mt19937& random, size_t count) {
  std::vector<uint32_t> texels;
  while (texels.size() < count) {
    const uint32_t kind = random() % 5, run = 1 + random() % 12;
    for (uint32_t k = 0; k < run && texels.size() < count; ++k) {
      const uint32_t any = random() & 255, alphas[] = {0, 255, 1, 254, any};
      texels.push_back(alphas[kind == 4 ? random() % 5 : kind] << 24 | (random() & 0xffffffu));
    }
  }
  return texels;
}

// Tints that keep every channel, clear every one, lower the alpha, and any.
std::vector<SoftColour> Tints(std::mt19937& random) {
  return {SoftColour{},
          SoftColour{0, 0, 0, 0},
          SoftColour{200, 120, 255, 160},
          SoftColour{255, 255, 255, 7},
          SoftColour{1, 254, 128, 255},
          SoftColour{uint8_t(random()), uint8_t(random()), uint8_t(random()), uint8_t(random())}};
}

// Pixels opaque, as the game's frame always is, or see-through: clear, the faintest, any alpha.
std::vector<uint32_t> RandomPixels(std::mt19937& random, size_t count) {
  std::vector<uint32_t> pixels(count);
  for (uint32_t& p : pixels) {
    const uint32_t any = random() & 255, alphas[] = {255, 255, 0, 1, any};
    p = alphas[random() % 5] << 24 | (random() & 0xffffffu);
  }
  return pixels;
}

}  // namespace

// Upright at its own size the rows go four pixels at a time; a whole turn goes through the
// general path, which samples every texel at its centre: both must agree, mirrored or not,
// tinted or not, for rows of every length the four-at-a-time loop leaves a remainder of.
TEST(SoftRasterTest, UprightRowsMatchTheGeneralPath) {
  const SoftColour tints[] = {SoftColour{}, SoftColour{200, 120, 255, 160}};
  for (int w = 1; w <= 9; ++w)
    for (bool flip : {false, true})
      for (SoftColour tint : tints)
        for (SoftBlend blend : {SoftBlend::Blend, SoftBlend::Copy}) {
          SCOPED_TRACE(testing::Message() << "width " << w << (flip ? " mirrored" : "") << " tint " << int(tint.a)
                                          << (blend == SoftBlend::Copy ? " copy" : " blend"));
          SoftPicture pic = Patterned(w, 5);
          Frame fast, general;
          SoftPlacement place{10.0f, 7.0f, 10.0f, 7.0f, 10.0f + w, 12.0f, 0, flip, flip};
          SoftDrawPicture(fast.Target(), pic, place, tint, blend);
          place.degrees = 360;
          SoftDrawPicture(general.Target(), pic, place, tint, blend);
          ExpectSame(fast, general);
        }
}

// A whole size is first drawn directly, then from a copy resized once and kept: the first draw, the
// second, a draw from the kept copy elsewhere and a picture that never meets the copy must all put
// down the very same bytes, mirrored either way or both, enlarged or shrunk, blended or copied,
// tinted, about a turning point off the pixel grid, under a clip that cuts into the picture: what
// a player sees is the same whether the copy was used or not.
TEST(SoftRasterTest, AResizedCopyDrawsWhatTheDirectDrawingDoes) {
  struct Case {
    int w, h;  // the first size drawn; 23 larger ones follow
    bool framed, flipX, flipY;
    SoftBlend blend;
    SoftColour tint;
    int clipLeft, clipTop;
  };
  const SoftColour plain{}, tinted{200, 120, 255, 160};
  const Case cases[] = {
      {29, 17, false, false, false, SoftBlend::Blend, plain, 0, 0},
      {29, 17, false, true, false, SoftBlend::Blend, plain, 0, 0},
      {29, 17, false, false, true, SoftBlend::Blend, plain, 0, 0},
      {29, 17, false, true, true, SoftBlend::Blend, tinted, 0, 0},
      {31, 23, true, false, false, SoftBlend::Blend, plain, 0, 0},
      {31, 23, true, true, false, SoftBlend::Blend, plain, 0, 0},
      {31, 23, true, true, true, SoftBlend::Blend, tinted, 0, 0},
      {8, 6, true, true, false, SoftBlend::Blend, plain, 0, 0},
      {40, 11, true, false, true, SoftBlend::Copy, plain, 0, 0},
      {40, 11, false, true, false, SoftBlend::Copy, tinted, 0, 0},
      {29, 17, true, true, false, SoftBlend::Blend, plain, 14, 12},  // the clip cuts the left
      {29, 17, false, false, true, SoftBlend::Blend, plain, 2, 20},  // and the top
  };
  auto picture = [](const Case& c) { return c.framed ? Framed(13, 9) : Patterned(13, 9); };
  // Rows whose samples start off the rectangle's edge land on other fractions than a step from it
  // would only now and then: many sizes meet them.
  for (const Case& c : cases)
    for (int grow = 0; grow < 24; ++grow) {
      const int w = c.w + grow, h = c.h + grow % 7;
      SCOPED_TRACE(testing::Message() << w << "x" << h << (c.framed ? " framed" : "") << " flips " << c.flipX << c.flipY
                                      << (c.blend == SoftBlend::Copy ? " copied" : "") << " clip " << c.clipLeft << ","
                                      << c.clipTop);
      const SoftPicture kept = picture(c);
      auto place = [&](float left, float top) {
        return SoftPlacement{left + 0.37f * w, top + 0.61f * h, left, top, left + w, top + h, 0, c.flipX, c.flipY};
      };
      struct Draw {
        float left, top;
        int clipLeft, clipTop;
      };
      // The case's draws, then the same picture, which may now keep a copy, under a clip that cuts
      // five columns off its left and one that cuts five rows off its top.
      const Draw draws[] = {{9, 4, c.clipLeft, c.clipTop},
                            {9, 4, c.clipLeft, c.clipTop},
                            {20, 15, c.clipLeft, c.clipTop},
                            {9, 4, 14, c.clipTop},
                            {9, 4, c.clipLeft, 9}};
      for (const Draw& d : draws) {
        SCOPED_TRACE(testing::Message() << "at " << d.left << "," << d.top << " clip " << d.clipLeft << ","
                                        << d.clipTop);
        Frame fromKept = Varied(), direct = Varied();
        SoftDrawPicture(fromKept.Target(d.clipLeft, d.clipTop), kept, place(d.left, d.top), c.tint, c.blend);
        SoftDrawPicture(direct.Target(d.clipLeft, d.clipTop), picture(c), place(d.left, d.top), c.tint, c.blend);
        ExpectSame(fromKept, direct);
      }
      // Unclipped, the picture drew from its kept copy, or these cases held drawing to itself.
      if (c.clipLeft == 0 && c.clipTop == 0) {
        EXPECT_TRUE(!kept.resized.empty() && kept.resized[0].copy) << "no draw came from a kept copy";
      }
    }
}

// The copies a picture keeps are bounded in number and in bytes, and a size too large is never
// copied; a picture that grows through many sizes never makes a copy at all.
TEST(SoftRasterTest, ResizedCopiesStayBounded) {
  SoftPicture pic = Patterned(16, 16);
  Frame frame;
  auto drawAt = [&](int w, int h) {
    SoftPlacement place{0, 0, 0, 0, float(w), float(h), 0, false, false};
    SoftDrawPicture(frame.Target(), pic, place, SoftColour{}, SoftBlend::Blend);
  };
  for (int size = 17; size < 117; ++size) drawAt(size, size);
  for (const SoftResized& r : pic.resized) EXPECT_FALSE(r.copy);
  for (int size = 200; size < 240; ++size) {
    drawAt(size, size / 2);
    drawAt(size, size / 2);
  }
  size_t bytes = 0;
  for (const SoftResized& r : pic.resized)
    if (r.copy) bytes += r.copy->texels.size() * sizeof(uint32_t);
  EXPECT_LE(pic.resized.size(), 32u);
  EXPECT_GT(bytes, 0u);
  EXPECT_LE(bytes, size_t{2} << 20);
  drawAt(1000, 1000);
  drawAt(1000, 1000);
  for (const SoftResized& r : pic.resized) EXPECT_FALSE(r.width == 1000 && r.copy);
}

// Turned, enlarged, partly off the frame: nothing lands outside the clip rectangle.
TEST(SoftRasterTest, NothingIsDrawnOutsideTheClip) {
  SoftPicture pic = MakeSoftPicture(std::vector<uint8_t>(8 * 8 * 4, 255).data(), 8, 8, 32);
  const Frame untouched;
  for (float degrees : {0.0f, 30.0f, 90.0f, 200.0f})
    for (float scale : {1.0f, 2.5f, 9.0f}) {
      SCOPED_TRACE(testing::Message() << degrees << " degrees, scale " << scale);
      Frame frame;
      SoftPlacement place{12,      30,    12 - 4 * scale, 30 - 4 * scale, 12 + 4 * scale, 30 + 4 * scale,
                          degrees, false, false};
      SoftDrawPicture(frame.Target(10, 20, 30, 40), pic, place, SoftColour{}, SoftBlend::Blend);
      SoftFill(frame.Target(10, 20, 30, 40), -100, -100, 100, 100, SoftColour{255, 0, 0, 128}, SoftBlend::Blend);
      for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
          if (x < 10 || x >= 30 || y < 20 || y >= 40) {
            ASSERT_EQ(frame.pixels[y * Width + x], untouched.pixels[0]) << "at " << x << "," << y;
          }
    }
}

// A wash mixes by its alpha, a weight of alpha + alpha / 128 over 256, rounded down: alpha 64 over
// 0x20, 0x40, 0x60 gives (32 * 192 + 250 * 64) / 256 = 86.5, (64 * 192 + 10 * 64) / 256 = 50.5 and
// (96 * 192 + 130 * 64) / 256 = 104.5; alpha 200 (a weight of 201) over them gives
// (32 * 55 + 250 * 201) / 256 = 203.1, (64 * 55 + 10 * 201) / 256 = 21.6 and
// (96 * 55 + 130 * 201) / 256 = 122.7.
TEST(SoftRasterTest, AFillMixesByItsAlpha) {
  for (auto [alpha, want] : {std::pair<uint8_t, uint32_t>{64, 0xff563268u}, {200, 0xffcb157au}})
    for (int width : {1, 3, 4, 7, 8, 13, 17}) {
      Frame frame;
      SoftFill(frame.Target(), 2, 2, 2 + width, 3, SoftColour{250, 10, 130, alpha}, SoftBlend::Blend);
      for (int x = 2; x < 2 + width; ++x) EXPECT_EQ(frame.pixels[2 * Width + x], want) << "at " << x;
      EXPECT_EQ(frame.pixels[2 * Width + 2 + width], 0xff204060u);
    }
}

namespace {

std::string Hex(uint32_t argb) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", argb);
  return text;
}

// One row of pixels and texels put down by a loop: what each pixel held, the texel, and what it
// must hold after.
struct WorkedPixel {
  uint32_t pixel, texel, want;
};

void ExpectRowPutsDown(SoftKernels::PutRow put, const std::vector<WorkedPixel>& row, const SoftWeights& tint,
                       const char* set) {
  std::vector<uint32_t> pixels, texels;
  for (const WorkedPixel& p : row) {
    pixels.push_back(p.pixel);
    texels.push_back(p.texel);
  }
  put(pixels.data(), texels.data(), int(row.size()), false, tint);
  for (size_t i = 0; i < row.size(); ++i)
    EXPECT_EQ(Hex(pixels[i]), Hex(row[i].want))
        << set << ": pixel " << i << " was " << Hex(row[i].pixel) << ", texel " << Hex(row[i].texel);
}

}  // namespace

// Blended, a clear texel leaves its pixel as it is, alpha and all, an opaque one replaces it, and
// any other mixes in by a weight of alpha + alpha / 128 over 256 in every channel, rounded down, and
// makes the pixel opaque. The pixels are see-through as well as opaque, so a rule that touched a
// pixel under a clear texel would show. Worked by hand (red, green, blue; the alpha is made 255):
//   alpha 128 (weight 129) of ff 00 00 over ff ff ff: 255, 255 * 127 / 256 = 126.5, 126.5;
//   alpha 1 (weight 1) of ff ff ff over 00 00 00: 255 / 256 = 0.99 in each;
//   alpha 254 (weight 255) of 20 40 80 over ff ff ff: (255 + 32 * 255) / 256 = 32.9,
//     (255 + 64 * 255) / 256 = 64.7, (255 + 128 * 255) / 256 = 128.5;
//   alpha 127 (weight 127) of 00 ff 00 over 00 00 ff: 0, 255 * 127 / 256 = 126.5, 255 * 129 / 256 = 128.5;
//   alpha 128 of ff ff ff over 00 00 00: 255 * 129 / 256 = 128.5 in each.
// Copied, the texel goes down opaque whatever its alpha; kept (as a resized copy of a picture is
// made), it goes down as it is, alpha and all.
TEST(SoftRasterTest, ABlendWorkedByHand) {
  const std::vector<WorkedPixel> blend = {
      {0x40102030u, 0x00ffffffu, 0x40102030u}, {0x00a0b0c0u, 0x00000000u, 0x00a0b0c0u},
      {0x40102030u, 0xff112233u, 0xff112233u}, {0x80ffffffu, 0x80ff0000u, 0xffff7e7eu},
      {0x00000000u, 0x01ffffffu, 0xff000000u}, {0x00ffffffu, 0xfe204080u, 0xff204080u},
      {0xff0000ffu, 0x7f00ff00u, 0xff007e80u}, {0xff000000u, 0x80ffffffu, 0xff808080u},
      {0xff445566u, 0x00ffffffu, 0xff445566u},
  };
  std::vector<WorkedPixel> copy, keep;
  for (const WorkedPixel& p : blend) {
    copy.push_back({p.pixel, p.texel, p.texel | 0xff000000u});
    keep.push_back({p.pixel, p.texel, p.texel});
  }
  std::vector<KernelSet> sets = VectorKernels();
  sets.insert(sets.begin(), {"reference", &ReferenceKernels()});
  for (const KernelSet& set : sets) {
    ExpectRowPutsDown(set.kernels->putRow[int(SoftOp::Blend)][0], blend, SoftWeights{}, set.name);
    ExpectRowPutsDown(set.kernels->putRow[int(SoftOp::Copy)][0], copy, SoftWeights{}, set.name);
    ExpectRowPutsDown(set.kernels->putRow[int(SoftOp::Keep)][0], keep, SoftWeights{}, set.name);
  }
}

// A tint multiplies each channel by its weight, the tint's channel + 1, over 256, rounded down,
// before the blend. With the tint 128, 255, 0 and alpha 128 (weights 129, 256, 1 and 129):
//   ff 80 40 20 becomes 255 * 129 / 256 = 128.5, 128 * 129 / 256 = 64.5, 64, 32 / 256 = 0.1, that is
//     80 40 40 00, which blended by 129 over a clear a0 b0 c0 gives (160 * 127 + 64 * 129) / 256 = 111.6,
//     (176 * 127 + 64 * 129) / 256 = 119.6 and 192 * 127 / 256 = 95.3: ff 6f 77 5f;
//   01 ff ff ff becomes alpha 129 / 256 = 0.5, clear, and leaves its see-through pixel as it is;
//   ff ff ff ff becomes 80 80 ff 00, which over 00 00 00 gives 128 * 129 / 256 = 64.5, 255 * 129 / 256 =
//     128.5 and 0: ff 40 80 00;
//   a clear texel stays clear and leaves its pixel.
TEST(SoftRasterTest, ATintWorkedByHand) {
  const SoftWeights tint(SoftColour{128, 255, 0, 128});
  const std::vector<WorkedPixel> blend = {
      {0x00a0b0c0u, 0xff804020u, 0xff6f775fu},
      {0x40102030u, 0x01ffffffu, 0x40102030u},
      {0xff000000u, 0xffffffffu, 0xff408000u},
      {0x7f7f7f7fu, 0x00ffffffu, 0x7f7f7f7fu},
  };
  const std::vector<WorkedPixel> copy = {{0x00a0b0c0u, 0xff804020u, 0xff404000u},
                                         {0x40102030u, 0x01ffffffu, 0xff80ff00u}};
  const std::vector<WorkedPixel> keep = {{0x00a0b0c0u, 0xff804020u, 0x80404000u},
                                         {0x40102030u, 0x01ffffffu, 0x0080ff00u}};
  std::vector<KernelSet> sets = VectorKernels();
  sets.insert(sets.begin(), {"reference", &ReferenceKernels()});
  for (const KernelSet& set : sets) {
    ExpectRowPutsDown(set.kernels->putRow[int(SoftOp::Blend)][1], blend, tint, set.name);
    ExpectRowPutsDown(set.kernels->putRow[int(SoftOp::Copy)][1], copy, tint, set.name);
    ExpectRowPutsDown(set.kernels->putRow[int(SoftOp::Keep)][1], keep, tint, set.name);
  }
}

// Drawn whole onto a see-through frame, upright and turned a whole turn (sampled), on every path:
// each clear texel leaves its pixel as it was, and each half one, ff 00 00 at alpha 128 over
// 10 20 30, gives (16 * 127 + 255 * 129) / 256 = 136.4, 32 * 127 / 256 = 15.9 and 48 * 127 / 256 =
// 23.8: ff 88 0f 17. The picture's eight texels are shown edge to edge, one group of eight lanes and
// two of four, each mixing clear lanes with others, so the vector loops run them rather than a tail.
TEST(SoftRasterTest, AClearTexelLeavesASeeThroughPixelAsItIs) {
  const uint32_t A = 0xff112233u, H = 0x80ff0000u;  // opaque, half
  const uint32_t texels[8] = {A, 0x00ffffffu, H, 0x00ffffffu, 0x00000000u, H, 0x00808080u, A};
  uint8_t rgba[32];
  for (int i = 0; i < 8; ++i)
    for (int c = 0; c < 4; ++c) rgba[i * 4 + c] = uint8_t(texels[i] >> (c == 3 ? 24 : 16 - 8 * c));
  const SoftPicture pic = MakeSoftPicture(rgba, 8, 1, 32);
  ASSERT_EQ(pic.shownRight - pic.shownLeft, 8);
  std::vector<SoftPaths> every = VectorPaths();
  every.insert(every.begin(), SoftPaths::Reference);
  for (SoftPaths paths : every)
    for (float degrees : {0.0f, 360.0f}) {
      SCOPED_TRACE(testing::Message() << "paths " << int(paths) << ", " << degrees << " degrees");
      UseSoftPaths(paths);
      Frame frame;
      std::fill(frame.pixels.begin(), frame.pixels.end(), 0x40102030u);
      SoftDrawPicture(frame.Target(), pic, SoftPlacement{10, 7, 10, 7, 18, 8, degrees, false, false}, SoftColour{},
                      SoftBlend::Blend);
      UseSoftPaths(BestSoftPaths());
      std::string row;
      for (int x = 9; x < 19; ++x) row += Hex(frame.pixels[7 * Width + x]) + (x < 18 ? " " : "");
      EXPECT_EQ(row, "40102030 ff112233 40102030 ff880f17 40102030 40102030 ff880f17 40102030 ff112233 40102030")
          << "pixels 9 to 18 of row 7";
    }
}

// A smooth sample mixes down each column, then across, each time rounding down: a 2 x 2 picture lit
// only at its top left, sampled halfway across and 1/256 down, is (255 * 255 / 256 = 254.0) down,
// then 254 / 2 = 127 across (mixing across first would give 127 * 255 / 256 = 126.5 down).
TEST(SoftRasterTest, ASmoothSampleMixesDownThenAcross) {
  const uint8_t rgba[16] = {255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  const SoftPicture pic = MakeSoftPicture(rgba, 2, 2, 8);
  const SoftSampledRow row{pic.texels.data(), 4, 16, 0x8000, 0x0100, 0, 0, (2 << 16) - 1, (2 << 16) - 1};
  uint32_t out = 0;
  ReferenceKernels().sampleRow[int(SoftOp::Copy)][0](&out, 1, row, SoftWeights{});
  EXPECT_EQ(out, 0xff7f0000u);
  for (const KernelSet& set : VectorKernels()) {
    uint32_t vector = 0;
    set.kernels->sampleRow[int(SoftOp::Copy)][0](&vector, 1, row, SoftWeights{});
    EXPECT_EQ(vector, out) << set.name;
  }
}

// Each set of vector loops puts down the very bytes the reference does, loop by loop, on the same
// rows: every op with and without a tint, rows of every length their groups of four and eight
// leave a remainder of, mirrored or not; sampled rows whose coordinates sit on texel centres,
// halfway, at the last fraction, step backwards, leave the picture on either side (and are held
// inside it) or wrap round; washes of every alpha that mixes; scales to the window that enlarge,
// shrink or keep the size, from any first to any last pixel.
TEST(SoftRasterTest, EveryVectorLoopPutsDownWhatTheReferenceDoes) {
  if (VectorKernels().empty()) GTEST_SKIP() << "this build has only the reference loops";
  std::mt19937 random(20261217);
  const SoftKernels& reference = ReferenceKernels();
  const std::vector<SoftColour> tints = Tints(random);
  constexpr int Pad = 12;  // pixels either side of a row, which no loop may touch
  for (const KernelSet& set : VectorKernels()) {
    SCOPED_TRACE(set.name);
    for (int op = 0; op < 3; ++op)
      for (int tinted = 0; tinted < 2; ++tinted)
        for (const SoftColour& colour : tints) {
          const SoftWeights tint(colour);
          SCOPED_TRACE(testing::Message() << "op " << op << " tinted " << tinted << " tint alpha " << int(colour.a));
          for (int count = 0; count <= 37; ++count)
            for (bool mirrored : {false, true}) {
              const std::vector<uint32_t> texels = RandomTexels(random, size_t(count + 2 * Pad));
              std::vector<uint32_t> want = RandomPixels(random, size_t(count + 2 * Pad)), got = want;
              const uint32_t* from = texels.data() + Pad + (mirrored ? count - 1 : 0);
              reference.putRow[op][tinted](want.data() + Pad, from, count, mirrored, tint);
              set.kernels->putRow[op][tinted](got.data() + Pad, from, count, mirrored, tint);
              ASSERT_EQ(got, want) << "upright row of " << count << (mirrored ? " mirrored" : "");
            }
        }

    struct Sampling {
      int w, h;
      int32_t u, v, du, dv;  // 16.16 texels
    };
    const Sampling samplings[] = {
        {9, 5, 0, 0, 0x10000, 0},                           // texel centres along a row
        {9, 5, 0x8000, 0x18000, 0x10000, 0},                // halfway between them
        {9, 5, 0xff00, 0x2ff00, 0x2000, 0x300},             // the last fraction, enlarged
        {23, 17, (23 << 16) - 1, 0x40000, -40000, 3000},    // backwards, as mirrored
        {23, 17, -200000, (17 << 16) + 5000, 90000, -7},    // from outside on the left and below
        {23, 17, 0x30000, -0x50000, 60000, 25000},          // from above, turned
        {2, 2, 0x8000, 0x8000, 777, -1234},                 // a tiny picture drawn huge
        {1, 1, -0x8000, 0x4000, 0x3000, 0x3000},            // one texel
        {23, 17, INT32_MAX - 100000, 0x20000, 0x10000, 0},  // wrapping round, held inside
        {23, 17, 0x10000, 0x10000, -0x10000, 0x10000},      // steps of whole texels down and back
    };
    std::vector<Sampling> all(std::begin(samplings), std::end(samplings));
    for (int k = 0; k < 40; ++k) {
      const int w = 1 + int(random() % 30), h = 1 + int(random() % 20);
      auto within = [&](int size) { return int32_t(random() % uint32_t((size + 4) << 16)) - 0x20000; };
      auto step = [&] { return int32_t(random() % 0x60000) - 0x30000; };
      all.push_back({w, h, within(w), within(h), step(), step()});
    }
    for (const Sampling& c : all) {
      std::vector<uint8_t> rgba(size_t(c.w) * c.h * 4);
      const std::vector<uint32_t> texels = RandomTexels(random, size_t(c.w) * c.h);
      for (size_t i = 0; i < texels.size(); ++i)
        for (int b = 0; b < 4; ++b) rgba[i * 4 + b] = uint8_t(texels[i] >> (b == 3 ? 24 : 16 - 8 * b));
      const SoftPicture pic = MakeSoftPicture(rgba.data(), c.w, c.h, c.w * 4);
      const SoftSampledRow row{pic.texels.data(), c.w + 2,        int(pic.texels.size()), c.u, c.v, c.du, c.dv,
                               (c.w << 16) - 1,   (c.h << 16) - 1};
      for (int op = 0; op < 3; ++op)
        for (int tinted = 0; tinted < 2; ++tinted)
          for (int count : {1, 2, 3, 5, 7, 8, 9, 15, 16, 17, 31, 40}) {
            const SoftWeights tint(tints[size_t(count) % tints.size()]);
            std::vector<uint32_t> want = RandomPixels(random, size_t(count + 2 * Pad)), got = want;
            reference.sampleRow[op][tinted](want.data() + Pad, count, row, tint);
            set.kernels->sampleRow[op][tinted](got.data() + Pad, count, row, tint);
            ASSERT_EQ(got, want) << c.w << "x" << c.h << " from " << c.u << "," << c.v << " by " << c.du << "," << c.dv
                                 << ": op " << op << " tinted " << tinted << ", " << count << " pixels";
          }
    }

    for (uint32_t alpha : {1u, 2u, 64u, 127u, 128u, 129u, 200u, 253u, 254u})
      for (int count = 0; count <= 37; ++count) {
        const uint32_t argb = alpha << 24 | (random() & 0xffffffu);
        std::vector<uint32_t> want = RandomPixels(random, size_t(count + 2 * Pad)), got = want;
        reference.washRow(want.data() + Pad, count, argb);
        set.kernels->washRow(got.data() + Pad, count, argb);
        ASSERT_EQ(got, want) << "wash of alpha " << alpha << " over " << count;
      }

    for (auto [from, to] :
         {std::pair{1024, 1440}, {1024, 1365}, {64, 91}, {64, 50}, {7, 23}, {1, 9}, {9, 1}, {300, 300}, {100, 801}}) {
      SoftScaleColumns columns;
      SoftMakeScaleColumns(from, to, columns);
      const std::vector<uint32_t> in = RandomPixels(random, size_t(from) + 8);
      for (int k = 0; k < 30; ++k) {
        int first = int(random() % uint32_t(to + 1)), last = int(random() % uint32_t(to + 1));
        if (k == 0) first = 0, last = to;
        if (first > last) std::swap(first, last);
        std::vector<uint32_t> want = RandomPixels(random, size_t(to)), got = want;
        reference.scaleRow(in.data(), want.data(), columns, first, last);
        set.kernels->scaleRow(in.data(), got.data(), columns, first, last);
        ASSERT_EQ(got, want) << from << " to " << to << ", pixels " << first << " to " << last;
      }
    }
  }
}

// Drawn whole, through the geometry, each set of vector loops puts down the very bytes the
// reference does: turned and scaled pictures, mirrored, tinted, copied, blended over a varied frame
// (opaque, then see-through) and clipped, upright at their own size, for rows of every length the
// eight-at-a-time loops leave a remainder of, and washes of one colour. Rows start where a
// coordinate in 16.16 lies exactly halfway between two steps, which rounds away from zero on both
// paths.
TEST(SoftRasterTest, EveryVectorPathDrawsWhatTheReferenceDraws) {
  if (VectorPaths().empty()) GTEST_SKIP() << "this build has only the reference loops";
  const SoftPicture pic = Patterned(23, 17);
  struct Case {
    float degrees, scaleX, scaleY;
    bool flipX, flipY;
    SoftColour tint;
    SoftBlend blend;
  };
  const SoftColour plain{}, tinted{200, 120, 255, 160}, faint{255, 255, 255, 7};
  const Case cases[] = {
      {0, 1.5f, 1.5f, false, false, plain, SoftBlend::Blend},
      {17, 1, 1, false, false, plain, SoftBlend::Blend},
      {33, 2.3f, 0.7f, true, false, tinted, SoftBlend::Blend},
      {90, 1, 1, false, true, plain, SoftBlend::Copy},
      {-145, 0.6f, 1.9f, true, true, tinted, SoftBlend::Copy},
      {271.5f, 3, 3, false, false, faint, SoftBlend::Blend},
      {359.9f, 0.31f, 0.4f, false, false, plain, SoftBlend::Blend},
      {8, 1.02f, 1, false, false, tinted, SoftBlend::Blend},
      // About 2x and turned a little, as the girl's parts are: most blocks of eight pixels read
      // their texels from a window of three rows, mirrored ones with their steps going down.
      {-6, 2, 2, true, false, plain, SoftBlend::Blend},
      {11, 2.2f, 1.8f, true, true, tinted, SoftBlend::Blend},
      {4, 1.9f, 2.1f, false, true, plain, SoftBlend::Copy},
      {-15, 2, 2, false, false, faint, SoftBlend::Blend},
      // Just too far across (more than eight columns) or down (more than two rows) for a window.
      {-3, 0.85f, 1, false, false, plain, SoftBlend::Blend},
      {60, 2, 2, true, false, plain, SoftBlend::Blend},
  };
  std::vector<SoftPicture> strips;
  for (int w = 1; w <= 19; ++w) strips.push_back(Patterned(w, 3));
  // The frame after each draw, so a difference that a later draw covers shows too. The opaque frame
  // takes every draw in turn; the see-through one is made afresh for each draw, since a blend makes
  // every pixel it mixes into opaque and would soon leave no see-through pixel for the next.
  auto drawAll = [&](SoftPaths paths, bool seeThrough) {
    UseSoftPaths(paths);
    Frame frame = Varied(seeThrough);
    std::vector<Frame> after;
    auto draw = [&](int clipLeft, int clipTop, int clipRight, int clipBottom, const SoftPicture& picture,
                    const SoftPlacement& place, SoftColour tint, SoftBlend blend) {
      if (seeThrough) frame = Varied(true);
      SoftDrawPicture(frame.Target(clipLeft, clipTop, clipRight, clipBottom), picture, place, tint, blend);
      after.push_back(frame);
    };
    int n = 0;
    for (const Case& c : cases)
      for (float x : {9.3f, 31.0f, 60.5f}) {
        const float y = 8.0f + 3.7f * static_cast<float>(n++ % 9);
        const float w = pic.width * c.scaleX, h = pic.height * c.scaleY;
        SoftPlacement place{x, y, x - w / 3, y - h / 2, x + 2 * w / 3, y + h / 2, c.degrees, c.flipX, c.flipY};
        draw(1, 2, Width - 3, Height - 1, pic, place, c.tint, c.blend);
      }
    // Upright at their own size, every row length, mirrored or not.
    for (int w = 1; w <= 19; ++w) {
      const Case& c = cases[static_cast<size_t>(w) % std::size(cases)];
      const float x = static_cast<float>(2 * w - 5), y = static_cast<float>(w + 20);
      SoftPlacement place{x, y, x, y, x + w, y + 3, 0, c.flipX, c.flipY};
      draw(1, 2, Width - 3, Height - 1, strips[static_cast<size_t>(w - 1)], place, c.tint, c.blend);
    }
    // Scaled, not turned: sampled rows of every length.
    for (int w = 1; w <= 19; ++w) {
      const Case& c = cases[static_cast<size_t>(w) % std::size(cases)];
      const float x = static_cast<float>(w % 3 * 20) + 0.25f, y = static_cast<float>(w / 3 * 7) + 0.75f;
      SoftPlacement place{x, y, x, y, x + w, y + 3, 0, c.flipX, c.flipY};
      draw(0, 0, Width, Height, strips[2], place, c.tint, c.blend);
    }
    // Small pictures drawn large, whose windows soon reach past the last row of texels.
    for (int k = 0; k < 6; ++k) {
      const SoftPicture& small = strips[static_cast<size_t>(6 + 2 * k)];
      const float x = 6.0f + 10.0f * static_cast<float>(k), y = 40.0f - static_cast<float>(k), scale = 2.5f + 0.5f * k;
      const float w = small.width * scale, h = small.height * scale;
      SoftPlacement place{x, y, x - w / 2, y - h / 2, x + w / 2, y + h / 2, float(k * 5 - 12), k % 2 == 1, k % 3 == 2};
      draw(0, 0, Width, Height, small, place, k % 2 ? plain : tinted, k == 4 ? SoftBlend::Copy : SoftBlend::Blend);
    }
    // First texels at -256.5 and 255.5 steps of 1 / 65536 (the rows' first pixels at x 2 and 30).
    constexpr float Step = 1.0f / 131072;
    for (SoftPlacement place :
         {SoftPlacement{0, 0, 2 + 513 * Step, 5 + 513 * Step, 25 + 513 * Step, 22 + 513 * Step},
          SoftPlacement{0, 0, 30 - 511 * Step, 20 - 511 * Step, 53 - 511 * Step, 37 - 511 * Step}})
      draw(0, 0, Width, Height, pic, place, SoftColour{}, SoftBlend::Blend);
    for (int w = 1; w <= 19; ++w) {
      if (seeThrough) frame = Varied(true);
      SoftFill(frame.Target(), w, w, w + w, w + 2, SoftColour{250, 10, 130, uint8_t(13 * w)}, SoftBlend::Blend);
      after.push_back(frame);
    }
    UseSoftPaths(BestSoftPaths());
    return after;
  };
  for (bool seeThrough : {false, true}) {
    const std::vector<Frame> reference = drawAll(SoftPaths::Reference, seeThrough);
    for (SoftPaths paths : VectorPaths()) {
      const std::vector<Frame> got = drawAll(paths, seeThrough);
      ASSERT_EQ(got.size(), reference.size());
      for (size_t k = 0; k < got.size() && !testing::Test::HasFailure(); ++k) {
        SCOPED_TRACE(testing::Message() << "paths " << int(paths) << (seeThrough ? " on a see-through frame" : "")
                                        << ", after draw " << k);
        ExpectSame(got[k], reference[k]);
      }
    }
  }
}

// Blending visits only the box of texels that are not fully clear: it must hold every one of
// them (even the faintest) and no clear row or column around them.
TEST(SoftRasterTest, APictureKnowsTheBoxOfItsShownTexels) {
  struct Case {
    int w, h;
    std::vector<std::pair<int, int>> shown;  // x, y of the texels with alpha
    int left, top, right, bottom;
  };
  const Case cases[] = {
      {7, 5, {}, 0, 0, 0, 0},
      {7, 5, {{0, 0}}, 0, 0, 1, 1},
      {7, 5, {{6, 4}}, 6, 4, 7, 5},
      {9, 6, {{4, 1}, {2, 3}, {7, 3}}, 2, 1, 8, 4},
      {19, 3, {{18, 0}, {1, 2}}, 1, 0, 19, 3},
      {1, 4, {{0, 2}}, 0, 2, 1, 3},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> rgba(static_cast<size_t>(c.w) * c.h * 4, 200);  // colour, but clear
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0;
    for (auto [x, y] : c.shown) rgba[(static_cast<size_t>(y) * c.w + x) * 4 + 3] = x % 2 ? 255 : 1;
    const SoftPicture pic = MakeSoftPicture(rgba.data(), c.w, c.h, c.w * 4);
    EXPECT_EQ((std::vector<int>{pic.shownLeft, pic.shownTop, pic.shownRight, pic.shownBottom}),
              (std::vector<int>{c.left, c.top, c.right, c.bottom}))
        << c.w << "x" << c.h << " with " << c.shown.size() << " shown";
    EXPECT_FALSE(pic.opaque);
  }
}

// An opaque picture blended upright at its own size, untinted or tinted keeping its alpha, is put
// down as a copy: the same bytes the plain general path puts down sampling each texel at its
// centre. A picture with one texel short of opaque, or a tint that lowers the alpha, still blends.
TEST(SoftRasterTest, OpaquePicturesPutDownWhatBlendingThemDoes) {
  auto opaque = [](int w, int h, uint8_t flawAlpha) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(i * 37 + 5);
    rgba[(static_cast<size_t>(h / 2) * w + w / 2) * 4 + 3] = flawAlpha;
    return MakeSoftPicture(rgba.data(), w, h, w * 4);
  };
  std::vector<SoftPicture> pictures;
  for (int w = 1; w <= 19; ++w) pictures.push_back(opaque(w, 4, 255));
  pictures.push_back(opaque(13, 5, 254));
  pictures.push_back(opaque(9, 5, 0));
  EXPECT_TRUE(pictures[0].opaque);
  EXPECT_FALSE(pictures.back().opaque);
  const SoftColour tints[] = {SoftColour{}, SoftColour{200, 120, 255, 255}, SoftColour{255, 255, 255, 254}};
  for (const SoftColour& tint : tints)
    for (SoftBlend blend : {SoftBlend::Blend, SoftBlend::Copy}) {
      SCOPED_TRACE(testing::Message() << "tint " << int(tint.r) << "," << int(tint.a)
                                      << (blend == SoftBlend::Copy ? " copy" : " blend"));
      auto drawAll = [&](SoftPaths paths, float degrees) {
        UseSoftPaths(paths);
        Frame frame = Varied();
        for (size_t i = 0; i < pictures.size(); ++i) {
          const float x = static_cast<float>(i % 3 * 21 - 2), y = static_cast<float>(i / 3 * 6 + 1);
          const SoftPicture& pic = pictures[i];
          SoftPlacement place{x, y, x, y, x + pic.width, y + pic.height, degrees, i % 2 == 1, i % 4 == 2};
          SoftDrawPicture(frame.Target(1, 2, Width - 3, Height - 1), pic, place, tint, blend);
        }
        UseSoftPaths(BestSoftPaths());
        return frame;
      };
      const Frame reference = drawAll(SoftPaths::Reference, 360);
      ExpectSame(drawAll(SoftPaths::Reference, 0), reference);
      for (SoftPaths paths : VectorPaths()) ExpectSame(drawAll(paths, 0), reference);
    }
}

// The frame's scale to the window picks the very texels SDL's own stretch does, on every path, for the letterbox of a
// 1920 x 1080 desktop and for sizes that do not divide evenly.
TEST(SoftRasterTest, TheScaleToTheWindowMatchesSdlsStretch) {
  struct Size {
    int srcW, srcH, dstW, dstH;
  };
  for (Size z : {Size{1024, 768, 1440, 1080}, Size{1024, 768, 1365, 1024}, Size{64, 48, 91, 67}, Size{64, 48, 50, 40},
                 Size{7, 5, 23, 16}}) {
    SCOPED_TRACE(testing::Message() << z.srcW << "x" << z.srcH << " to " << z.dstW << "x" << z.dstH);
    std::vector<uint32_t> src(static_cast<size_t>(z.srcW) * z.srcH);
    for (size_t i = 0; i < src.size(); ++i) src[i] = 0xff000000u | static_cast<uint32_t>(i * 2654435761u);
    // Rows a few pixels wider than the picture, as a window surface's may be.
    const int pitch = z.dstW + 3;
    std::vector<uint32_t> ours(static_cast<size_t>(pitch) * z.dstH, 0), sdls = ours;
    UseSoftPaths(SoftPaths::Reference);
    SoftScaleNearest(src.data(), z.srcW, z.srcH, z.srcW, ours.data(), z.dstW, z.dstH, pitch);
    for (SoftPaths paths : VectorPaths()) {
      std::vector<uint32_t> vector(ours.size(), 0);
      UseSoftPaths(paths);
      SoftScaleNearest(src.data(), z.srcW, z.srcH, z.srcW, vector.data(), z.dstW, z.dstH, pitch);
      EXPECT_EQ(vector, ours) << "paths " << int(paths);
    }
    UseSoftPaths(BestSoftPaths());
    SDL_Surface* from =
        SDL_CreateRGBSurfaceWithFormatFrom(src.data(), z.srcW, z.srcH, 32, z.srcW * 4, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* to =
        SDL_CreateRGBSurfaceWithFormatFrom(sdls.data(), z.dstW, z.dstH, 32, pitch * 4, SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(from && to) << SDL_GetError();
    SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
    SDL_BlitScaled(from, nullptr, to, nullptr);
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    for (int y = 0; y < z.dstH; ++y)
      for (int x = 0; x < z.dstW; ++x)
        ASSERT_EQ(ours[static_cast<size_t>(y) * pitch + x] & 0xffffffu,
                  sdls[static_cast<size_t>(y) * pitch + x] & 0xffffffu)
            << "at " << x << "," << y;
    // Only a changed box of the frame scaled again: the window then shows what a whole scale of
    // the new frame shows, on both paths.
    const int left = z.srcW / 3, top = z.srcH / 4, right = z.srcW - 1, bottom = z.srcH / 2 + 1;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) src[size_t(y) * z.srcW + x] ^= 0x00a5a5a5u;
    std::vector<uint32_t> whole(ours.size(), 0);
    SoftScaleNearest(src.data(), z.srcW, z.srcH, z.srcW, whole.data(), z.dstW, z.dstH, pitch);
    std::vector<SoftPaths> every = VectorPaths();
    every.push_back(SoftPaths::Reference);
    for (SoftPaths paths : every) {
      std::vector<uint32_t> part = ours;
      UseSoftPaths(paths);
      SoftScaleNearest(src.data(), z.srcW, z.srcH, z.srcW, part.data(), z.dstW, z.dstH, pitch, left, top, right,
                       bottom);
      EXPECT_EQ(part, whole);
    }
    UseSoftPaths(BestSoftPaths());
  }
}

// A box of the frame reaches the pixels of the window whose texel lies in it. Scaled from 7 to 23
// the pixels take the texels 0 0 0 1 1 1 1 2 2 2 3 3 3 4 4 4 5 5 5 5 6 6 6; from 64 to 50, pixels 7,
// 8, 15 and 16 take the texels 9, 10, 19 and 21, so texel 20 shows nowhere.
TEST(SoftRasterTest, AChangedBoxReachesThePixelsThatShowIt) {
  struct Case {
    int from, to, srcSize, dstSize, first, last;
  };
  const Case cases[] = {
      {2, 4, 7, 23, 7, 13},     {0, 1, 7, 23, 0, 3},      {5, 7, 7, 23, 16, 23},  {6, 100, 7, 23, 20, 23},
      {-5, 1, 7, 23, 0, 3},     {4, 4, 7, 23, 0, 0},      {7, 9, 7, 23, 0, 0},    {10, 20, 64, 50, 8, 16},
      {20, 21, 64, 50, 16, 16}, {19, 22, 64, 50, 15, 17}, {0, 64, 64, 50, 0, 50}, {3, 4, 7, 0, 0, 0},
  };
  for (const Case& c : cases) {
    int first = -1, last = -1;
    SoftScaledSpan(c.from, c.to, c.srcSize, c.dstSize, first, last);
    EXPECT_EQ(std::pair(first, last), std::pair(c.first, c.last))
        << "texels " << c.from << " to " << c.to << " of " << c.srcSize << " on " << c.dstSize;
  }
}

// The frame is redrawn only where it changed, in boxes: a picture or a fill drawn box by box,
// under a clip of its own, must put down exactly the bytes it puts down drawn whole.
TEST(SoftRasterTest, DrawnInPiecesItPutsDownWhatItDoesWhole) {
  SoftPicture pic = Patterned(13, 9);
  struct Case {
    SoftPlacement place;
    SoftColour tint;
  };
  const Case cases[] = {
      {{20.3f, 17.6f, 6.3f, 4.6f, 40.1f, 31.2f, 23.5f, true, false}, SoftColour{}},
      {{30, 20, 9.25f, 3.5f, 51.75f, 44.125f, -141, false, true}, SoftColour{200, 120, 255, 160}},
      {{0, 0, 5, 6, 18, 15, 0, false, false}, SoftColour{}},       // upright at its own size
      {{0, 0, 5.5f, 6, 44.5f, 33, 0, true, false}, SoftColour{}},  // upright, scaled
  };
  for (const Case& c : cases)
    for (SoftBlend blend : {SoftBlend::Blend, SoftBlend::Copy}) {
      SCOPED_TRACE(testing::Message() << "degrees " << c.place.degrees << (blend == SoftBlend::Copy ? " copy" : ""));
      Frame whole, pieces;
      SoftDrawPicture(whole.Target(3, 2, 60, 45), pic, c.place, c.tint, blend);
      SoftFill(whole.Target(3, 2, 60, 45), 1, 30, 50, 47, SoftColour{10, 200, 30, 100}, blend);
      for (int top = 0; top < Height; top += 7)
        for (int left = 0; left < Width; left += 11) {
          SoftTarget part = pieces.Target(3, 2, 60, 45);
          part.partLeft = left;
          part.partTop = top;
          part.partRight = left + 11;
          part.partBottom = top + 7;
          SoftDrawPicture(part, pic, c.place, c.tint, blend);
          SoftFill(part, 1, 30, 50, 47, SoftColour{10, 200, 30, 100}, blend);
        }
      ExpectSame(pieces, whole);
    }
}
