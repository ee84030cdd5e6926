// The stage table: its shape, the values of every block, and what a block may touch.
#include "playfield/stage_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/headless.h"
#include "playfield/bubble_pictures.h"
#include "playfield/play_values.h"
#include "playfield/pools.h"
#include "playfield/stage_motion.h"
#include "shell/shared_images.h"
#include "test_support.h"

namespace {

class StageTableTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // Distinct stand-ins, so a test can tell which picture a bubble got.
    for (platform::Image& image : sharedImages.bubbleImages) image = std::make_shared<platform::ImageData>();
    platform::headless::ScriptRandom([](int, int) {
      ADD_FAILURE() << "a stage block drew a random number";
      return 0;
    });
  }

  // Front bubbles 0..39 as the set-up leaves them before the block: plain, numbered by index.
  void RandomLayout() {
    for (int i = 0; i < 50; ++i) {
      Bubble& b = pools.frontBubbles[i];
      b.Init({.active = i < 40 ? 1 : 0,
              .kind = i < 40 ? PlainBubble : 0,
              .vx = 0.5f * i,
              .vy = -1.0f * i,
              .halfWidth = 45,
              .halfHeight = 45,
              .hitHalfWidth = 36,
              .hitHalfHeight = 36,
              .x = 10.0f + i,
              .y = 560.0f + i,
              .scaleX = 1,
              .scaleY = 1,
              .alpha = 1,
              .hitPoints = 100,
              .maxHitPoints = 100});
      b.image = sharedImages.bubbleImages[Bubble1Picture];
    }
    play.frontQuota = 40;
    play.stageMotion = MotionNone;
    play.motionTimer = 180;
  }
};

TEST_F(StageTableTest, ThirtyBlocksInOrderWithRunsInsideTheFortyRandomBubbles) {
  auto blocks = StageBlocks();
  ASSERT_EQ(blocks.size(), 30u);
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(blocks[i].girl, i / 10) << i;
    EXPECT_EQ(blocks[i].stage, i % 10 + 1) << i;
  }

  const BubbleRun* previous = nullptr;
  for (const BubbleRun& run : BubbleRuns()) {
    SCOPED_TRACE(testing::Message() << "girl " << run.girl << " stage " << run.stage << " run " << run.first);
    EXPECT_GE(run.first, 0);
    EXPECT_LE(run.first, run.last);
    EXPECT_LE(run.last, 39);
    // Grouped by block in table order, and ascending without overlaps within a block.
    if (previous && previous->girl == run.girl && previous->stage == run.stage) {
      EXPECT_GT(run.first, previous->last);
    } else if (previous) {
      EXPECT_LT(previous->girl * 10 + previous->stage, run.girl * 10 + run.stage);
    }
    previous = &run;

    for (const RunValue& v : {run.x, run.y}) {
      int last = v.mode == RunValue::Stepped ? v.from + v.step * (run.last - run.first) : v.from;
      if (v.mode != RunValue::Kept) {
        EXPECT_EQ(last, v.to);
      }
    }
    EXPECT_EQ(run.kind == Duck, run.duck.scale > 0);
    EXPECT_GE(run.picture, 0);
    EXPECT_LT(run.picture, 11);
  }
}

TEST_F(StageTableTest, EachBlockSetsItsHitPowerMotionAndQuota) {
  struct Values {
    int girl, stage, hitPower, motion, ducks, frontQuota;
  };
  // clang-format off
  const Values values[] = {
      {0, 1, 34, MotionNone, 2, 38},     {0, 2, 25, MotionNone, 0, 40},     {0, 3, 34, MotionNone, 0, 40},
      {0, 4, 50, MotionNone, 0, 40},     {0, 5, 25, MotionNone, 0, 40},     {0, 6, 34, MotionNone, 0, 40},
      {0, 7, 25, MotionNone, 0, 40},     {0, 8, 25, MotionNone, 3, 37},     {0, 9, 50, MotionNone, 0, 40},
      {0, 10, 20, MotionNone, 0, 40},    {1, 1, 50, MotionNone, 0, 40},     {1, 2, 50, MotionNone, 0, 40},
      {1, 3, 34, MotionNone, 5, 35},     {1, 4, 34, MotionSpread, 0, 40},   {1, 5, 34, MotionNone, 5, 35},
      {1, 6, 50, MotionSpread, 0, 40},   {1, 7, 50, MotionNone, 0, 40},     {1, 8, 34, MotionNone, 3, 37},
      {1, 9, 50, MotionSway, 1, 39},     {1, 10, 25, MotionSpread, 0, 40},  {2, 1, 34, MotionSway, 3, 37},
      {2, 2, 40, MotionNone, 10, 30},    {2, 3, 25, MotionSpread, 0, 40},   {2, 4, 85, MotionRisers, 0, 40},
      {2, 5, 25, MotionSpread, 10, 30},  {2, 6, 25, MotionNone, 20, 20},    {2, 7, 20, MotionSway, 0, 40},
      {2, 8, 17, MotionRisers, 3, 37},   {2, 9, 40, MotionRisersFast, 0, 40}, {2, 10, 17, MotionRisers, 19, 17},
  };
  // clang-format on
  for (const Values& v : values) {
    RandomLayout();
    ApplyStageBlock(v.girl, v.stage);
    int ducks = 0;
    for (const Bubble& b : pools.frontBubbles) ducks += b.kind == Duck;
    EXPECT_EQ(play.hitPower, v.hitPower) << v.girl << "/" << v.stage;
    EXPECT_EQ(play.stageMotion, v.motion) << v.girl << "/" << v.stage;
    EXPECT_EQ(ducks, v.ducks) << v.girl << "/" << v.stage;
    EXPECT_EQ(play.frontQuota, v.frontQuota) << v.girl << "/" << v.stage;
  }
}

// The fields of one object, for comparing before and after.
struct Snapshot {
  FieldValues values;
  int anchorX, swaySpeed, hitLatch;
  platform::Image image;
  bool operator==(const Snapshot& o) const {
    return std::memcmp(&values, &o.values, sizeof values) == 0 && anchorX == o.anchorX && swaySpeed == o.swaySpeed &&
           hitLatch == o.hitLatch && image == o.image;
  }
};

Snapshot Take(const FieldObject& o) { return {o, o.anchorX, o.swaySpeed, o.hitLatch, o.image}; }

template <typename Pool>
std::vector<Snapshot> TakeAll(const Pool& pool) {
  std::vector<Snapshot> all;
  for (const FieldObject& o : pool) all.push_back(Take(o));
  return all;
}

TEST_F(StageTableTest, ABlockTouchesOnlyItsPlayValuesAndTheLookAndPlaceOfBubblesZeroToThirtyNine) {
  for (const StageBlock& block : StageBlocks()) {
    SCOPED_TRACE(testing::Message() << "girl " << block.girl << " stage " << block.stage);
    RandomLayout();
    for (int i = 40; i < 50; ++i) pools.frontBubbles[i].anchorX = 1000 + i;  // a free slot keeps all it held
    for (int i = 0; i < 50; ++i) pools.backBubbles[i].x = static_cast<float>(i);
    pools.paddle.x = 123;
    play.score = 77;
    play.backQuota = 50;
    play.doorOpen = 2.5f;
    const PlayValues playBefore = play;
    const std::vector<Snapshot> frontBefore = TakeAll(pools.frontBubbles);
    const std::vector<Snapshot> backBefore = TakeAll(pools.backBubbles);
    const Snapshot paddleBefore = Take(pools.paddle);

    ApplyStageBlock(block.girl, block.stage);

    PlayValues expected = playBefore;
    expected.hitPower = block.hitPower;
    expected.stageMotion = block.motion;
    expected.frontQuota = 40 - block.reduction;
    EXPECT_EQ(std::memcmp(&expected, &play, sizeof play), 0);
    EXPECT_TRUE(TakeAll(pools.backBubbles) == backBefore);
    EXPECT_TRUE(Take(pools.paddle) == paddleBefore);
    for (int i = 40; i < 50; ++i) EXPECT_TRUE(Take(pools.frontBubbles[i]) == frontBefore[i]) << i;
    for (int i = 0; i < 40; ++i) {
      // Only the kind, picture, place and the sizes of ducks may change.
      Snapshot after = Take(pools.frontBubbles[i]);
      Snapshot before = frontBefore[i];
      before.values.kind = after.values.kind;
      before.image = after.image;
      before.values.x = after.values.x;
      before.values.y = after.values.y;
      if (after.values.kind == Duck) {
        before.values.halfWidth = after.values.halfWidth;
        before.values.halfHeight = after.values.halfHeight;
        before.values.hitHalfWidth = after.values.hitHalfWidth;
        before.values.hitHalfHeight = after.values.hitHalfHeight;
        before.values.scaleX = after.values.scaleX;
        before.values.scaleY = after.values.scaleY;
      }
      EXPECT_TRUE(after == before) << i;
    }
  }
}

}  // namespace
