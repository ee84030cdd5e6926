#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/lifecycle.h"
#include "scoped_work_dir.h"

// Puts every game value back to its start so no test leaks into the next.
void ResetWorld();

// A fresh run as far as the save file goes: fresh tables and settings, and a
// new SaveFile that loads the file and reads every block, as start-up does.
void StartSaveFileRun(const std::string& fileName = ".000bin");

class Ball;
// Ball `index` of the pool as a serve leaves it, then set moving (kind) at (x, y) with the angle and speed.
Ball& PlaceBall(int index, float x, float y, float angle, float speed, int kind);

// A test on the headless backend with a fresh world.
class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  ScopedWorkDir workDir;
};

// PNG bytes of a small picture: RGBA (4 bytes a pixel) or RGB (3 bytes).
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& pixels, bool withAlpha);
// Registers a picture as the embedded "test/<name>" and returns its opening name.
std::string RegisterTestPng(const std::string& name, int width, int height, const std::vector<uint8_t>& pixels,
                            bool withAlpha);
