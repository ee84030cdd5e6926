// Points popups, sparkle particles and background flowers: their motion, life and drawing.
#include <gtest/gtest.h>

#include <vector>

#include "platform/drawing.h"
#include "platform/headless.h"
#include "platform/random.h"
#include "playfield/bg_flowers.h"
#include "playfield/pointer.h"
#include "playfield/stars.h"
#include "shared_state/shared_images.h"
#include "test_support.h"

namespace hl = platform::headless;

namespace {

// Builds an opaque white sheet of count cells side by side and loads it cut into cells; for
// example digits at 3 by 4 times 10 give a 30 by 4 picture of ten cells.
platform::Image TestSheet(const char* name, int cellWidth, int cellHeight, int count) {
  std::vector<uint8_t> pixels(cellWidth * count * cellHeight * 4, 255);
  return platform::LoadImageCells(RegisterTestPng(name, cellWidth * count, cellHeight, pixels, true), cellWidth,
                                  cellHeight, 0, count, platform::DefaultImageFlags);
}

// The popup starts already rising, with its value in hitPoints and its remaining steps in timer,
// so DrawPoints and Update can be tried without the PopupNew start step.
Pointer RisingPopup(float x, float y, int value, int timer) {
  Pointer p;
  p.Init(
      {.active = PopupRising, .kind = 1, .x = x, .y = y, .scaleX = 1, .scaleY = 1, .hitPoints = value, .timer = timer});
  return p;
}

}  // namespace

// Gives popups a ten-cell digit font and a four-cell banner sheet, so the draws the headless
// backend records can be checked by image, cell and place.
class PopupTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    sharedImages.pointsFontImage = TestSheet("digits.png", 3, 4, 10);
    sharedImages.itemsImage = TestSheet("banners.png", 8, 2, 4);
    ASSERT_TRUE(sharedImages.pointsFontImage && sharedImages.itemsImage);
  }
  struct Digit {
    int frame;
    float x, y;
  };
  // Any draw made with an image other than the digit font counts as a failure.
  std::vector<Digit> DrawnDigits() {
    std::vector<Digit> out;
    for (const auto& d : hl::Draws()) {
      EXPECT_EQ(d.image, sharedImages.pointsFontImage);
      out.push_back({d.frame, d.x, d.y});
    }
    return out;
  }
};

TEST_F(PopupTest, UpdateStartsTheRiseAndFreesThePopupAfterSixtySteps) {
  Pointer p = RisingPopup(100, 300, 10, 0);
  p.active = PopupNew;
  p.Update();
  EXPECT_EQ(p.active, PopupRising);
  EXPECT_EQ(p.vy, 5);
  EXPECT_EQ(p.timer, 60);
  EXPECT_EQ(p.y, 300);

  p.Update();
  EXPECT_EQ(p.y, 295);
  EXPECT_EQ(p.vy, 5 - 0.1f);
  EXPECT_EQ(p.timer, 59);
  // After fifty rising steps the popup has moved 5 + 4.9 + ... + 0.1 = 50 × 5.1 / 2 = 127.5, and
  // vy has fallen to zero.
  for (int step = 2; step <= 50; ++step) p.Update();
  EXPECT_NEAR(300 - p.y, 127.5, 1e-3);
  for (int step = 51; step < 60; ++step) p.Update();
  EXPECT_EQ(p.active, PopupRising);
  EXPECT_EQ(p.timer, 1);
  p.Update();
  EXPECT_EQ(p.active, 0);
  EXPECT_NEAR(300 - p.y, 127.5 - 4.5, 1e-3);  // stood for one step, then sank for nine

  // Once freed, Update leaves the popup where it is.
  float y = p.y;
  p.Update();
  EXPECT_EQ(p.active, 0);
  EXPECT_EQ(p.y, y);
}

TEST_F(PopupTest, DigitsRunLeftwardsFromTheUnitsWithInnerZerosKept) {
  struct Case {
    int value;
    std::vector<Digit> digits;  // units first, as drawn
  } cases[] = {
      {10, {{0, 140, 50}, {1, 120, 50}}},
      {100, {{0, 140, 50}, {0, 120, 50}, {1, 100, 50}}},
      {1030, {{0, 140, 50}, {3, 120, 50}, {0, 100, 50}, {1, 80, 50}}},
      {7, {{7, 140, 50}}},
      {908070, {{0, 140, 50}, {7, 120, 50}, {0, 100, 50}, {8, 80, 50}, {0, 60, 50}, {9, 40, 50}}},
      {0, {}},
  };
  // The popup sits at (100.7, 50.9) and, by the table, the units land at x 140 and y 50, with each
  // further digit 20 further left; a value of 0 draws nothing.
  for (const Case& c : cases) {
    hl::ClearDraws();
    Pointer p = RisingPopup(100.7f, 50.9f, c.value, 30);
    p.DrawPoints();
    std::vector<Digit> drawn = DrawnDigits();
    ASSERT_EQ(drawn.size(), c.digits.size()) << c.value;
    for (size_t i = 0; i < drawn.size(); ++i) {
      EXPECT_EQ(drawn[i].frame, c.digits[i].frame) << c.value << " digit " << i;
      EXPECT_EQ(drawn[i].x, c.digits[i].x) << c.value << " digit " << i;
      EXPECT_EQ(drawn[i].y, c.digits[i].y) << c.value << " digit " << i;
    }
  }
}

TEST_F(PopupTest, DrawingSetsItsOwnStateAndUsesScreenCoordinatesTruncatedTowardZero) {
  // These settings are left behind by earlier drawing, and DrawPoints has to replace them.
  platform::SetDrawRotation(45);
  platform::SetDrawAlpha(0.3f);
  platform::SetBlendMode(platform::SolidBlend);
  // x -50.5 truncates to -50, so the units land at -50 + 40 = -10 and the tens at -30, where
  // flooring would give -11; y -3.5 becomes -3.
  Pointer p = RisingPopup(-50.5f, -3.5f, 25, 30);
  p.DrawPoints();
  std::vector<Digit> drawn = DrawnDigits();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].frame, 5);
  EXPECT_EQ(drawn[0].x, -10);
  EXPECT_EQ(drawn[0].y, -3);
  EXPECT_EQ(drawn[1].x, -30);
  const platform::DrawState& s = hl::Draws()[0].state;
  EXPECT_EQ(s.rotation, 0);
  EXPECT_EQ(s.alpha, 1);
  EXPECT_EQ(s.blend, platform::AlphaBlend);
  EXPECT_EQ(s.scaleX, 1.2f - 30 / 60.0f);
  EXPECT_EQ(s.scaleY, s.scaleX);

  // The scale grows as the timer counts down: 0.2 at timer 60 and about 1.183 at timer 1.
  for (int timer : {60, 1}) {
    hl::ClearDraws();
    RisingPopup(0, 0, 1, timer).DrawPoints();
    EXPECT_NEAR(hl::Draws().at(0).state.scaleX, 1.2 - timer / 60.0, 1e-6) << timer;
  }
}

TEST_F(PopupTest, IconCodesDrawOnlyTheirBannerCentredOnThePopup) {
  // The order of this array gives the banner cell each code is expected to draw, from 0 for
  // IconSpeedUp to 3 for IconCatch.
  const int codes[4] = {IconSpeedUp, IconSlowDown, IconSplit, IconCatch};
  for (int frame = 0; frame < 4; ++frame) {
    hl::ClearDraws();
    RisingPopup(100.7f, 50.9f, codes[frame], 60).DrawPoints();
    ASSERT_EQ(hl::Draws().size(), 1u) << codes[frame];
    const auto& d = hl::Draws()[0];
    EXPECT_EQ(d.image, sharedImages.itemsImage);
    EXPECT_EQ(d.frame, frame);
    EXPECT_EQ(d.x, 100.7f);
    EXPECT_EQ(d.y, 50.9f);
    EXPECT_NEAR(d.state.scaleX, 0.2, 1e-6);
  }
}

TEST_F(PopupTest, FreePopupsAndValuesOutsideTheFontDrawNothingOutOfRange) {
  Pointer freed = RisingPopup(0, 0, 10, 30);
  freed.active = 0;
  freed.DrawPoints();
  EXPECT_TRUE(hl::Draws().empty());

  RisingPopup(0, 0, -5, 30).DrawPoints();
  EXPECT_TRUE(hl::Draws().empty());

  // An eight-digit value is expected to draw six digits, each of them cell 9.
  RisingPopup(0, 0, 12345678, 30).DrawPoints();
  std::vector<Digit> drawn = DrawnDigits();
  ASSERT_EQ(drawn.size(), 6u);
  for (const Digit& d : drawn) EXPECT_EQ(d.frame, 9);
}

TEST(StarsTests, AThrownStarFliesAgainstItsVelocityAndFadesOverItsLife) {
  Stars s;
  s.Init({.active = StarThrown,
          .kind = 2,
          .vx = 2,
          .vy = 3,
          .x = 100,
          .y = 200,
          .scaleX = 1,
          .scaleY = 1,
          .alpha = 1,
          .timer = 120});
  // The first step traced: x 100 - 2 = 98, y 200 - 3 = 197, vy 3 - 0.2, timer 119, alpha 119 / 180
  // and rotation 360 - 6 = 354.
  s.Update();
  EXPECT_EQ(s.x, 98);
  EXPECT_EQ(s.y, 197);
  EXPECT_EQ(s.vy, 3 - 0.2f);
  EXPECT_EQ(s.timer, 119);
  EXPECT_EQ(s.alpha, 119 / 180.0f);
  EXPECT_EQ(s.rotation, 354);
  EXPECT_EQ(s.kind, 2);
  s.Update();
  EXPECT_EQ(s.y, 197 - (3 - 0.2f));
  EXPECT_EQ(s.rotation, 348);
  // Sixty steps of 6 degrees make a full turn, so the rotation reads 0 and then goes on at 354.
  for (int step = 3; step <= 60; ++step) s.Update();
  EXPECT_EQ(s.timer, 60);
  EXPECT_EQ(s.rotation, 0);
  s.Update();
  EXPECT_EQ(s.rotation, 354);
  for (int step = 62; step < 120; ++step) s.Update();
  EXPECT_EQ(s.active, StarThrown);
  EXPECT_EQ(s.alpha, 1 / 180.0f);
  EXPECT_LT(s.vy, 0);  // whatever its start, it ends up falling
  s.Update();
  EXPECT_EQ(s.active, 0);
  EXPECT_EQ(s.timer, 0);
}

TEST(StarsTests, ASparkleDriftsDownTurnsAndIsFreeAfterTenUpdates) {
  Stars s;
  s.Init({.active = StarSparkle, .kind = 1, .x = 100, .y = 200, .scaleX = 1, .scaleY = 1, .alpha = 1, .timer = 10});
  // At timer 9 the alpha is 9 / 10 and the rotation 9 × 6 = 54; y grows by 0.2 each step while x
  // stays put.
  s.Update();
  EXPECT_EQ(s.x, 100);
  EXPECT_EQ(s.y, 200 + 0.2f);
  EXPECT_EQ(s.alpha, 0.9f);
  EXPECT_EQ(s.rotation, 54);
  for (int step = 2; step < 10; ++step) s.Update();
  EXPECT_EQ(s.active, StarSparkle);
  EXPECT_EQ(s.alpha, 0.1f);
  EXPECT_EQ(s.rotation, 6);
  s.Update();
  EXPECT_EQ(s.active, 0);
  float y = s.y;
  s.Update();
  EXPECT_EQ(s.y, y);
}

// Gives the flowers a three-cell sheet, so the test can check that Respawn picks stageBg2Image.
class FlowerTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    sharedImages.stageBg2Image = TestSheet("flowers.png", 4, 4, 3);
  }
};

TEST_F(FlowerTest, RespawnDrawsPlaceThenLifeAndLeavesTheLookForUpdate) {
  platform::SeedRandom(77);
  BGFlowers f;
  f.alpha = 0.5f;
  f.Respawn();
  // Reseeding and repeating the draws shows Respawn draws x in [0, 600], then y in [0, 650], then
  // timer in [50, 120], in that order, and leaves alpha alone.
  platform::SeedRandom(77);
  EXPECT_EQ(f.x, platform::RandomIntBetween(0, 600));
  EXPECT_EQ(f.y, platform::RandomIntBetween(0, 650));
  EXPECT_EQ(f.timer, platform::RandomIntBetween(50, 120));
  EXPECT_EQ(f.active, 1);
  EXPECT_EQ(f.image, sharedImages.stageBg2Image);
  EXPECT_EQ(f.alpha, 0.5f);

  // Both end values of the life appear over 2000 draws, which shows both bounds are inclusive.
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    f.Respawn();
    ASSERT_GE(f.x, 0);
    ASSERT_LE(f.x, 600);
    ASSERT_GE(f.y, 0);
    ASSERT_LE(f.y, 650);
    ASSERT_GE(f.timer, 50);
    ASSERT_LE(f.timer, 120);
    sawLow |= f.timer == 50;
    sawHigh |= f.timer == 120;
  }
  EXPECT_TRUE(sawLow && sawHigh);
}

TEST_F(FlowerTest, UpdateTurnsGrowsFadesAndStartsAFullLifeElsewhere) {
  BGFlowers f;
  f.active = 1;
  f.x = 10;
  f.y = 20;
  f.timer = 50;
  // Timer 49 gives scale 5 - 0.04 × 49 = 3.04 and rotation 3 × 49 = 147; with more than 30 steps
  // left, alpha holds at 0.333, and below that it follows timer / 90.
  f.Update();
  EXPECT_EQ(f.timer, 49);
  EXPECT_FLOAT_EQ(f.scaleX, 3.04f);
  EXPECT_EQ(f.scaleY, f.scaleX);
  EXPECT_EQ(f.alpha, 0.333f);
  EXPECT_EQ(f.rotation, 147);
  EXPECT_EQ(f.x, 10);

  f.timer = 30;
  f.Update();
  EXPECT_EQ(f.alpha, 29 / 90.0f);
  f.timer = 21;
  f.Update();
  EXPECT_EQ(f.alpha, 20 / 90.0f);

  // The last step respawns the flower with alpha 0, scale 5, rotation 0 and a full life of 120, in
  // a new place drawn from the seed.
  platform::SeedRandom(5);
  f.timer = 1;
  f.Update();
  EXPECT_EQ(f.alpha, 0);
  EXPECT_EQ(f.scaleX, 5);
  EXPECT_EQ(f.rotation, 0);
  EXPECT_EQ(f.timer, 120);
  platform::SeedRandom(5);
  EXPECT_EQ(f.x, platform::RandomIntBetween(0, 600));
  EXPECT_EQ(f.y, platform::RandomIntBetween(0, 650));
  EXPECT_EQ(f.active, 1);

  f.Update();
  EXPECT_EQ(f.timer, 119);
  EXPECT_EQ(f.rotation, 357);
  EXPECT_EQ(f.alpha, 0.333f);
  EXPECT_EQ(f.scaleX, 5.0f - 0.04f * 119);  // single precision, as the game computes it
}

// A flower that was never made active keeps its timer and its zero scale.
TEST_F(FlowerTest, AHiddenFlowerStandsStill) {
  BGFlowers f;
  f.timer = 40;
  f.Update();
  EXPECT_EQ(f.timer, 40);
  EXPECT_EQ(f.scaleX, 0);
}
