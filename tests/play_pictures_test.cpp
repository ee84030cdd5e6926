// Play frames drawn through the SDL backend by the real main loop: the first frame of stages 1
// and 5 of each girl, and a stage in play in the front and in the back layer. With
// QUOBLY_PLAY_PICTURES=<folder> each picture is also written there for a look by eye.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "game_script.h"
#include "platform/lifecycle.h"
#include "platform/sdl_backend.h"
#include "playfield/play_values.h"
#include "playfield/pools.h"
#include "sdl_test_support.h"
#include "shared_state/shell_values.h"
#include "test_support.h"

namespace {

class PlayPictureTest : public SdlTest {
 protected:
  void SetUp() override {
    setenv("SDL_RENDER_DRIVER", "software", 1);
    SdlTest::SetUp();
    ResetWorld();
  }

  // A fresh game, chosen on the title screen, up to its first Play frame drawn.
  void PlayFrom(int girl, int stage) {
    platform::StopPlatform();
    SdlTest::SetUp();
    ResetWorld();
    StartScriptedGame();
    EnterPlay(girl, stage);
    RunPasses(Hold(300, 300, 1));
    ASSERT_EQ(shell.gameState, Play);
  }

  // Share of the screen left pure black: nothing drawn there.
  static double BlackShare(const std::vector<uint8_t>& rgba) {
    size_t black = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) black += rgba[i] == 0 && rgba[i + 1] == 0 && rgba[i + 2] == 0;
    return static_cast<double>(black) / static_cast<double>(rgba.size() / 4);
  }

  static std::vector<uint8_t> Shot(const std::string& name) {
    std::vector<uint8_t> rgba = platform::sdl::ReadFramePixels();
    const char* folder = std::getenv("QUOBLY_PLAY_PICTURES");
    if (folder && *folder && !rgba.empty()) {
      std::vector<uint8_t> png = EncodePng(ScreenWidth, ScreenHeight, rgba, true);
      std::ofstream(std::string(folder) + "/" + name, std::ios::binary)
          .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    return rgba;
  }
};

TEST_F(PlayPictureTest, TheFirstFrameOfAStageCoversTheWholeScreen) {
  for (int girl = 0; girl < 3; ++girl)
    for (int stage : {1, 5}) {
      PlayFrom(girl, stage);
      std::vector<uint8_t> rgba = Shot("girl" + std::to_string(girl) + "_stage" + std::to_string(stage) + ".png");
      ASSERT_EQ(rgba.size(), static_cast<size_t>(ScreenWidth) * ScreenHeight * 4);
      EXPECT_LT(BlackShare(rgba), 0.01) << "girl " << girl << " stage " << stage;
    }
}

TEST_F(PlayPictureTest, TheFrontAndTheBackLayerLookClearlyDifferent) {
  PlayFrom(1, 3);
  RunPasses(Click(300, 300));
  RunPasses(60, [](int) { return At(RisingBallX(), 300); });
  std::vector<uint8_t> front = Shot("in_play_front.png");
  EXPECT_LT(BlackShare(front), 0.01);

  // Doors opened by pops, and the ball dropping through them.
  play.doorOpen = play.doorOpenTarget = 6;
  Ball& ball = pools.balls[0];
  ball.kind = BallMoving;
  ball.x = 300;
  ball.y = 636;
  ball.angle = 90;
  ASSERT_GT(RunPassesUntil(
                At(300, 300), [] { return play.playLayer == BackLayer; }, 200),
            0);
  RunPasses(Hold(300, 300, 12));
  std::vector<uint8_t> back = Shot("in_play_back.png");
  EXPECT_LT(BlackShare(back), 0.01);
  size_t differing = 0;
  for (int y = 20; y < 670; ++y)
    for (int x = 20; x < 620; ++x) {
      size_t i = (static_cast<size_t>(y) * ScreenWidth + x) * 4;
      differing += std::abs(front[i] - back[i]) + std::abs(front[i + 1] - back[i + 1]) > 40;
    }
  EXPECT_GT(differing, 600u * 650u / 10);
}

}  // namespace
