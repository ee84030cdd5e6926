// Decoding pictures: broken files are refused whole, wherever they break.
#include <gtest/gtest.h>

#include "platform/image.h"
#include "test_support.h"

TEST(PngDecodeTest, ABrokenFileDecodesToNothing) {
  std::vector<uint8_t> rgba(16 * 16 * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7);
  const std::vector<uint8_t> good = EncodePng(16, 16, rgba, true);
  int width = 0, height = 0;
  bool keyed = false;
  std::vector<uint8_t> out;
  ASSERT_TRUE(platform::DecodePng(good.data(), good.size(), 0, width, height, out, keyed));
  EXPECT_EQ(out, rgba);

  // Cut in the header, after it, inside the pixel data and before the end;
  // the later cuts fail after the rows are set up, where the error jumps back.
  for (size_t length : {size_t{8}, size_t{20}, size_t{40}, good.size() / 2, good.size() - 12}) {
    SCOPED_TRACE(length);
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_FALSE(platform::DecodePng(cut.data(), cut.size(), 0, width, height, out, keyed));
  }
  std::vector<uint8_t> scrambled = good;
  for (size_t i = 45; i < scrambled.size() - 20; ++i) scrambled[i] ^= 0x5A;
  EXPECT_FALSE(platform::DecodePng(scrambled.data(), scrambled.size(), 0, width, height, out, keyed));
}
