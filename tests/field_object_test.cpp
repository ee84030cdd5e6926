// The base playfield record: its set-up, its drawing and its two tests.
#include "playfield/field_object.h"

#include <gtest/gtest.h>

#include "platform/drawing.h"
#include "platform/headless.h"
#include "playfield/pools.h"
#include "test_support.h"

namespace hl = platform::headless;

// Builds an 8 by 4 white picture (four bytes per pixel, all 255) cut into 4 by 4 cells, giving the
// draw tests an image to attach.
class FieldObjectTest : public HeadlessTest {
 protected:
  platform::Image image;
  void SetUp() override {
    HeadlessTest::SetUp();
    std::vector<uint8_t> pixels(8 * 4 * 4, 255);
    image = platform::LoadImageCells(RegisterTestPng("field.png", 8, 4, pixels, true), 4, 4, 0, 2,
                                     platform::DefaultImageFlags);
    ASSERT_TRUE(image);
  }
};

// Centres 20 apart still overlap while 20.5 apart do not, so the sizes act as half-extents (10 +
// 10) and touching edges count, on both axes and on both sides.
TEST(FieldObjectTests, BoxesOverlapCountsTouchingEdges) {
  struct Case {
    float x2;
    int overlap;
  } cases[] = {{20, 1}, {20.5f, 0}, {-20, 1}, {-20.5f, 0}, {0, 1}};
  for (const Case& c : cases) EXPECT_EQ(FieldObject::BoxesOverlap(0, 0, 10, 10, c.x2, 0, 10, 10), c.overlap) << c.x2;
  EXPECT_EQ(FieldObject::BoxesOverlap(0, 0, 10, 10, 0, 20, 10, 10), 1);
  EXPECT_EQ(FieldObject::BoxesOverlap(0, 0, 10, 10, 0, -20.5f, 10, 10), 0);
}

// 3, 4 lies exactly 5 away, so the radius itself counts; the cases at 500 pin that a second point
// 500 to the right or below is reported outside even with radius 1000, while the mirror case 500
// to the left is inside.
TEST(FieldObjectTests, WithinRadiusIncludesTheRadiusAndRejectsOnlyPositiveFarSides) {
  EXPECT_EQ(FieldObject::WithinRadius(0, 0, 3, 4, 5), 1);
  EXPECT_EQ(FieldObject::WithinRadius(0, 0, 3, 4, 4.99f), 0);
  EXPECT_EQ(FieldObject::WithinRadius(0, 0, 500, 0, 1000), 0);
  EXPECT_EQ(FieldObject::WithinRadius(0, 0, 0, 500, 1000), 0);
  EXPECT_EQ(FieldObject::WithinRadius(500, 0, 0, 0, 1000), 1);
  EXPECT_EQ(FieldObject::WithinRadius(0, 500, 0, 0, 499), 0);
}

// Checks that Init sets the 23 fields in argument order and clears anchorX, swaySpeed and
// hitLatch, but leaves the image alone.
TEST_F(FieldObjectTest, InitSetsTheFirst23FieldsClearsThreeAndKeepsTheImage) {
  FieldObject o;
  o.image = image;
  o.anchorX = 5;
  o.swaySpeed = 6;
  o.hitLatch = 1;
  // Each argument is its own position number, or that number plus 0.5 for float fields, so two
  // fields swapped in Init show up as a mismatch; alpha takes 0.5 to stay within 0 to 1.
  o.Init(1, 2, 3.5f, 4.5f, 5.5f, 6.5f, 7, 8, 9, 10, 11.5f, 12.5f, 13.5f, 14.5f, 15.5f, 16.5f, 0.5f, 18, 19, 20, 21, 22,
         23);
  EXPECT_EQ(o.active, 1);
  EXPECT_EQ(o.kind, 2);
  EXPECT_EQ(o.vx, 3.5f);
  EXPECT_EQ(o.vy, 4.5f);
  EXPECT_EQ(o.speed, 5.5f);
  EXPECT_EQ(o.angle, 6.5f);
  EXPECT_EQ(o.halfWidth, 7);
  EXPECT_EQ(o.halfHeight, 8);
  EXPECT_EQ(o.hitHalfWidth, 9);
  EXPECT_EQ(o.hitHalfHeight, 10);
  EXPECT_EQ(o.x, 11.5f);
  EXPECT_EQ(o.y, 12.5f);
  EXPECT_EQ(o.extraFloat, 13.5f);
  EXPECT_EQ(o.rotation, 14.5f);
  EXPECT_EQ(o.scaleX, 15.5f);
  EXPECT_EQ(o.scaleY, 16.5f);
  EXPECT_EQ(o.alpha, 0.5f);
  EXPECT_EQ(o.bounceSpeed, 18);
  EXPECT_EQ(o.hitPoints, 19);
  EXPECT_EQ(o.maxHitPoints, 20);
  EXPECT_EQ(o.extraInt, 21);
  EXPECT_EQ(o.animState, 22);
  EXPECT_EQ(o.timer, 23);
  EXPECT_EQ(o.anchorX, 0);
  EXPECT_EQ(o.swaySpeed, 0);
  EXPECT_EQ(o.hitLatch, 0);
  EXPECT_EQ(o.image, image);
}

// The draw takes its position, rotation, scale and alpha from the object, uses alpha blending, and
// keeps the colour set beforehand; an active value of 2 still draws.
TEST_F(FieldObjectTest, DrawPlacesTheObjectOnTheScreenWithItsOwnState) {
  FieldObject o;
  o.Init(2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 50, 0, 30, -1, 2, 0.25f, 0, 0, 0, 0, 0, 0);
  o.image = image;
  platform::SetDrawColor(10, 20, 30);
  o.DrawFrame(1);
  ASSERT_EQ(hl::Draws().size(), 1u);
  const auto& d = hl::Draws()[0];
  EXPECT_EQ(d.frame, 1);
  // In this set-up the drawn point lies 20 pixels right of and below the object's own x of 100 and
  // y of 50.
  EXPECT_EQ(d.x, 120);
  EXPECT_EQ(d.y, 70);
  EXPECT_EQ(d.state.rotation, 30);
  EXPECT_EQ(d.state.scaleX, -1);
  EXPECT_EQ(d.state.scaleY, 2);
  EXPECT_EQ(d.state.alpha, 0.25f);
  EXPECT_EQ(d.state.blend, platform::AlphaBlend);
  EXPECT_EQ(d.state.r, 10);
  o.Draw();
  // Draw() draws cell 0, while DrawFrame takes the cell to draw.
  EXPECT_EQ(hl::Draws().back().frame, 0);
}

TEST_F(FieldObjectTest, AFreeElementDrawsNothingAndLeavesTheStateAlone) {
  // Both 0 and a negative active value count as free.
  for (int active : {0, -1}) {
    FieldObject o;
    o.image = image;
    o.active = active;
    o.rotation = 45;
    platform::SetDrawRotation(7);
    o.Draw();
    EXPECT_TRUE(hl::Draws().empty());
    // The rotation set before the call survives, so a free object does not even change the draw
    // state.
    EXPECT_EQ(platform::CurrentDrawState().rotation, 7);
  }
}

TEST_F(FieldObjectTest, FreshPoolsHoldFreeElementsWithoutImages) {
  Pools fresh;
  for (const auto* pool : {&fresh.frontBubbles, &fresh.backBubbles})
    for (const Bubble& b : *pool) {
      EXPECT_EQ(b.active, 0);
      EXPECT_EQ(b.hitPoints, 0);
      EXPECT_FALSE(b.image);
    }
  for (const Ball& b : fresh.balls) {
    EXPECT_EQ(b.active, 0);
    EXPECT_FALSE(b.image);
  }
}
