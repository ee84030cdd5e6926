/*
 * Sets up and tears down the SDL backend for tests that draw through it, and provides checks on
 * the RGBA frames those tests read back. RigPictureTest layers the software renderer, embedded
 * assets and a fresh world over SdlTest, and undoes its own part before the platform stops.
 * IsFigure separates figure pixels from the backdrop; ConnectedShare and FigureStrip both build on
 * it, one measuring how much of the figure is one piece, the other cropping frames to the figure
 * and laying them side by side for WriteRigPicture.
 */
#include "sdl_test_support.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "platform/display.h"
#include "platform/drawing.h"
#include "platform/image.h"
#include "platform/lifecycle.h"
#include "rig/girl_images.h"
#include "rig/girl_rig.h"
#include "shell/embedded_assets.h"
#include "test_support.h"

void SdlTest::SetUp() {
  platform::StartPlatform(platform::Backend::Sdl);
  ASSERT_EQ(platform::OpenDisplay(ScreenWidth, ScreenHeight, 32, 60, 0), 1);
}

void SdlTest::TearDown() { platform::StopPlatform(); }

void RigPictureTest::SetUp() {
  // The connectedness figures were measured on the frame drawn in memory only.
  setenv("SDL_RENDER_DRIVER", "software", 1);
  SdlTest::SetUp();
  platform::SetAutoCenterPivot(1);
  RegisterEmbeddedAssets();
  ResetWorld();
}

void RigPictureTest::TearDown() {
  // The girl's pictures and rig are released while the platform is still running, before
  // SdlTest::TearDown stops it.
  FreeGirlImages();
  girlRig = GirlRig{};
  SdlTest::TearDown();
}

void RigPictureTest::ClearToBackdrop() {
  platform::ResetDrawState();
  platform::SetBlendMode(platform::SolidBlend);
  platform::SetDrawColor(Backdrop[0], Backdrop[1], Backdrop[2]);
  platform::FillRectangle(0, 0, ScreenWidth, ScreenHeight);
  platform::SetDrawColor(255, 255, 255);
}

bool IsFigure(const std::vector<uint8_t>& rgba, int width, int x, int y) {
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  // The summed channel difference must exceed 24: a pixel of 50, 50, 80 differs by 10 + 6 + 10 =
  // 26 and counts.
  return std::abs(p[0] - Backdrop[0]) + std::abs(p[1] - Backdrop[1]) + std::abs(p[2] - Backdrop[2]) > 24;
}

// An eight-neighbour flood fill from (x, y); a start pixel that is not figure reaches nothing,
// giving 0.
double ConnectedShare(const std::vector<uint8_t>& rgba, int width, int height, int x, int y) {
  std::vector<uint8_t> seen(static_cast<size_t>(width) * height, 0);
  std::vector<int> stack;
  if (IsFigure(rgba, width, x, y)) {
    stack.push_back(y * width + x);
    seen[y * width + x] = 1;
  }
  size_t reached = 0;
  while (!stack.empty()) {
    int at = stack.back();
    stack.pop_back();
    ++reached;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        int nx = at % width + dx, ny = at / width + dy;
        if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
        int n = ny * width + nx;
        if (!seen[n] && IsFigure(rgba, width, nx, ny)) {
          seen[n] = 1;
          stack.push_back(n);
        }
      }
  }
  size_t total = 0;
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px) total += IsFigure(rgba, width, px, py);
  // A frame with no figure pixels gives 0 rather than dividing by zero.
  return total ? static_cast<double>(reached) / total : 0;
}

void WriteRigPicture(const std::string& name, int width, int height, const std::vector<uint8_t>& rgba) {
  const char* wanted = std::getenv("QUOBLY_RIG_PICTURES");
  // Only the exact value "1" writes the file.
  if (!wanted || std::string(wanted) != "1") return;
  std::vector<uint8_t> png = EncodePng(width, height, rgba, true);
  std::ofstream(std::string(QUOBLY_SOURCE_DIR) + "/docs/rig/" + name, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

void FigureStrip::Add(const std::vector<uint8_t>& rgba) {
  int left = ScreenWidth, right = 0;
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x)
      if (IsFigure(rgba, ScreenWidth, x, y)) left = std::min(left, x), right = std::max(right, x);
  // With no figure the bounds stay at left 1024 and right 0, so left becomes 1008, right 1023 and
  // the cell 16 columns wide.
  left = std::max(0, left - margin);
  right = std::min(ScreenWidth - 1, std::max(left, right) + margin);
  int width = right - left + 1;
  std::vector<uint8_t> cell(static_cast<size_t>(width) * ScreenHeight * 4);
  for (int y = 0; y < ScreenHeight; ++y)
    std::copy_n(&rgba[(static_cast<size_t>(y) * ScreenWidth + left) * 4], width * 4,
                &cell[static_cast<size_t>(y) * width * 4]);
  cells.push_back(std::move(cell));
  widths.push_back(width);
}

int FigureStrip::Width() const {
  int total = 0;
  for (int width : widths) total += width;
  return total;
}

std::vector<uint8_t> FigureStrip::Joined() const {
  const int total = Width();
  std::vector<uint8_t> rgba(static_cast<size_t>(total) * ScreenHeight * 4);
  int at = 0;
  // Each cell's rows go in at column offset `at`, the summed widths of the cells before it.
  for (size_t i = 0; i < cells.size(); ++i) {
    for (int y = 0; y < ScreenHeight; ++y)
      std::copy_n(&cells[i][static_cast<size_t>(y) * widths[i] * 4], widths[i] * 4,
                  &rgba[(static_cast<size_t>(y) * total + at) * 4]);
    at += widths[i];
  }
  return rgba;
}
