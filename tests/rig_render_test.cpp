// Each girl drawn by the rig through the SDL backend: the parts of the figure must hang together.
// With QUOBLY_RIG_PICTURES=1 the pictures are also written to docs/rig/ for a look by eye.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/drawing.h"
#include "platform/embedded_files.h"
#include "platform/image.h"
#include "platform/lifecycle.h"
#include "platform/sdl_backend.h"
#include "rig/girl_images.h"
#include "rig/girl_rig.h"
#include "sdl_test_support.h"
#include "shared_state/shell_values.h"
#include "shell/embedded_assets.h"
#include "test_support.h"

namespace {

class RigRenderTest : public RigPictureTest {
 protected:
  // Loads the girl's set for the stage and draws her at the given placement.
  static void DrawGirl(int girl, int stage, float x, float y, float scale) {
    shell.selectedGirl = girl;
    LoadGirlImages(girl, stage);
    girlRig.x = x;
    girlRig.y = girlRig.baseY = y;
    girlRig.scale = scale;
    girlRig.ComputeJoints(girl);
    girlRig.Draw();
  }
};

}  // namespace

TEST_F(RigRenderTest, EachGirlAtRestIsOneFigureAtBothCostumeLevels) {
  ASSERT_TRUE(platform::FindEmbeddedFile("images/girl1/HeadLeft.png")) << "the girl pictures are not embedded";
  for (int stage : {1, 2}) {
    ClearToBackdrop();
    // The whole figures side by side, smaller than in play so that the feet show.
    for (int girl = 0; girl < 3; ++girl) DrawGirl(girl, stage, 170.0f + 340 * girl, -150, 0.7f);
    std::vector<uint8_t> rgba = platform::sdl::ReadFramePixels();
    ASSERT_EQ(rgba.size(), static_cast<size_t>(ScreenWidth) * ScreenHeight * 4);
    WriteRigPicture("girls_level" + std::to_string(stage == 1 ? 1 : 3) + ".png", ScreenWidth, ScreenHeight, rgba);
    for (int girl = 0; girl < 3; ++girl) {
      // Fill each figure from its hips, with the other two painted over by the background.
      std::vector<uint8_t> one = rgba;
      for (int py = 0; py < ScreenHeight; ++py)
        for (int px = 0; px < ScreenWidth; ++px)
          if (px / 340 != girl) {
            uint8_t* p = &one[(static_cast<size_t>(py) * ScreenWidth + px) * 4];
            p[0] = Backdrop[0], p[1] = Backdrop[1], p[2] = Backdrop[2];
          }
      int hipsX = static_cast<int>(170.0f + 340 * girl + 20), hipsY = 500 - 150 + 20;
      EXPECT_GT(ConnectedShare(one, ScreenWidth, ScreenHeight, hipsX, hipsY), 0.995)
          << "girl " << girl << " stage " << stage;
    }
  }
}

TEST_F(RigRenderTest, EachGirlAsPlacedBehindThePlayfield) {
  ASSERT_TRUE(platform::FindEmbeddedFile("images/girl1/HeadLeft.png")) << "the girl pictures are not embedded";
  for (int girl = 0; girl < 3; ++girl)
    for (int stage : {1, 2}) {
      ClearToBackdrop();
      DrawGirl(girl, stage, 300, 0, 1.5f);
      std::vector<uint8_t> rgba = platform::sdl::ReadFramePixels();
      WriteRigPicture("girl" + std::to_string(girl) + "_level" + std::to_string(stage == 1 ? 1 : 3) + ".png",
                      ScreenWidth, ScreenHeight, rgba);
      EXPECT_GT(ConnectedShare(rgba, ScreenWidth, ScreenHeight, 320, 520), 0.995)
          << "girl " << girl << " stage " << stage;
    }
}
