#pragma once
// Internal to the platform layer: drawing into a frame held in memory. SDL's software renderer
// makes a scaled and then a turned copy of a picture for every turned draw, which a frame full of
// the girl's parts cannot afford at 60 frames a second; this draws each pixel once, straight in.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace platform::detail {

// One frame of a picture, 0xAARRGGBB with straight alpha, in rows of width + 2 texels: a border
// repeats the edge texels, so smooth sampling clamps to the edge without testing for it.
struct SoftPicture;

// An upright copy of a picture resized to one size and mirrored one way, kept once that size is
// drawn a second time: the bubbles bounce through a few sizes, and the copy costs the same whatever
// the position. It puts down the very bytes drawing the picture there does.
struct SoftResized {
  int width = 0, height = 0;
  bool flipX = false, flipY = false;
  bool narrowed = false;  // made for blending: only the samples a blend visits
  uint64_t lastUse = 0;
  std::unique_ptr<SoftPicture> copy;  // empty until the size comes again
};

struct SoftPicture {
  int width = 0, height = 0;
  std::vector<uint32_t> texels;
  // The texels that are not fully clear lie from (shownLeft, shownTop) up to (shownRight,
  // shownBottom), excluded: blending needs to visit no pixel outside them.
  int shownLeft = 0, shownTop = 0, shownRight = 0, shownBottom = 0;
  std::vector<std::pair<int, int>> shownRows;  // each row's shown texels, first to last excluded
  // Every texel fully opaque: blended upright at its own size it puts down what a copy does.
  bool opaque = false;
  // A box, maybe empty, in which every texel is fully opaque (not kept for resized copies).
  int solidLeft = 0, solidTop = 0, solidRight = 0, solidBottom = 0;
  mutable std::vector<SoftResized> resized;
};

// Which inner loops draw: the widest vector ones this processor has (chosen when the program
// starts), or narrower ones, down to the plain reference every processor runs (benchmarks and
// tests compare them).
enum class SoftPaths { Reference, Sse2, Avx2 };
SoftPaths BestSoftPaths();
void UseSoftPaths(SoftPaths paths);  // asking for loops this build or processor lacks gives the best it has

// From RGBA bytes (rows `stride` bytes apart).
SoftPicture MakeSoftPicture(const uint8_t* rgba, int width, int height, int stride);

// 0xAARRGGBB pixels, the alpha unused; nothing is drawn outside the clip rectangle.
struct SoftTarget {
  uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;  // right and bottom excluded
  // Only pixels in this box are written. Unlike the clip it never moves where a row's sampling
  // starts, so a picture drawn in pieces puts down the bytes it puts down drawn whole.
  int partLeft = 0, partTop = 0, partRight = 1 << 30, partBottom = 1 << 30;
};

// Copy puts the colour down as it is; Blend mixes it in by its alpha.
enum class SoftBlend { Copy, Blend };

struct SoftColour {
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Fills the pixels from (left, top) up to (right, bottom), excluded.
void SoftFill(const SoftTarget& target, int left, int top, int right, int bottom, SoftColour colour, SoftBlend blend);
// Two washes, one after the other, in one pass over the pixels.
void SoftFillTwice(const SoftTarget& target, int left, int top, int right, int bottom, SoftColour first,
                   SoftColour second);

// Where a picture goes: the upright rectangle from (left, top) to (right, bottom) is turned
// clockwise by `degrees` about (x, y); a mirrored picture is flipped inside the rectangle. A pixel is drawn when its
// centre lies in the turned rectangle; its colour is sampled smoothly there, multiplied by `tint`.
struct SoftPlacement {
  float x = 0, y = 0;
  float left = 0, top = 0, right = 0, bottom = 0;
  float degrees = 0;
  bool flipX = false, flipY = false;
};

// A picture placed this far from the origin, or farther, is not drawn: nothing so far can reach the
// screen, and every sum stays in range.
constexpr float SoftFar = 1.0e6f;

void SoftDrawPicture(const SoftTarget& target, const SoftPicture& picture, const SoftPlacement& place, SoftColour tint,
                     SoftBlend blend);

// The whole of one frame scaled onto another's (dstWidth x dstHeight) by nearest texels, picked as
// SDL's own stretch picks them; rows are `pitch` pixels apart.
// Only the pixels whose texel lies in the source box from (left, top) to (right, bottom) are written.
void SoftScaleNearest(const uint32_t* src, int srcWidth, int srcHeight, int srcPitch, uint32_t* dst, int dstWidth,
                      int dstHeight, int dstPitch, int left = 0, int top = 0, int right = 1 << 30,
                      int bottom = 1 << 30);

// The pixels from `first` up to `last`, excluded, of a row or column scaled from srcSize to
// dstSize that take their texel from `from` up to `to`, excluded.
void SoftScaledSpan(int from, int to, int srcSize, int dstSize, int& first, int& last);

}  // namespace platform::detail
