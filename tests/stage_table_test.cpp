// The stage table: its shape, the values of every block, and what a block may touch.
#include "playfield/stage_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "playfield/bubble_pictures.h"
#include "playfield/play_values.h"
#include "playfield/pools.h"
#include "playfield/stage_motion.h"
#include "shared_state/shared_images.h"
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

// Rows written out from the stage values, the ones with something to note.
TEST_F(StageTableTest, EachBlockSetsItsHitPowerMotionAndQuota) {
  struct Values {
    int girl, stage, hitPower, motion, ducks, frontQuota;
  };
  const Values values[] = {
      {0, 1, 34, MotionNone, 2, 38},        // ducks lower the quota one each
      {1, 9, 50, MotionSway, 1, 39},        // the one large duck of girl 1
      {2, 4, 85, MotionRisers, 0, 40},      // two hits pop a bubble
      {2, 8, 17, MotionRisers, 3, 37},      // six hits
      {2, 9, 40, MotionRisersFast, 0, 40},  // the only fast risers
      {2, 10, 17, MotionRisers, 19, 17},    // 19 ducks, yet 23 off the quota
  };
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

namespace {

const char* const PictureNames[] = {"bubble1", "bubble2", "bubble3", "bubble4",  "bubble5", "bubble6",
                                    "duck",    "bubble8", "bubble9", "bubble11", "bubble12"};

const char* PictureName(const platform::Image& image) {
  for (int i = 0; i < static_cast<int>(std::size(PictureNames)); ++i)
    if (image == sharedImages.bubbleImages[i]) return PictureNames[i];
  return "?";
}

// What a block leaves: its play values, then one line per front bubble 0..39 (index, kind,
// picture, x, y, and for a duck its half sizes, hit sizes and scales).
std::string BlockLayout() {
  std::ostringstream out;
  out << "power " << play.hitPower << " motion " << play.stageMotion << " quota " << play.frontQuota << "\n";
  for (int i = 0; i < 40; ++i) {
    const Bubble& b = pools.frontBubbles[i];
    out << i << " " << b.kind << " " << PictureName(b.image) << " " << b.x << " " << b.y;
    if (b.kind == Duck)
      out << " " << b.halfWidth << "," << b.halfHeight << " " << b.hitHalfWidth << "," << b.hitHalfHeight << " "
          << b.scaleX << "," << b.scaleY;
    out << "\n";
  }
  return out.str();
}

uint32_t Fnv1a(const std::string& text) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
  return hash;
}

bool Holds(const std::string& layout, const std::string& line) {
  return ("\n" + layout).find("\n" + line + "\n") != std::string::npos;
}

}  // namespace

// Every bubble of every block, from the same drawn layout (bubble i at (10 + i, 560 + i)): a run that
// lands anywhere but where its row says changes its block's digest. The digests were taken once the
// layouts had been read against the rows; the lines below were worked out by hand from the rows.
TEST_F(StageTableTest, EveryRunLandsWhereItsRowSays) {
  struct Block {
    int girl, stage;
    uint32_t digest;
    std::vector<std::string> lines;
  };
  // clang-format off
  const std::vector<Block> blocks = {
      {0, 1, 2672488196u, {"power 34 motion 0 quota 38", "15 2 bubble2 25 575",
                            "16 7 duck 26 100 22,22 16,16 0.5,0.5", "17 7 duck 27 100 22,22 16,16 0.5,0.5",
                            "18 9 bubble6 28 400", "19 1 bubble1 29 579"}},
      {0, 2, 3808370550u, {"10 3 bubble5 20 570", "13 3 bubble2 23 573", "16 12 bubble12 26 576",
                            "19 11 bubble11 29 579", "20 1 bubble1 30 580"}},
      {0, 3, 2373144996u, {}}, {0, 4, 3826282417u, {}}, {0, 5, 759301677u, {}},
      {0, 6, 2808476056u, {"11 6 bubble9 50 300", "13 6 bubble9 250 300", "15 6 bubble9 450 300",
                            "16 1 bubble1 26 576"}},
      {0, 7, 4193868298u, {}}, {0, 8, 3295113812u, {}},
      {0, 9, 2464880444u, {"10 12 bubble11 20 400", "11 12 bubble11 21 400"}},
      {0, 10, 1081220129u, {}}, {1, 1, 1339120490u, {}}, {1, 2, 3376605653u, {}}, {1, 3, 3965499925u, {}},
      {1, 4, 2843927960u, {}}, {1, 5, 1002209601u, {}}, {1, 6, 27141190u, {}},
      {1, 7, 3323369794u, {"13 5 bubble3 23 573", "14 5 bubble5 24 574", "20 12 bubble12 30 200"}},
      {1, 8, 742073588u, {}},
      {1, 9, 3975635913u, {"power 50 motion 2 quota 39", "14 9 bubble6 24 574", "15 7 duck 150 100 45,45 39,39 1,1"}},
      {1, 10, 3208577853u, {}}, {2, 1, 2407897210u, {}},
      {2, 2, 3595961404u, {"8 6 bubble9 300 50", "14 6 bubble9 300 350", "15 7 duck 20 100 11,11 -6,-6 0.25,0.25",
                 "24 7 duck 470 100 11,11 -6,-6 0.25,0.25", "25 1 bubble1 35 585"}},
      {2, 3, 3481421339u, {}},
      {2, 4, 3074488856u, {"14 6 bubble9 200 450", "17 6 bubble9 300 450", "19 6 bubble9 400 450"}},
      {2, 5, 517941047u, {"29 7 duck 720 100 10,10 4,4 0.22,0.22"}},
      {2, 6, 1203672189u, {"35 7 duck 490 60 15,15 9,9 0.33,0.33", "36 1 bubble1 46 596"}},
      {2, 7, 505902611u, {}}, {2, 8, 3600098248u, {}},
      {2, 9, 3767366437u, {"15 6 bubble9 250 300", "20 6 bubble9 250 300"}},
      {2, 10, 1054148403u, {"power 17 motion 3 quota 17", "12 7 duck 300 100 135,135 129,129 3,3",
                  "30 7 duck 40 590 15,15 9,9 0.33,0.33", "31 1 bubble1 41 591"}},
  };
  // clang-format on
  ASSERT_EQ(blocks.size(), StageBlocks().size());
  for (const Block& block : blocks) {
    SCOPED_TRACE(testing::Message() << "girl " << block.girl << " stage " << block.stage);
    RandomLayout();
    ApplyStageBlock(block.girl, block.stage);
    const std::string layout = BlockLayout();
    for (const std::string& line : block.lines) EXPECT_TRUE(Holds(layout, line)) << line << "\n" << layout;
    EXPECT_EQ(Fnv1a(layout), block.digest) << layout;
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
