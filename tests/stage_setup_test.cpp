// The stage set-up: the order and ranges of its 260 draws, the bubbles it makes from them and the
// stage table, the paddle and doors, the resets, the girl, the music and the move to the serve.
#include "playfield/stage_setup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless.h"
#include "platform/image.h"
#include "playfield/bubble_pictures.h"
#include "playfield/play_values.h"
#include "playfield/pools.h"
#include "playfield/stage_motion.h"
#include "rig/girl_images.h"
#include "rig/girl_rig.h"
#include "shared_state/effects_and_music.h"
#include "shared_state/shared_images.h"
#include "shared_state/shell_values.h"
#include "shell/embedded_assets.h"
#include "test_support.h"

namespace {

// The scripted source: draw n of (a, b) gives the low end plus n modulo the span, so every draw
// of a set-up is known and neighbouring bubbles differ.
int Drawn(int n, int lo, int hi) { return lo + n % (hi - lo + 1); }

// The fixture registers the embedded assets because the set-up loads girl images and music by
// name. Every source draw is recorded, so tests can check both the order of the draws and the
// values they produce.
class StageSetupTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    RegisterEmbeddedAssets();
    platform::SetAutoCenterPivot(1);
    // Each picture is a separate object, so comparing a bubble's image shows which picture slot it
    // was given.
    for (platform::Image& image : sharedImages.bubbleImages) image = std::make_shared<platform::ImageData>();
    sharedImages.paddleImage = std::make_shared<platform::ImageData>();
    sharedImages.exitDoorImage = std::make_shared<platform::ImageData>();
    platform::headless::ScriptRandom([this](int a, int b) {
      // The range is put in order first, so a draw asked as (b, a) still returns a value inside
      // the span.
      int lo = a < b ? a : b;
      int hi = a < b ? b : a;
      draws.push_back({a, b});
      // The index is zero-based within one set-up, because SetUpStageOf clears the list first.
      // Draw 0 of (50, 550) gives 50; draw 4 gives 54.
      return Drawn(static_cast<int>(draws.size()) - 1, lo, hi);
    });
  }

  // stateFrame starts at 5 so that the set-up's reset to 0 can be seen. Clearing the draws and the
  // sound calls means each set-up is checked on its own.
  void SetUpStageOf(int girl, int stage) {
    shell.selectedGirl = girl;
    shell.stage = stage;
    shell.gameState = StageSetup;
    shell.stateFrame = 5;
    draws.clear();
    platform::headless::ClearSoundCalls();
    SetUpStage();
  }

  std::vector<std::pair<int, int>> draws;
};

// riseLow and riseHigh are the range of the fourth draw for each front bubble. sequence is passed
// to StartSequence for comparison. music is the clip expected to be both loaded and started.
struct StageCase {
  int girl, stage;
  int riseLow, riseHigh;  // range of the upward start speed
  int sequence;
  const char* music;
  int outfitVariant;
};

// girl is zero-based here, while the image folders are numbered girl + 1.
const StageCase kStages[] = {
    {0, 1, 1, 2, 1, "incbin::sounds/bgm1.wav", 0},         {0, 5, 15, 20, 1, "incbin::sounds/boss-BGM4.wav", 1},
    {0, 6, 4, 8, 2, "incbin::sounds/bgm1.wav", 1},         {1, 7, 4, 8, 9, "incbin::sounds/speed-BGM3.wav", 1},
    {1, 9, 1, 2, 11, "incbin::sounds/speed-BGM3.wav", 1},  {2, 2, 1, 2, 14, "incbin::sounds/tech-bgm2.wav", 2},
    {2, 8, 10, 13, 16, "incbin::sounds/tech-bgm2.wav", 2}, {2, 10, 15, 20, 18, "incbin::sounds/boss-BGM4.wav", 2},
};

// The total is 260 draws: 40 front bubbles at four draws each, then 50 back bubbles at two each,
// always in this order. Only the range of the fourth front draw depends on the stage.
TEST_F(StageSetupTest, DrawsFourNumbersForEachFrontBubbleThenTwoForEachBackBubble) {
  for (const StageCase& c : kStages) {
    SetUpStageOf(c.girl, c.stage);
    ASSERT_EQ(draws.size(), 260u) << c.girl << "/" << c.stage;
    for (int i = 0; i < 40; ++i) {
      EXPECT_EQ(draws[4 * i], std::make_pair(50, 550));
      EXPECT_EQ(draws[4 * i + 1], std::make_pair(50, 100));
      EXPECT_EQ(draws[4 * i + 2], std::make_pair(1, 99));
      EXPECT_EQ(draws[4 * i + 3], std::make_pair(c.riseLow, c.riseHigh)) << c.girl << "/" << c.stage;
    }
    for (int i = 0; i < 50; ++i) {
      EXPECT_EQ(draws[160 + 2 * i], std::make_pair(50, 550));
      EXPECT_EQ(draws[161 + 2 * i], std::make_pair(50, 600));
    }
  }
}

// Kept marks a value taken straight from the draw, where the stage table does not override it. The
// rise ranges are indexed by stage alone and shared by every girl.
TEST_F(StageSetupTest, BubblesTakeTheirDrawnPlacesAndSpeedsUnderTheStageTable) {
  constexpr float Kept = -1;  // the drawn value
  // The range of the upward start speed, by stage.
  const int rise[10][2] = {{1, 2}, {1, 2}, {1, 2}, {4, 8}, {15, 20}, {4, 8}, {4, 8}, {10, 13}, {1, 2}, {15, 20}};
  struct Bubbled {
    int girl, stage, bubble, kind, picture;
    float x, y;
    int half, hit;
    float scale;
  } cases[] = {
      {0, 1, 0, SlowDownBubble, Bubble4Picture, Kept, Kept, 45, 36, 1},
      {0, 1, 15, CatchBubble, Bubble2Picture, Kept, Kept, 45, 36, 1},
      {0, 1, 17, Duck, DuckPicture, Kept, 100, 22, 16, 0.5f},
      {0, 1, 19, PlainBubble, Bubble1Picture, Kept, Kept, 45, 36, 1},
      {0, 1, 39, PlainBubble, Bubble1Picture, Kept, Kept, 45, 36, 1},
      {0, 2, 10, SpeedUpBubble, Bubble5Picture, Kept, Kept, 45, 36, 1},  // another kind's picture
      {0, 2, 14, SpeedUpBubble, Bubble2Picture, Kept, Kept, 45, 36, 1},
      {0, 6, 11, FixedBubble, Bubble9Picture, 50, 300, 45, 36, 1},
      {0, 6, 13, FixedBubble, Bubble9Picture, 250, 300, 45, 36, 1},
      {0, 6, 15, FixedBubble, Bubble9Picture, 450, 300, 45, 36, 1},
      {0, 9, 11, BreederBubble, Bubble11Picture, Kept, 400, 45, 36, 1},
      {1, 7, 13, SplitBubble, Bubble3Picture, Kept, Kept, 45, 36, 1},
      {1, 9, 14, MultiBallBubble, Bubble6Picture, Kept, Kept, 45, 36, 1},
      {1, 9, 15, Duck, DuckPicture, 150, 100, 45, 39, 1},
      {2, 2, 8, FixedBubble, Bubble9Picture, 300, 50, 45, 36, 1},
      {2, 2, 14, FixedBubble, Bubble9Picture, 300, 350, 45, 36, 1},
      {2, 2, 16, Duck, DuckPicture, 70, 100, 11, -6, 0.25f},  // a negative hit size
      {2, 2, 24, Duck, DuckPicture, 470, 100, 11, -6, 0.25f},
      {2, 5, 29, Duck, DuckPicture, 720, 100, 10, 4, 0.22f},  // beyond the right wall
      {2, 6, 35, Duck, DuckPicture, 490, 60, 15, 9, 0.33f},
      {2, 8, 23, Duck, DuckPicture, 250, 100, 15, 9, 0.33f},
      {2, 9, 20, FixedBubble, Bubble9Picture, 250, 300, 45, 36, 1},
      {2, 10, 12, Duck, DuckPicture, 300, 100, 135, 129, 3},
      {2, 10, 20, Duck, DuckPicture, Kept, Kept, 15, 9, 0.33f},
      {2, 10, 31, PlainBubble, Bubble1Picture, Kept, Kept, 45, 36, 1},
  };
  // Consecutive cases of the same girl and stage share one set-up, so the cases must stay grouped.
  const Bubbled* previous = nullptr;
  for (const Bubbled& c : cases) {
    if (!previous || previous->girl != c.girl || previous->stage != c.stage) SetUpStageOf(c.girl, c.stage);
    previous = &c;
    // Worked example, bubble 19 uses draws 76..79. x = 50 + 76 % 501 = 126. y = 650 - (50 + 77 %
    // 51) = 574. vx = (1 + 78 - 50)/10 = 2 by integer division. vy = -(1 + 79 % 2) = -2.
    const int n = 4 * c.bubble;
    const Bubble& b = pools.frontBubbles[c.bubble];
    SCOPED_TRACE(testing::Message() << "girl " << c.girl << " stage " << c.stage << " bubble " << c.bubble);
    EXPECT_EQ(b.active, 1);
    EXPECT_EQ(b.kind, c.kind);
    EXPECT_EQ(b.image, sharedImages.bubbleImages[c.picture]);
    EXPECT_EQ(b.x, c.x == Kept ? Drawn(n, 50, 550) : c.x);
    EXPECT_EQ(b.y, c.y == Kept ? 650 - Drawn(n + 1, 50, 100) : c.y);
    EXPECT_EQ(b.vx, (Drawn(n + 2, 1, 99) - 50) / 10);
    EXPECT_EQ(b.vy, -Drawn(n + 3, rise[c.stage - 1][0], rise[c.stage - 1][1]));
    EXPECT_EQ(b.halfWidth, c.half);
    EXPECT_EQ(b.halfHeight, c.half);
    EXPECT_EQ(b.hitHalfWidth, c.hit);
    EXPECT_EQ(b.hitHalfHeight, c.hit);
    EXPECT_EQ(b.scaleX, c.scale);
    EXPECT_EQ(b.scaleY, c.scale);
    // These values are the same for every front bubble, whatever the table does.
    EXPECT_EQ(b.hitPoints, 100);
    EXPECT_EQ(b.maxHitPoints, 100);
    EXPECT_EQ(b.alpha, 1);
    EXPECT_EQ(b.speed, 0);
    EXPECT_EQ(b.animState, 0);
    EXPECT_EQ(b.timer, 0);
  }
}

// With the low-end source, vx = (1 - 50)/10 truncates to -4, and the y offset of 50 gives y 600.
// With the high-end source, vx = 49/10 = 4, and the offset of 100 gives y 550. Stage 5's rise
// range is 15..20.
TEST_F(StageSetupTest, VelocitiesSpanMinusFourToFourAndStartUpward) {
  // A source that gives each draw's low end, then each high end.
  for (bool high : {false, true}) {
    // This source replaces the recording one, so draws stays empty in this test.
    platform::headless::ScriptRandom([high](int a, int b) { return high ? std::max(a, b) : std::min(a, b); });
    SetUpStageOf(0, 5);
    for (int i = 0; i < 40; ++i) {
      const Bubble& b = pools.frontBubbles[i];
      EXPECT_EQ(b.vx, high ? 4 : -4);
      EXPECT_EQ(b.vy, high ? -20 : -15);
      EXPECT_EQ(b.y, high ? 550 : 600);
    }
  }
}

// Stale values are planted before the set-up; each is then checked as either reset or left alone.
TEST_F(StageSetupTest, BuildsTheBackSwarmPaddleAndDoorsAndResetsTheStage) {
  // Slot 45 lies past the 40 bubbles the set-up fills, so only its activity and kind may change.
  pools.frontBubbles[45].Init({.active = 1, .kind = Duck, .x = -77});
  pools.frontBubbles[45].anchorX = 9;
  pools.pointers[3].active = 2;
  pools.bgFlowers[1].active = 1;
  pools.balls[2].active = 1;
  pools.stars[7].active = 1;
  play.playLayer = BackLayer;
  play.doorOpen = 3.3f;
  play.doorOpenTarget = 4;
  play.scrollX = 17;
  play.scrollY = -200;
  play.stageMotion = MotionSway;
  play.motionTimer = 12;
  play.backQuota = 3;
  play.score = 1234;
  currentMusic = 2;

  SetUpStageOf(1, 2);

  // The free front slots lose only their activity and kind.
  for (int i = 40; i < 50; ++i) {
    EXPECT_EQ(pools.frontBubbles[i].active, 0);
    EXPECT_EQ(pools.frontBubbles[i].kind, 0);
  }
  EXPECT_EQ(pools.frontBubbles[45].x, -77);
  EXPECT_EQ(pools.frontBubbles[45].anchorX, 9);

  // Back bubble i uses draws 160 + 2i and 161 + 2i. Each back bubble gets vx 0 and Bubble9's
  // picture.
  for (int i = 0; i < 50; ++i) {
    const Bubble& b = pools.backBubbles[i];
    EXPECT_EQ(b.active, 1);
    EXPECT_EQ(b.kind, BackBubble);
    EXPECT_EQ(b.x, Drawn(160 + 2 * i, 50, 550)) << i;
    EXPECT_EQ(b.y, Drawn(161 + 2 * i, 50, 600)) << i;
    EXPECT_EQ(b.vx, 0);
    EXPECT_EQ(b.halfWidth, 45);
    EXPECT_EQ(b.hitHalfWidth, 36);
    EXPECT_EQ(b.hitPoints, 100);
    EXPECT_EQ(b.image, sharedImages.bubbleImages[Bubble9Picture]);
  }

  const Paddle& p = pools.paddle;
  EXPECT_EQ(p.active, 1);
  EXPECT_EQ(p.x, 200);
  EXPECT_EQ(p.y, 10);
  EXPECT_EQ(p.halfWidth, 40);
  EXPECT_EQ(p.halfHeight, 10);
  EXPECT_EQ(p.hitHalfWidth, 80);
  EXPECT_EQ(p.hitHalfHeight, 20);
  EXPECT_EQ(p.hitPoints, 10);
  EXPECT_EQ(p.image, sharedImages.paddleImage);

  // The top doors differ from the bottom ones in their hit height and their negative scaleY.
  struct Door {
    int kind;
    float x, y;
    int hitHalfHeight;
    float scaleY;
  } doors[] = {
      {BottomDoor, 150, 640, 2, 1}, {BottomDoor, 450, 640, 2, 1}, {TopDoor, -50, 0, 5, -1}, {TopDoor, 650, 0, 5, -1}};
  for (int i = 0; i < 4; ++i) {
    const ExitDoor& d = pools.exitDoors[i];
    EXPECT_EQ(d.active, 1) << i;
    EXPECT_EQ(d.kind, doors[i].kind) << i;
    EXPECT_EQ(d.x, doors[i].x) << i;
    EXPECT_EQ(d.y, doors[i].y) << i;
    EXPECT_EQ(d.halfWidth, 150) << i;
    EXPECT_EQ(d.halfHeight, 15) << i;
    EXPECT_EQ(d.hitHalfWidth, 145) << i;
    EXPECT_EQ(d.hitHalfHeight, doors[i].hitHalfHeight) << i;
    EXPECT_EQ(d.scaleX, 1) << i;
    EXPECT_EQ(d.scaleY, doors[i].scaleY) << i;
    EXPECT_EQ(d.image, sharedImages.exitDoorImage) << i;
  }

  // Pointers and flowers are cleared. Balls, stars and the score carry over into the new stage.
  EXPECT_EQ(pools.pointers[3].active, 0);
  EXPECT_EQ(pools.bgFlowers[1].active, 0);
  EXPECT_EQ(pools.balls[2].active, 1);  // left to the serve
  EXPECT_EQ(pools.stars[7].active, 1);  // sparkles fly on
  EXPECT_EQ(play.playLayer, FrontLayer);
  EXPECT_EQ(play.doorOpen, 0);
  EXPECT_EQ(play.doorOpenTarget, 0);
  EXPECT_EQ(play.scrollX, 0);
  EXPECT_EQ(play.scrollY, 0);
  EXPECT_EQ(play.stageMotion, MotionNone);
  // The timer gets the start count of 180, and the motion falls back to none.
  EXPECT_EQ(play.motionTimer, 180);
  EXPECT_EQ(play.frontQuota, 40);
  EXPECT_EQ(play.backQuota, 50);
  EXPECT_EQ(play.hitPower, 50);
  EXPECT_EQ(play.score, 1234);
  EXPECT_EQ(currentMusic, 1);
  // The set-up ends by passing control to the serve, starting its frame count from 0.
  EXPECT_EQ(shell.gameState, Serve);
  EXPECT_EQ(shell.stateFrame, 0);
}

TEST_F(StageSetupTest, LoadsTheGirlStartsHerSequenceAndTheStageMusic) {
  for (const StageCase& c : kStages) {
    SCOPED_TRACE(testing::Message() << "girl " << c.girl << " stage " << c.stage);
    SetUpStageOf(c.girl, c.stage);
    EXPECT_EQ(girlRig.outfitVariant, c.outfitVariant);
    ASSERT_TRUE(girlPartImages[2]);
    EXPECT_EQ(girlPartImages[2]->name, "incbin::images/girl" + std::to_string(c.girl + 1) + "/FHairLeft.png");
    EXPECT_EQ(girlRig.partImages[2], girlPartImages[2]);

    // A fresh rig started with the same sequence number gives the expected poses and durations.
    GirlRig expected;
    expected.StartSequence(c.sequence);
    EXPECT_EQ(girlRig.sequencePoses, expected.sequencePoses);
    EXPECT_EQ(girlRig.sequenceDurations, expected.sequenceDurations);
    EXPECT_EQ(girlRig.sequenceIndex, -1);

    std::vector<std::string> loaded, started;
    for (const auto& call : platform::headless::SoundCalls()) {
      if (call.kind == platform::headless::SoundCallKind::Load) loaded.push_back(call.clip);
      if (call.kind == platform::headless::SoundCallKind::Start) started.push_back(call.clip);
    }
    // Both lists are compared in order: the stage music is loaded before the speeding clip, and
    // only the music is started.
    EXPECT_EQ(loaded, (std::vector<std::string>{c.music, "incbin::sounds/speeding.wav"}));
    EXPECT_EQ(started, std::vector<std::string>{c.music});
    EXPECT_EQ(currentMusic, 1);
  }
}

}  // namespace
