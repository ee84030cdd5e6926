#pragma once
#include <string>
#include <vector>

#include "platform/image.h"
#include "rig/girl_rig.h"
#include "test_support.h"

// A rig test on the headless backend with 37 distinct small synthetic part pictures in the rig's slots.
class RigTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // Five 4 x 4 cells: enough for the eyes, the largest strip.
    std::vector<uint8_t> pixels(20 * 4 * 4, 255);
    static const std::string name = RegisterTestPng("rig_part.png", 20, 4, pixels, true);
    for (auto& image : girlRig.partImages)
      image = platform::LoadImageCells(name, 4, 4, 0, 5, platform::DefaultImageFlags);
  }
};
