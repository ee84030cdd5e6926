// The frame in memory is drawn again only where it changed: after every present it must hold the
// very bytes that drawing every draw of every frame would have put down, and it must say that each
// pixel that differs from the last frame changed, or the window would keep a stale picture.
#include "platform/soft_frame.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

using namespace platform::detail;

namespace {

constexpr int Width = 96, Height = 72;

std::shared_ptr<const SoftPicture> Picture(int w, int h, int kind) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int i = 0; i < w * h; ++i) {
    const int x = i % w;
    rgba[i * 4] = static_cast<uint8_t>(37 * i + kind);
    rgba[i * 4 + 1] = static_cast<uint8_t>(91 * i + 13);
    rgba[i * 4 + 2] = static_cast<uint8_t>(11 * i + 200);
    // 0: clear, faint and opaque texels mixed; 1: all opaque; 2: opaque but a clear last column.
    uint8_t alpha = kind == 0 ? static_cast<uint8_t>(i % 3 == 0 ? 0 : i % 3 == 1 ? 255 : 90 + i) : 255;
    if (kind == 2 && x == w - 1) alpha = 0;
    rgba[i * 4 + 3] = alpha;
  }
  return std::make_shared<SoftPicture>(MakeSoftPicture(rgba.data(), w, h, w * 4));
}

// A scene of draws: each frame some move, turn, change colour, come or go.
struct Scene {
  std::mt19937 random{20261216};
  std::vector<std::shared_ptr<const SoftPicture>> pictures{Picture(13, 9, 0), Picture(16, 16, 1), Picture(25, 20, 2)};
  std::vector<SoftDraw> draws;

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

  SoftDraw Random() {
    SoftDraw d;
    d.clipLeft = Pick(3) == 0 ? Pick(20) : 0;
    d.clipTop = Pick(3) == 0 ? Pick(20) : 0;
    d.clipRight = Pick(3) == 0 ? Width - Pick(20) : Width;
    d.clipBottom = Pick(3) == 0 ? Height - Pick(20) : Height;
    d.blend = Pick(4) == 0 ? SoftBlend::Copy : SoftBlend::Blend;
    d.colour =
        Pick(3) == 0 ? SoftColour{uint8_t(Pick(256)), uint8_t(Pick(256)), 255, uint8_t(Pick(256))} : SoftColour{};
    if (Pick(4) == 0) {
      d.left = Pick(Width) - 10;
      d.top = Pick(Height) - 10;
      d.right = d.left + Pick(60);
      d.bottom = d.top + Pick(50);
      return d;
    }
    d.picture = pictures[size_t(Pick(3))];
    const float left = float(Pick(Width + 20) - 20), top = float(Pick(Height + 20) - 20);
    const bool ownSize = Pick(2) == 0;
    // Scaled to a whole size half the time, which a resized copy draws once the size comes again:
    // the two frames here meet the copy at different times.
    const float w = ownSize ? float(d.picture->width) : float(5 + Pick(40)) + (Pick(2) ? 0.5f : 0.0f);
    const float h = ownSize ? float(d.picture->height) : float(5 + Pick(30));
    const float degrees = Pick(2) ? 0.0f : float(Pick(720) - 360) / 4;
    d.place =
        SoftPlacement{left + w / 2, top + h / 3, left, top, left + w, top + h, degrees, Pick(4) == 0, Pick(4) == 0};
    return d;
  }

  // An opaque floor under everything, on most frames, the same from frame to frame.
  void Next(bool floor) {
    for (SoftDraw& d : draws)
      if (Pick(5) == 0) d = Random();
    if (Pick(3) == 0) draws.insert(draws.begin() + Pick(int(draws.size()) + 1), Random());
    if (!draws.empty() && Pick(3) == 0) draws.erase(draws.begin() + Pick(int(draws.size())));
    if (floor) {
      SoftDraw ground;
      ground.picture = pictures[1];
      ground.place = SoftPlacement{0, 0, 0, 0, Width, Height, 0, false, false};
      ground.clipRight = Width;
      ground.clipBottom = Height;
      draws.insert(draws.begin(), ground);
    }
  }
};

void DrawAll(std::vector<uint32_t>& pixels, const std::vector<SoftDraw>& draws) {
  for (const SoftDraw& d : draws) {
    SoftTarget t{pixels.data(), Width, Height, d.clipLeft, d.clipTop, d.clipRight, d.clipBottom};
    if (d.picture)
      SoftDrawPicture(t, *d.picture, d.place, d.colour, d.blend);
    else
      SoftFill(t, d.left, d.top, d.right, d.bottom, d.colour, d.blend);
  }
}

bool Changed(const SoftChanges& changes, int x, int y) {
  bool inside = false;
  changes.ForEachBox(SoftBox{x, y, x + 1, y + 1}, [&](int, int, int, int) { inside = true; });
  return inside;
}

}  // namespace

TEST(SoftFrameTest, EachPresentHoldsWhatDrawingEverythingGives) {
  Scene scene;
  for (int i = 0; i < 12; ++i) scene.draws.push_back(scene.Random());
  std::vector<uint32_t> pixels(Width * Height, 0xff000000u), want = pixels;
  SoftFrame frame;
  frame.Open(pixels.data(), Width, Height);
  for (int f = 0; f < 400; ++f) {
    SCOPED_TRACE(testing::Message() << "frame " << f);
    // Runs of frames without a floor, where translucent draws pile up on what the last frame left.
    std::vector<SoftDraw> draws = scene.draws;
    if (f % 50 >= 10) {
      scene.Next(false);
      draws = scene.draws;
      if (f % 50 >= 20) draws.insert(draws.begin(), scene.draws.empty() ? scene.Random() : scene.draws[0]);
    }
    // Some frames repeat the last one exactly, with every draw unchanged.
    if (f % 7 == 3) draws = scene.draws;
    // Two veils over one area with draws between them, as over the field.
    if (f % 4 != 0) {
      SoftDraw veil;
      veil.left = 5;
      veil.top = 3;
      veil.right = Width - 9;
      veil.bottom = Height - 4;
      veil.clipLeft = 8;
      veil.clipRight = Width;
      veil.clipBottom = Height;
      veil.colour = SoftColour{250, 240, 255, uint8_t(60 + f / 8 % 3 * 70)};
      draws.insert(draws.begin() + long(std::min<size_t>(2, draws.size())), veil);
      veil.colour.a = 200;
      draws.insert(draws.begin() + long(std::min<size_t>(5, draws.size())), veil);
    }
    const std::vector<uint32_t> before = want;
    DrawAll(want, draws);
    for (const SoftDraw& d : draws) frame.Add(d);
    const SoftChanges& changes = frame.Settle();
    ASSERT_EQ(pixels, want);
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x) {
        if (want[size_t(y) * Width + x] == before[size_t(y) * Width + x]) continue;
        ASSERT_TRUE(Changed(changes, x, y)) << "unreported change at " << x << "," << y;
      }
  }
}

// Under an unchanged opaque picture whatever moved is hidden: the frame draws and sends nothing
// there, and a frame that repeats the last one changes nothing at all.
TEST(SoftFrameTest, WhatAnUnchangedOpaquePictureHidesDoesNotChange) {
  Scene scene;
  std::vector<uint32_t> pixels(Width * Height, 0xff000000u);
  SoftFrame frame;
  frame.Open(pixels.data(), Width, Height);
  SoftDraw panel;
  panel.picture = scene.pictures[2];  // opaque but for its last column
  panel.place = SoftPlacement{0, 0, 40, 16, 65, 36, 0, false, false};
  panel.clipRight = Width;
  panel.clipBottom = Height;
  for (int f = 0; f < 4; ++f) {
    SoftDraw moving = scene.Random();
    moving.picture = scene.pictures[0];
    moving.place = SoftPlacement{50, 25, 44.0f + f, 23, 54.0f + f, 29, 10.0f * f, false, false};
    moving.clipRight = Width;
    moving.clipBottom = Height;
    frame.Add(moving);
    frame.Add(panel);
    const SoftChanges& changes = frame.Settle();
    if (f == 0) continue;  // the first frame is all new
    EXPECT_FALSE(Changed(changes, 50, 25)) << "frame " << f;
    EXPECT_TRUE(Changed(changes, 64, 25)) << "the clear column shows what moved";
  }
  SoftDraw floor = panel;
  floor.picture = scene.pictures[1];
  floor.place = SoftPlacement{0, 0, 0, 0, Width, Height, 0, false, false};
  for (const SoftDraw& d : {floor, panel}) frame.Add(d);
  frame.Settle();
  for (const SoftDraw& d : {floor, panel}) frame.Add(d);
  EXPECT_TRUE(frame.Settle().None());
}

// A reader of the pixels before the present sees everything drawn so far, and the next present
// still holds what drawing everything gives.
TEST(SoftFrameTest, ReadingBeforeThePresentDrawsWhatIsKept) {
  Scene scene;
  std::vector<uint32_t> pixels(Width * Height, 0xff000000u), want = pixels;
  SoftFrame frame;
  frame.Open(pixels.data(), Width, Height);
  for (int f = 0; f < 6; ++f) {
    scene.Next(true);
    const size_t half = scene.draws.size() / 2;
    std::vector<SoftDraw> first(scene.draws.begin(), scene.draws.begin() + long(half));
    std::vector<SoftDraw> rest(scene.draws.begin() + long(half), scene.draws.end());
    DrawAll(want, first);
    for (const SoftDraw& d : first) frame.Add(d);
    if (f % 2 == 1) {
      frame.DrawKept();
      ASSERT_EQ(pixels, want) << "frame " << f << " read halfway";
    }
    DrawAll(want, rest);
    for (const SoftDraw& d : rest) frame.Add(d);
    frame.Settle();
    ASSERT_EQ(pixels, want) << "frame " << f;
  }
}
