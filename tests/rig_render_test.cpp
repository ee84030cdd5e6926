// Each girl drawn by the rig through the SDL backend: the parts of the figure must hang together.
// With QUOBLY_RIG_PICTURES=1 the pictures are also written to docs/rig/ for a look by eye.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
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
#include "shell/embedded_assets.h"
#include "shell/shell_values.h"
#include "test_support.h"

namespace {

constexpr int Width = 1024, Height = 768;
constexpr uint8_t Back[3] = {40, 44, 70};

class RigRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    platform::StartPlatform(platform::Backend::Sdl);
    ASSERT_EQ(platform::OpenDisplay(Width, Height, 32, 60, 0), 1);
    platform::SetAutoCenterPivot(1);
    RegisterEmbeddedAssets();
    ResetWorld();
  }
  void TearDown() override {
    FreeGirlImages();
    girlRig = GirlRig{};
    platform::StopPlatform();
  }

  static void ClearScreen() {
    platform::ResetDrawState();
    platform::SetBlendMode(platform::SolidBlend);
    platform::SetDrawColor(Back[0], Back[1], Back[2]);
    platform::FillRectangle(0, 0, Width, Height);
    platform::SetDrawColor(255, 255, 255);
  }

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

  static void WritePicture(const std::string& name, const std::vector<uint8_t>& rgba) {
    const char* wanted = std::getenv("QUOBLY_RIG_PICTURES");
    if (!wanted || std::string(wanted) != "1") return;
    std::vector<uint8_t> png = EncodePng(Width, Height, rgba, true);
    std::ofstream(std::string(QUOBLY_SOURCE_DIR) + "/docs/rig/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
};

bool IsFigure(const std::vector<uint8_t>& rgba, int x, int y) {
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * Width + x) * 4];
  return std::abs(p[0] - Back[0]) + std::abs(p[1] - Back[1]) + std::abs(p[2] - Back[2]) > 24;
}

// Share of the figure's pixels that are connected to the pixel at (x, y).
double ConnectedShare(const std::vector<uint8_t>& rgba, int x, int y) {
  std::vector<uint8_t> seen(static_cast<size_t>(Width) * Height, 0);
  std::vector<int> stack;
  if (IsFigure(rgba, x, y)) stack.push_back(y * Width + x), seen[y * Width + x] = 1;
  size_t reached = 0;
  while (!stack.empty()) {
    int at = stack.back();
    stack.pop_back();
    ++reached;
    int px = at % Width, py = at / Width;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        int nx = px + dx, ny = py + dy;
        if (nx < 0 || ny < 0 || nx >= Width || ny >= Height) continue;
        int n = ny * Width + nx;
        if (!seen[n] && IsFigure(rgba, nx, ny)) seen[n] = 1, stack.push_back(n);
      }
  }
  size_t total = 0;
  for (int py = 0; py < Height; ++py)
    for (int px = 0; px < Width; ++px) total += IsFigure(rgba, px, py);
  return total ? static_cast<double>(reached) / total : 0;
}

}  // namespace

TEST_F(RigRenderTest, EachGirlAtRestIsOneFigureAtBothCostumeLevels) {
  if (!platform::FindEmbeddedFile("images/girl1/HeadLeft.png")) GTEST_SKIP() << "no girl pictures embedded";
  for (int stage : {1, 2}) {
    ClearScreen();
    // The whole figures side by side, smaller than in play so that the feet show.
    for (int girl = 0; girl < 3; ++girl) DrawGirl(girl, stage, 170.0f + 340 * girl, -150, 0.7f);
    std::vector<uint8_t> rgba = platform::sdl::ReadFramePixels();
    ASSERT_EQ(rgba.size(), static_cast<size_t>(Width) * Height * 4);
    WritePicture("girls_level" + std::to_string(stage == 1 ? 1 : 3) + ".png", rgba);
    for (int girl = 0; girl < 3; ++girl) {
      // Fill each figure from its hips, with the other two painted over by the background.
      std::vector<uint8_t> one = rgba;
      for (int py = 0; py < Height; ++py)
        for (int px = 0; px < Width; ++px)
          if (px / 340 != girl) {
            uint8_t* p = &one[(static_cast<size_t>(py) * Width + px) * 4];
            p[0] = Back[0], p[1] = Back[1], p[2] = Back[2];
          }
      int hipsX = static_cast<int>(170.0f + 340 * girl + 20), hipsY = 500 - 150 + 20;
      EXPECT_GT(ConnectedShare(one, hipsX, hipsY), 0.995) << "girl " << girl << " stage " << stage;
    }
  }
}

TEST_F(RigRenderTest, EachGirlAsPlacedBehindThePlayfield) {
  if (!platform::FindEmbeddedFile("images/girl1/HeadLeft.png")) GTEST_SKIP() << "no girl pictures embedded";
  for (int girl = 0; girl < 3; ++girl)
    for (int stage : {1, 2}) {
      ClearScreen();
      DrawGirl(girl, stage, 300, 0, 1.5f);
      std::vector<uint8_t> rgba = platform::sdl::ReadFramePixels();
      WritePicture("girl" + std::to_string(girl) + "_level" + std::to_string(stage == 1 ? 1 : 3) + ".png", rgba);
      EXPECT_GT(ConnectedShare(rgba, 320, 520), 0.995) << "girl " << girl << " stage " << stage;
    }
}
