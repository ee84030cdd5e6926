// The start-up loading of the shared pictures, the pools and the first values.
#include <gtest/gtest.h>

#include "platform/headless.h"
#include "playfield/play_values.h"
#include "playfield/pools.h"
#include "save/ranking_tables.h"
#include "shared_state/shared_images.h"
#include "shared_state/shell_values.h"
#include "shell/main_loop.h"
#include "shell/state_handlers.h"
#include "test_support.h"

namespace {

struct Expected {
  const char* what;
  const platform::Image* image;
  int frames, frameWidth, frameHeight;
  // A non-corner entry expects the pivot at half the frame width and half the frame height.
  bool corner;  // pivot at (0, 0) instead of the centre
};

class LoadAssetsTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // Every test in this fixture starts up the game before calling LoadAssets itself.
    StartUpGame();
  }
};

}  // namespace

TEST_F(LoadAssetsTest, LoadsEverySharedPictureWithItsFramesAndPivot) {
  LoadAssets();
  const SharedImages& s = sharedImages;
  // clang-format off
  const Expected table[] = {
      {"ball",       &s.ballImage,       10,  40,  40, false},
      {"paddle",     &s.paddleImage,      2,  80,  20, false},
      {"exit door",  &s.exitDoorImage,    1, 300,  30, false},
      {"enter door", &s.enterDoorImage,   2, 600,  30, true},
      {"score font", &s.scoreFontImage,  11,  30,  50, true},
      {"points",     &s.pointsFontImage, 10,  30,  40, true},
      {"letters",    &s.alphaFontImage,  26,  30,  60, true},
      {"items",      &s.itemsImage,       4, 240,  30, false},
      {"deco top",   &s.decoImages[0],    1, 600,  20, true},
      {"deco bottom",&s.decoImages[1],    1, 600,  98, true},
      {"deco left",  &s.decoImages[2],    1,  20, 768, true},
      {"deco right", &s.decoImages[3],    1, 405, 768, true},
      {"stage bg",   &s.stageBgImage,     3,  64,  64, true},
      {"flowers",    &s.stageBg2Image,    3, 100, 100, false},
      {"stars",      &s.starsImage,       4,  16,  16, false},
      {"bubble 1",   &s.bubbleImages[0],  1,  90,  90, false},
      {"duck",       &s.bubbleImages[6],  1,  90,  90, false},
      {"bubble 9",   &s.bubbleImages[8],  1,  90,  90, false},
      {"bubble 11",  &s.bubbleImages[9],  2,  90,  90, false},
      {"bubble 12",  &s.bubbleImages[10], 2,  90,  90, false},
  };
  // clang-format on
  for (const Expected& e : table) {
    const platform::Image& image = *e.image;
    ASSERT_TRUE(image) << e.what;
    EXPECT_EQ(image->frameCount, e.frames) << e.what;
    EXPECT_EQ(image->frameWidth, e.frameWidth) << e.what;
    EXPECT_EQ(image->frameHeight, e.frameHeight) << e.what;
    EXPECT_EQ(image->pivotX, e.corner ? 0.0f : e.frameWidth * 0.5f) << e.what;
    EXPECT_EQ(image->pivotY, e.corner ? 0.0f : e.frameHeight * 0.5f) << e.what;
  }
  // Checks every bubble slot, including those not listed in the table.
  for (const platform::Image& bubble : s.bubbleImages) EXPECT_TRUE(bubble);
  EXPECT_EQ(s.decoImages[3]->name, "incbin::images/decoright.png");
  EXPECT_EQ(s.decoImages[1]->name, "incbin::images/decobottom.png");
}

TEST_F(LoadAssetsTest, LeavesEveryPoolElementFreeAndSetsTheFirstValues) {
  // The pools and values are set to non-start values first, so the checks below show that
  // LoadAssets resets them.
  pools.frontBubbles[3].active = 1;
  pools.balls[9].active = 1;
  pools.stars[79].active = 2;
  shell.stage = 7;
  play.score = 55;
  play.paused = 1;
  rankings.netScores[0][0] = 4321;
  rankings.netNames[0][0] = "no records";
  rankings.netScores[1][0] = 9999;
  rankings.netNames[1][0] = "other";
  shell.selectedGirl = 1;
  LoadAssets();
  // A free element has active 0 and no image.
  auto allFree = [](const auto& pool) {
    for (const auto& o : pool)
      if (o.active != 0 || o.image) return false;
    return true;
  };
  EXPECT_TRUE(allFree(pools.frontBubbles));
  EXPECT_TRUE(allFree(pools.backBubbles));
  EXPECT_TRUE(allFree(pools.balls));
  EXPECT_TRUE(allFree(pools.exitDoors));
  EXPECT_TRUE(allFree(pools.pointers));
  EXPECT_TRUE(allFree(pools.stars));
  EXPECT_TRUE(allFree(pools.bgFlowers));
  EXPECT_EQ(pools.paddle.active, 0);
  EXPECT_EQ(shell.stage, 1);
  EXPECT_EQ(play.score, 0);
  EXPECT_EQ(play.bonus, 0);
  EXPECT_EQ(play.paused, 0);
  // The high score and name come from the first network table, entry [0][0]. Table [1] is ignored.
  EXPECT_EQ(shell.hiScore, 4321);
  EXPECT_EQ(shell.hiName, "no records");
  EXPECT_EQ(shell.gameState, Title);
  EXPECT_EQ(shell.stateFrame, 0);
}

TEST_F(LoadAssetsTest, TheStartupPassPresentsNothing) {
  int presents = platform::headless::PresentCount();
  // From Startup one pass moves to Title without presenting a frame.
  RunPass();
  EXPECT_EQ(shell.gameState, Title);
  EXPECT_EQ(platform::headless::PresentCount(), presents);
}
