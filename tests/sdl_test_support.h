#pragma once
// Tests that draw through the real SDL backend, and the checks on its pictures.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "scoped_work_dir.h"

constexpr int ScreenWidth = 1024, ScreenHeight = 768;

// The SDL backend on the dummy video driver with its display open, in a
// working directory of its own. The frame is drawn in memory unless the
// environment names an SDL renderer.
class SdlTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  ScopedWorkDir workDir;
};

// The girl drawn into the frame in memory over a plain backdrop, with
// the embedded pictures and a fresh world; her pictures are freed afterwards.
class RigPictureTest : public SdlTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  static void ClearToBackdrop();
};

constexpr uint8_t Backdrop[3] = {40, 44, 70};

// A pixel that differs clearly from the backdrop.
bool IsFigure(const std::vector<uint8_t>& rgba, int width, int x, int y);
// Share of the figure's pixels that hang together with the pixel at (x, y), diagonals included.
double ConnectedShare(const std::vector<uint8_t>& rgba, int width, int height, int x, int y);
// Writes docs/rig/<name> for a look by eye, only when QUOBLY_RIG_PICTURES=1.
void WriteRigPicture(const std::string& name, int width, int height, const std::vector<uint8_t>& rgba);

// Whole-figure cells side by side: each frame added is cut to the figure's columns and a margin.
struct FigureStrip {
  int margin = 16;
  std::vector<std::vector<uint8_t>> cells;
  std::vector<int> widths;

  void Add(const std::vector<uint8_t>& rgba);
  int Width() const;
  // The cells joined, Width() x ScreenHeight.
  std::vector<uint8_t> Joined() const;
};
