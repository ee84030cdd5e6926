// The SDL backend's drawing, checked pixel by pixel on the frame drawn in memory.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/drawing.h"
#include "platform/image.h"
#include "platform/lifecycle.h"
#include "platform/sdl_backend.h"
#include "sdl_test_support.h"
#include "test_support.h"

using namespace platform;

namespace {

// A colour read back from the frame, compared channel by channel.
struct Rgb {
  int r, g, b;
};

// The pixels are w × h RGBA quadruples in row order, all the same colour.
std::vector<uint8_t> Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  std::vector<uint8_t> p;
  for (int i = 0; i < w * h; ++i) p.insert(p.end(), {r, g, b, a});
  return p;
}

// Each test starts from a frame cleared to black, with the colour left at white and the blend mode
// at AlphaBlend.
class SdlDrawingTest : public SdlTest {
 protected:
  void SetUp() override {
    SdlTest::SetUp();
    ClearToBlack();
  }

  // The fill covers the whole 1024 × 768 frame opaquely. Restoring white and AlphaBlend afterwards
  // means later draws are not tinted. The seam test calls this again between scales.
  static void ClearToBlack() {
    ResetDrawState();
    SetBlendMode(SolidBlend);
    SetDrawColor(0, 0, 0);
    FillRectangle(0, 0, 1024, 768);
    SetDrawColor(255, 255, 255);
    SetBlendMode(AlphaBlend);
  }

  // The whole frame is read on every call, so each probe sees all draws made so far. The frame is
  // 1024 pixels wide at four bytes a pixel, and alpha is ignored. Example: (2, 1) starts at byte
  // (1024 + 2) × 4 = 4104.
  Rgb At(int x, int y) {
    pixels = sdl::ReadFramePixels();
    size_t i = (static_cast<size_t>(y) * 1024 + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
  // The default tolerance of 3 allows for rounding in blending.
  void ExpectAt(int x, int y, Rgb want, int tolerance = 3) {
    Rgb got = At(x, y);
    EXPECT_NEAR(got.r, want.r, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(got.g, want.g, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(got.b, want.b, tolerance) << "at " << x << "," << y;
  }
  struct Probe {
    int x, y;
    Rgb want;
  };
  void ExpectAll(std::initializer_list<Probe> probes) {
    for (const Probe& p : probes) ExpectAt(p.x, p.y, p.want);
  }
  // The frame as the last call to At read it.
  std::vector<uint8_t> pixels;
};

const Rgb Black{0, 0, 0}, Red{255, 0, 0}, Green{0, 255, 0}, Blue{0, 0, 255}, White{255, 255, 255};

}  // namespace

// A renderer named in the environment is used as named, so these pictures are
// really drawn by it and not by a fallback.
// "software" means the frame drawn in memory by our own rasterizer and put on the window's surface,
// with no SDL renderer at all; any other name is an SDL renderer of that name.
TEST_F(SdlDrawingTest, TheRendererNamedInTheEnvironmentDraws) {
  // The test requires SDL_RENDER_DRIVER to be set and fails its assertion otherwise.
  const char* named = std::getenv("SDL_RENDER_DRIVER");
  ASSERT_NE(named, nullptr);
  auto* window = static_cast<SDL_Window*>(sdl::DisplayWindow());
  ASSERT_NE(window, nullptr);
  SDL_Renderer* renderer = SDL_GetRenderer(window);
  // For any named SDL renderer, the window must have one and it must report that name; nothing
  // more is checked.
  if (std::string(named) != "software") {
    ASSERT_NE(renderer, nullptr);
    SDL_RendererInfo info;
    ASSERT_EQ(SDL_GetRendererInfo(renderer, &info), 0);
    EXPECT_STREQ(info.name, named);
    return;
  }
  // With "software" the window has no renderer. A red frame is presented, and the centre pixel of
  // the window's surface must be red.
  EXPECT_EQ(renderer, nullptr);
  SetBlendMode(SolidBlend);
  SetDrawColor(255, 0, 0);
  FillRectangle(0, 0, 1024, 768);
  PresentFrame(0);
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  ASSERT_NE(surface, nullptr);
  // The pixel offset below counts four bytes per column, so other pixel sizes are refused.
  ASSERT_EQ(surface->format->BytesPerPixel, 4);
  ASSERT_EQ(SDL_LockSurface(surface), 0);
  Uint32 pixel;
  std::memcpy(&pixel,
              static_cast<const uint8_t*>(surface->pixels) + (surface->h / 2) * surface->pitch + (surface->w / 2) * 4,
              4);
  SDL_UnlockSurface(surface);
  Uint8 r, g, b;
  // Decoding through the surface's own format makes the check independent of channel order.
  SDL_GetRGB(pixel, surface->format, &r, &g, &b);
  EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({255, 0, 0})) << "the frame never reached the window";
}

TEST_F(SdlDrawingTest, ThePivotLandsOnTheDrawnPoint) {
  // Without auto-centring, the 4 × 2 picture's pivot is its top-left corner.
  Image corner = LoadImageFile(RegisterTestPng("pivot.png", 4, 2, Solid(4, 2, 255, 0, 0, 255), true), 0);
  ASSERT_TRUE(corner);
  EXPECT_EQ(corner->pivotX, 0);
  SetAutoCenterPivot(1);
  // Loaded again after auto-centring is switched on, the pivot becomes half the width and height:
  // (2, 1).
  Image centred = LoadImageFile("incbin::test/pivot.png", 0);
  EXPECT_EQ(centred->pivotX, 2);
  EXPECT_EQ(centred->pivotY, 1);
  DrawImageFrame(corner, 100, 100, 0);
  DrawImageFrame(centred, 200, 100, 0);
  // The corner picture covers 100..103 × 100..101. The centred one is shifted by its pivot to
  // cover 198..201 × 99..100.
  ExpectAll({
      {100, 100, Red},
      {103, 101, Red},
      {104, 100, Black},
      {99, 100, Black},
      {198, 99, Red},
      {201, 100, Red},
      {197, 99, Black},
      {202, 100, Black},
      {200, 98, Black},
  });
}

// The pivot (0, 1) sits at the middle of the bar's left end. Scaling by 2 before rotating makes
// the bar 20 long along its own axis.
TEST_F(SdlDrawingTest, RotationIsClockwiseAndScaleComesFirst) {
  Image bar = LoadImageFile(RegisterTestPng("bar.png", 10, 2, Solid(10, 2, 255, 255, 255, 255), true), 0);
  SetImagePivot(bar, 0, 1);
  SetDrawRotationScale(90, 2, 1);
  DrawImageFrame(bar, 200, 200, 0);
  // A bar pointing right turns to point down; its doubled length stays along it.
  ExpectAt(200, 205, White, 40);
  // Turned 90° clockwise about the pivot, the bar runs from y 200 down to 220. The wide tolerance
  // covers its edges.
  ExpectAt(200, 217, White, 40);
  ExpectAt(200, 195, Black, 40);
  ExpectAt(210, 200, Black, 40);
  ExpectAt(200, 223, Black, 40);
}

TEST_F(SdlDrawingTest, ANegativeScaleMirrorsAboutThePivot) {
  // Column 0 of each row is made red (the stride is 16 bytes a row); the other three columns stay
  // green.
  std::vector<uint8_t> p = Solid(4, 2, 0, 255, 0, 255);
  for (int row = 0; row < 2; ++row) {
    p[row * 16 + 0] = 255;
    p[row * 16 + 1] = 0;
  }
  Image image = LoadImageFile(RegisterTestPng("mirror.png", 4, 2, p, true), 0);
  // Flipped about a pivot at x 300, the picture covers 296..299, with its red column nearest the
  // pivot.
  SetDrawScale(-1, 1);
  DrawImageFrame(image, 300, 300, 0);
  ExpectAll({
      {299, 300, Red},
      {296, 300, Green},
      {300, 300, Black},
      {295, 300, Black},
  });
  // Flipped vertically, the picture occupies rows 298..299 above the pivot. Column 0 at x 400 is
  // red in both rows.
  SetDrawScale(1, -1);
  DrawImageFrame(image, 400, 300, 0);
  ExpectAll({
      {400, 299, Red},
      {400, 298, Red},
      {400, 300, Black},
  });
}

// White times the colour (255, 128, 0) at half alpha over black gives about (128, 64, 0).
TEST_F(SdlDrawingTest, ColourAndAlphaMultiplyTheImage) {
  Image white = LoadImageFile(RegisterTestPng("white.png", 8, 8, Solid(8, 8, 255, 255, 255, 255), true), 0);
  SetDrawColor(255, 128, 0);
  SetDrawAlpha(0.5f);
  DrawImageFrame(white, 100, 100, 0);
  ExpectAt(104, 104, {128, 64, 0});
  // A picture with alpha 128 over black gives about half grey.
  Image half = LoadImageFile(RegisterTestPng("half.png", 8, 8, Solid(8, 8, 255, 255, 255, 128), true), 0);
  SetDrawColor(255, 255, 255);
  SetDrawAlpha(1);
  DrawImageFrame(half, 200, 100, 0);
  ExpectAt(204, 104, {128, 128, 128});
}

// SolidBlend ignores both the picture's alpha of 60 and the draw alpha of 0.3. The 8 × 8 patch at
// 100..107 comes out fully red, while the blue square behind still shows outside it.
TEST_F(SdlDrawingTest, SolidBlendIsAnOpaqueCopy) {
  Image faint = LoadImageFile(RegisterTestPng("faint.png", 8, 8, Solid(8, 8, 255, 0, 0, 60), true), 0);
  SetBlendMode(SolidBlend);
  SetDrawColor(0, 0, 255);
  FillRectangle(90, 90, 40, 40);
  SetDrawColor(255, 255, 255);
  SetDrawAlpha(0.3f);
  DrawImageFrame(faint, 100, 100, 0);
  ExpectAt(104, 104, Red);
  ExpectAt(120, 120, Blue);
}

TEST_F(SdlDrawingTest, PureBlackIsTransparentInAPictureWithoutAlpha) {
  // In this 2 × 2 RGB picture, column 0 is pure black and column 1 is near white (250), at three
  // bytes a pixel.
  std::vector<uint8_t> rgb = {0, 0, 0, 250, 250, 250, 0, 0, 0, 250, 250, 250};
  std::string name = RegisterTestPng("keyed.png", 2, 2, rgb, false);
  // The same file is loaded twice: with DefaultImageFlags, pure black is keyed out, and with 0 it
  // stays black.
  Image keyed = LoadImageFile(name, DefaultImageFlags);
  Image plain = LoadImageFile(name, 0);
  SetDrawColor(0, 0, 255);
  SetBlendMode(SolidBlend);
  FillRectangle(0, 0, 200, 200);
  SetDrawColor(255, 255, 255);
  for (int mode : {SolidBlend, AlphaBlend}) {
    SetBlendMode(mode);
    float y = mode == SolidBlend ? 10 : 20;
    DrawImageFrame(keyed, 10, y, 0);
    DrawImageFrame(plain, 50, y, 0);
  }
  // The keyed picture's black shows the blue behind it in both blend modes (y 10 solid, y 20
  // alpha). The plain picture's black covers the blue.
  ExpectAll({
      {10, 10, Blue},
      {11, 10, {250, 250, 250}},
      {10, 20, Blue},
      {50, 10, Black},
  });
}

// The clip 50, 50, 10, 10 covers pixels 50..59 inclusive in each direction.
TEST_F(SdlDrawingTest, NothingIsDrawnOutsideTheClipRectangle) {
  SetClipRect(50, 50, 10, 10);
  FillRectangle(0, 0, 100, 100);
  ExpectAll({
      {55, 55, White},
      {50, 50, White},
      {59, 59, White},
      {49, 55, Black},
      {60, 55, Black},
      {55, 60, Black},
  });
}

TEST_F(SdlDrawingTest, TilingFillsTheClipRectangleFromTheOffset) {
  // The 2 × 2 tile has red and green on its top row, and blue and white below.
  std::vector<uint8_t> p = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  Image tile = LoadImageFile(RegisterTestPng("tile.png", 2, 2, p, true), 0);
  SetBlendMode(SolidBlend);
  SetClipRect(10, 10, 6, 6);
  // The probes show the tile's origin one pixel right of the clip's left edge, at x 11. Column 10
  // gets the wrapped green. Example: (15, 15) is 4 columns and 5 rows from the origin, giving tile
  // column 0 and row 1, which is blue.
  DrawImageTiled(tile, 1, 0, 0);
  ExpectAll({
      {11, 10, Red},
      {12, 10, Green},
      {10, 10, Green},
      {11, 11, Blue},
      {15, 15, Blue},
      {16, 10, Black},
      {10, 16, Black},
      {9, 10, Black},
  });
}

TEST_F(SdlDrawingTest, CellsAreNumberedRowByRow) {
  // A 4 × 4 RGBA picture starts white. The lambda paints one 2 × 2 cell at a time, addressing
  // bytes by (y × 4 + x) × 4.
  std::vector<uint8_t> p(4 * 4 * 4, 255);
  auto paint = [&](int cx, int cy, Rgb c) {
    for (int y = cy * 2; y < cy * 2 + 2; ++y)
      for (int x = cx * 2; x < cx * 2 + 2; ++x) {
        uint8_t* q = &p[(y * 4 + x) * 4];
        q[0] = uint8_t(c.r);
        q[1] = uint8_t(c.g);
        q[2] = uint8_t(c.b);
      }
  };
  paint(0, 0, Red);
  paint(1, 0, Green);
  paint(0, 1, Blue);
  paint(1, 1, White);
  std::string name = RegisterTestPng("cells.png", 4, 4, p, true);
  Image cells = LoadImageCells(name, 2, 2, 0, 4, 0);
  ASSERT_EQ(cells->frameCount, 4);
  // Numbering row by row makes frame 1 the top-right green cell and frame 2 the bottom-left blue
  // cell. Each draw lies 10 pixels right of the one before.
  for (int frame = 0; frame < 4; ++frame) DrawImageFrame(cells, 100 + 10 * frame, 100, frame);
  DrawImageFrame(cells, 200, 100, 4);  // no such frame: nothing
  // This load starts at cell 1, so its frame 1 is cell 2, the blue one.
  Image fromOne = LoadImageCells(name, 2, 2, 1, 2, 0);
  DrawImageFrame(fromOne, 300, 100, 1);
  ExpectAll({
      {100, 100, Red},
      {111, 101, Green},
      {120, 100, Blue},
      {131, 101, White},
      {200, 100, Black},
      {300, 100, Blue},
  });
}

TEST_F(SdlDrawingTest, TheFrameIsKeptAcrossPresents) {
  // A white square drawn before a present must still be there when the frame is read afterwards.
  FillRectangle(10, 10, 5, 5);
  PresentFrame(0);
  ExpectAt(12, 12, White);
}

TEST_F(SdlDrawingTest, SmoothSamplingNeverReachesIntoANeighbouringCell) {
  // Columns 0..1 are red and columns 2..3 are green. With 2 × 2 cells, frame 1 is the green one.
  std::vector<uint8_t> p = Solid(4, 2, 255, 0, 0, 255);
  for (int y = 0; y < 2; ++y)
    for (int x = 2; x < 4; ++x) {
      p[(y * 4 + x) * 4 + 0] = 0;
      p[(y * 4 + x) * 4 + 1] = 255;
    }
  Image cells = LoadImageCells(RegisterTestPng("bleed.png", 4, 2, p, true), 2, 2, 0, 2, 0);
  SetImagePivot(cells, 0, 0);
  SetDrawScale(8, 8);
  // Drawn at 8× from half-pixel positions, once straight and once turned 30°, the green cell's
  // edges are sampled between texels.
  DrawImageFrame(cells, 100.5f, 100.5f, 1);
  SetDrawRotationScale(30, 8, 8);
  DrawImageFrame(cells, 300.5f, 100.5f, 1);
  std::vector<uint8_t> frame = sdl::ReadFramePixels();
  // The scan covers both draws. Any red channel of 8 or more means a red texel from frame 0 was
  // blended in.
  for (int y = 90; y < 140; ++y)
    for (int x = 90; x < 340; ++x) EXPECT_LT(frame[(y * 1024 + x) * 4], 8) << "red at " << x << "," << y;
}

TEST_F(SdlDrawingTest, HalvesThatMeetAtOnePivotLeaveNoSeam) {
  // Widths of 11 and 7 give fractional edges at every scale below.
  Image left = LoadImageFile(RegisterTestPng("seam_left.png", 11, 4, Solid(11, 4, 255, 0, 0, 255), true), 0);
  Image right = LoadImageFile(RegisterTestPng("seam_right.png", 11, 4, Solid(11, 4, 0, 255, 0, 255), true), 0);
  Image top = LoadImageFile(RegisterTestPng("seam_top.png", 4, 7, Solid(4, 7, 255, 0, 0, 255), true), 0);
  Image bottom = LoadImageFile(RegisterTestPng("seam_bottom.png", 4, 7, Solid(4, 7, 0, 255, 0, 255), true), 0);
  // Each pair has its pivots at the shared edge: left ends at its pivot and right starts there;
  // top ends at its pivot and bottom starts there. Both halves of a pair are drawn at the same
  // point.
  SetImagePivot(left, 11, 2);
  SetImagePivot(right, 0, 2);
  SetImagePivot(top, 2, 7);
  SetImagePivot(bottom, 2, 0);
  for (float scale : {0.7f, 1.2f, 1.5f}) {
    SCOPED_TRACE(scale);
    ClearToBlack();
    SetDrawRotationScale(0, scale, scale);
    for (const Image& half : {left, right}) DrawImageFrame(half, 320, 300, 0);
    for (const Image& half : {top, bottom}) DrawImageFrame(half, 500, 300, 0);
    // A quarter turn about the pivot puts the left half above it.
    SetDrawRotation(90);
    for (const Image& half : {left, right}) DrawImageFrame(half, 700, 300, 0);
    // The pixel just before the point must come from the first half and the pixel at the point
    // from the second, with no black between them.
    ExpectAll({
        {319, 300, Red},
        {320, 300, Green},
        {500, 299, Red},
        {500, 300, Green},
        {700, 299, Red},
        {700, 300, Green},
    });
  }
}

TEST_F(SdlDrawingTest, EnlargedPicturesKeepTheirColourUpToTheEdge) {
  constexpr Rgb Skin{250, 214, 186};
  // A 2 x 2 patch in a transparent ring, once with alpha and once keyed on black.
  std::vector<uint8_t> rgba = Solid(4, 4, 0, 0, 0, 0), rgb(4 * 4 * 3, 0);
  for (int y = 1; y < 3; ++y)
    for (int x = 1; x < 3; ++x) {
      std::copy_n(std::initializer_list<uint8_t>{250, 214, 186, 255}.begin(), 4, &rgba[(y * 4 + x) * 4]);
      std::copy_n(std::initializer_list<uint8_t>{250, 214, 186}.begin(), 3, &rgb[(y * 4 + x) * 3]);
    }
  struct Case {
    const char* name;
    bool withAlpha;
    int blend;
  };
  // There are three cases: an alpha picture blended, a keyed picture blended, and a keyed picture
  // copied solid.
  for (Case c : {Case{"fringe_alpha.png", true, AlphaBlend}, Case{"fringe_keyed.png", false, AlphaBlend},
                 Case{"fringe_keyed_solid.png", false, SolidBlend}}) {
    SCOPED_TRACE(c.name);
    Image patch =
        LoadImageFile(RegisterTestPng(c.name, 4, 4, c.withAlpha ? rgba : rgb, c.withAlpha), DefaultImageFlags);
    // Over the patch's own colour any darkening of its edge shows.
    ResetDrawState();
    SetBlendMode(SolidBlend);
    SetDrawColor(Skin.r, Skin.g, Skin.b);
    FillRectangle(0, 0, 300, 300);
    SetDrawColor(255, 255, 255);
    SetBlendMode(c.blend);
    // At 6× the 2 × 2 patch covers 12 × 12 pixels. The second draw is turned 30° at a fractional
    // position, so its edges fall between pixels.
    SetDrawScale(6, 6);
    DrawImageFrame(patch, 100, 100, 0);
    SetDrawRotationScale(30, 6, 6);
    DrawImageFrame(patch, 200.5f, 150.25f, 0);
    std::vector<uint8_t> frame = sdl::ReadFramePixels();
    int darkest = 255;
    for (int y = 90; y < 240; ++y)
      for (int x = 90; x < 260; ++x) darkest = std::min(darkest, int(frame[(y * 1024 + x) * 4 + 1]));
    EXPECT_GE(darkest, Skin.g - 4);
  }
}

// In a window wider than the picture (a 1920 x 1080 desktop), the frame drawn in memory lands in
// its 1440 x 1080 letterbox with exactly the pixels SDL's own scaled blit gives it (a bound of
// zero), and the bars beside it stay black.
TEST_F(SdlDrawingTest, AFrameInAWiderWindowIsScaledIntoItsLetterbox) {
  // Only the frame rasterized in memory has a surface blit to compare against.
  if (sdl::RendererName() != "software") GTEST_SKIP() << "the frame is not drawn in memory here";
  SetBlendMode(SolidBlend);
  // One-pixel columns above and one-pixel rows below, each its own colour, show any texel taken amiss.
  for (int x = 0; x < 1024; ++x) {
    // Example: column 1 gets (37, 1, 0) and column 2 gets (74, 2, 0).
    SetDrawColor(x * 37 % 256, x % 256, x / 4);
    FillRectangle(static_cast<float>(x), 0, 1, 384);
  }
  for (int y = 384; y < 768; ++y) {
    SetDrawColor(y % 256, y * 53 % 256, 255 - y % 256);
    FillRectangle(0, static_cast<float>(y), 1024, 1);
  }
  auto* window = static_cast<SDL_Window*>(sdl::DisplayWindow());
  // A 4:3 picture scaled to the height of 1080 is 1440 wide, leaving bars of (1920 − 1440) / 2 =
  // 240 on each side.
  SDL_SetWindowFullscreen(window, 0);
  SDL_SetWindowSize(window, 1920, 1080);
  PresentFrame(0);
  PresentFrame(0);  // a second present sends only the picture's rows
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  ASSERT_TRUE(surface);
  ASSERT_EQ(surface->w, 1920);
  ASSERT_EQ(surface->h, 1080);
  std::vector<uint8_t> frame = sdl::ReadFramePixels();
  // The frame's bytes are wrapped as an RGBA32 surface and converted to the window's format. They
  // are then blitted scaled with no blending into a 1440 × 1080 surface, which gives the pixels to
  // expect.
  SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(frame.data(), 1024, 768, 32, 1024 * 4, SDL_PIXELFORMAT_RGBA32);
  SDL_Surface* want = SDL_CreateRGBSurfaceWithFormat(0, 1440, 1080, 32, surface->format->format);
  ASSERT_TRUE(from && want) << SDL_GetError();
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(from, surface->format->format, 0);
  ASSERT_TRUE(converted) << SDL_GetError();
  SDL_SetSurfaceBlendMode(converted, SDL_BLENDMODE_NONE);
  SDL_BlitScaled(converted, nullptr, want, nullptr);
  int wrong = 0, litBars = 0;
  for (int y = 0; y < 1080; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
    const auto* wanted = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(want->pixels) + y * want->pitch);
    for (int x = 0; x < 1920; ++x) {
      // Columns 0..239 and 1680..1919 are the bars. The mask compares only the low three bytes of
      // each pixel.
      if (x < 240 || x >= 1680)
        litBars += (row[x] & 0xffffffu) != 0;
      else
        wrong += (row[x] & 0xffffffu) != (wanted[x - 240] & 0xffffffu);
    }
  }
  SDL_FreeSurface(converted);
  SDL_FreeSurface(want);
  SDL_FreeSurface(from);
  // The bound is zero: every letterbox pixel must equal SDL's own scaled blit.
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(litBars, 0);
}

namespace {

// The window's letterbox, as the frame scaled whole into it would be: the pixels that differ.
int WrongInTheLetterbox(SDL_Surface* surface) {
  // The reference is built the same way as in the test above, but only the letterbox columns
  // 240..1679 are compared.
  std::vector<uint8_t> frame = sdl::ReadFramePixels();
  SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(frame.data(), 1024, 768, 32, 1024 * 4, SDL_PIXELFORMAT_RGBA32);
  SDL_Surface* converted = from ? SDL_ConvertSurfaceFormat(from, surface->format->format, 0) : nullptr;
  SDL_Surface* want = SDL_CreateRGBSurfaceWithFormat(0, 1440, 1080, 32, surface->format->format);
  // The count stays −1 when a surface could not be made, so the caller's EXPECT_EQ against 0
  // fails.
  int wrong = -1;
  if (converted && want) {
    SDL_SetSurfaceBlendMode(converted, SDL_BLENDMODE_NONE);
    SDL_BlitScaled(converted, nullptr, want, nullptr);
    wrong = 0;
    for (int y = 0; y < 1080; ++y) {
      const auto* row =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
      const auto* wanted =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(want->pixels) + y * want->pitch);
      for (int x = 0; x < 1440; ++x) wrong += (row[x + 240] & 0xffffffu) != (wanted[x] & 0xffffffu);
    }
  }
  SDL_FreeSurface(want);
  SDL_FreeSurface(converted);
  SDL_FreeSurface(from);
  return wrong;
}

}  // namespace

// Frames in which a little moves over a floor and under a panel that stay: only what changed is
// drawn and scaled again, and after every present the window still shows the whole frame.
TEST_F(SdlDrawingTest, AWindowShowsEachFrameWhenOnlyPartOfItChanges) {
  if (sdl::RendererName() != "software") GTEST_SKIP() << "the frame is not drawn in memory here";
  auto* window = static_cast<SDL_Window*>(sdl::DisplayWindow());
  SDL_SetWindowFullscreen(window, 0);
  SDL_SetWindowSize(window, 1920, 1080);
  // The moving picture is 6 × 5 and translucent, with alpha 140.
  Image ball = LoadImageFile(RegisterTestPng("moving.png", 6, 5, Solid(6, 5, 250, 200, 10, 140), true), 0);
  ASSERT_TRUE(ball);
  // Each of the 8 frames redraws everything. The floor and panel stay the same. The ball moves
  // 13.25 pixels right and 3 down, turning 7.5° more each frame. The rectangle is skipped on
  // frames 2 and 5, and a second ball straddles the panel's edge at x 590.
  for (int frame = 0; frame < 8; ++frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    ResetDrawState();
    SetBlendMode(SolidBlend);
    SetDrawColor(20, 40, 60);
    FillRectangle(0, 0, 1024, 768);
    SetBlendMode(AlphaBlend);
    SetDrawRotationScale(frame * 7.5f, 3, 2);
    DrawImageFrame(ball, 300.0f + frame * 13.25f, 200.0f + frame * 3, 0);
    SetDrawRotationScale(0, 1, 1);
    if (frame % 3 != 2) FillRectangle(100.0f, 100.0f + frame, 40, 30);  // comes and goes
    SetBlendMode(SolidBlend);
    SetDrawColor(200, 10, 90);
    FillRectangle(600, 0, 424, 768);  // the panel
    SetBlendMode(AlphaBlend);
    SetDrawColor(255, 255, 255);
    SetDrawAlpha(0.5f);
    FillRectangle(650, 50, 100, 100);                  // on the panel, the same each frame
    DrawImageFrame(ball, 590, 300 + frame * 2.0f, 0);  // half on the panel, moving
    PresentFrame(0);
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    ASSERT_TRUE(surface && surface->w == 1920 && surface->h == 1080);
    // The window is checked after every present, not only the last.
    EXPECT_EQ(WrongInTheLetterbox(surface), 0);
  }
}
