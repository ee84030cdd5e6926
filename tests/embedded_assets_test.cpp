// Every embedded file the game opens, checked for the form it is opened with.
#include "shell/embedded_assets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/byte_stream.h"
#include "platform/embedded_files.h"
#include "platform/image.h"
#include "test_support.h"

namespace {

// Values of the colour-type byte at offset 25 of a PNG header, which ExpectPng compares: 2 is
// truecolour without alpha and 6 is truecolour with alpha.
constexpr int Rgb = 2, Rgba = 6;  // PNG colour types

// The header values a picture must carry, plus the cell size it is cut into; the test requires
// whole cells, so StageBG.png at 192 by 64 with 64 by 64 cells holds three cells in one row.
struct PictureForm {
  const char* path;
  int width, height, colorType, cellWidth, cellHeight;
};

// clang-format off
const PictureForm Pictures[] = {
    {"images/title.png",        338, 233, Rgba, 338, 233},
    {"images/StageBG.png",      192,  64, Rgb,   64,  64},
    {"images/StageBG2.png",     300, 100, Rgba, 100, 100},
    {"images/stars.png",         64,  16, Rgba,  16,  16},
    {"images/decotop.png",      600,  20, Rgb,  600,  20},
    {"images/decobottom.png",   600,  98, Rgb,  600,  98},
    {"images/decoleft.png",      20, 768, Rgb,   20, 768},
    {"images/decoright.png",    405, 768, Rgb,  405, 768},
    {"images/bubble1.png",       90,  90, Rgba,  90,  90},
    {"images/bubble2.png",       90,  90, Rgba,  90,  90},
    {"images/bubble3.png",       90,  90, Rgba,  90,  90},
    {"images/bubble4.png",       90,  90, Rgba,  90,  90},
    {"images/bubble5.png",       90,  90, Rgba,  90,  90},
    {"images/bubble6.png",       90,  90, Rgba,  90,  90},
    {"images/bubble8.png",       90,  90, Rgba,  90,  90},
    {"images/bubble9.png",       90,  90, Rgba,  90,  90},
    {"images/duck.png",          90,  90, Rgba,  90,  90},
    {"images/bubble11.png",     180,  90, Rgba,  90,  90},
    {"images/bubble12.png",     180,  90, Rgba,  90,  90},
    {"images/ball1.png",         80, 200, Rgba,  40,  40},
    {"images/paddle.png",        80,  40, Rgb,   80,  20},
    {"images/exitdoor.png",     300,  30, Rgba, 300,  30},
    {"images/enterdoor.png",    600,  60, Rgba, 600,  30},
    {"images/scorefont.png",    330,  50, Rgba,  30,  50},
    {"images/alphafont.png",    780,  60, Rgba,  30,  60},
    {"images/pointsfont.png",   300,  40, Rgba,  30,  40},
    {"images/items.png",        240, 120, Rgba, 240,  30},
    {"images/selector.png",     240, 420, Rgba, 120, 140},
    {"images/selector2.png",    160, 240, Rgba, 160,  40},
    {"images/selectorfuki.png", 160, 180, Rgba, 160,  60},
};

// The channel count and sample rate a sound's fmt chunk must hold; the sample size is not listed
// because every sound must be 16-bit.
struct SoundForm {
  const char* path;
  int channels, rate;
};

const SoundForm Sounds[] = {
    {"sounds/bubblehit.wav",   2, 44100},
    {"sounds/bound1.wav",      1, 22050},
    {"sounds/bound2.wav",      1, 22050},
    {"sounds/bubblepan1.wav",  1, 22050},
    {"sounds/cwack.wav",       2, 22050},
    {"sounds/SE-Extend.wav",   2, 22050},
    {"sounds/title.wav",       2, 44100},
    {"sounds/bgm1.wav",        2, 44100},
    {"sounds/speed-BGM3.wav",  2, 22050},
    {"sounds/tech-bgm2.wav",   2, 22050},
    {"sounds/boss-BGM4.wav",   2, 22050},
    {"sounds/speeding.wav",    2, 22050},
};

// Every entry must start with "images/girl" followed by the girl's digit, since the girl test
// reads that digit at index 11.
const char* const GirlPictures[] = {
#include "girl_picture_names.inc"
};

// The ten that nothing opens, which may be left out.
const char* const UnopenedGirlPictures[] = {
    "images/girl1/MuneLeft10.png",    "images/girl1/MuneRight10.png",  "images/girl1/LowbodyLeft10.png",
    "images/girl1/LowbodyRight10.png", "images/girl2/MuneLeft20.png",  "images/girl2/MuneRight20.png",
    "images/girl3/MuneLeft31.png",    "images/girl3/MuneRight31.png",  "images/girl3/LowbodyLeft31.png",
    "images/girl3/LowbodyRight31.png",
};

// The expected pixel size of a girl picture, looked up by the part name PartOf returns; the left
// and right pictures of one part may differ, as with girl 1's FHair at 77 by 129 on the left and
// 129 by 126 on the right.
struct PartSize {
  const char* part;
  int girl;  // 0 for every girl
  int leftWidth, leftHeight, rightWidth, rightHeight;
};

const PartSize PartSizes[] = {
    {"Head",     0, 168, 186, 168, 186},
    {"FHair",    1,  77, 129, 129, 126},
    {"FHair",    2, 130, 160, 129, 165},
    {"FHair",    3, 120, 129, 129, 126},
    {"BHair",    1, 100, 264, 133, 268},
    {"BHair",    2, 140, 270, 133, 280},
    {"BHair",    3, 200, 320, 133, 330},
    {"Mayu",     0,  48,  20,  48,  20},
    {"EyeWhite", 0,  42,  52,  42,  52},
    {"EyeBlack", 0,  28,  35,  28,  35},
    {"Eye",      0, 210,  52, 210,  52},
    {"Nose",     0,  15,  12,  15,  12},
    {"Mouth",    0,  92,  40,  92,  40},
    {"Upbody",   0, 108, 275, 108, 275},
    {"Shoulder", 0,  76, 182,  76, 182},
    {"Arm",      0,  71, 180,  71, 180},
    {"Hand",     0, 372, 122, 372, 122},
    {"Lowbody",  0,  92, 166,  92, 166},
    {"Momo",     0,  91, 264,  91, 264},
    {"Leg",      0,  55, 244,  55, 244},
    {"Foot",     0,  86, 126,  86, 126},
    {"Munep",    0,  11,  11,  11,  11},
    {"Mune",     1,  75, 250,  75, 250},
    {"Mune",     2,  75, 250,  75, 250},
    {"Mune",     3,  90, 250,  90, 250},
};

// clang-format on

uint32_t BigEndian32(const uint8_t* p) {
  // PNG stores header integers most significant byte first, so the bytes 00 00 01 52 give 338.
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
// WAV header fields are least significant byte first, so the bytes 44 AC 00 00 give 0xAC44, which
// is 44100.
uint32_t Little32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
// The bytes are promoted to int before shifting, so the high byte is not lost before the cast to
// 16 bits.
uint16_t Little16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Checks only the fixed layout at the front of a PNG: the IHDR chunk type at offset 12, then
// width, height, bit depth, colour type and interlace method; the signature, compression and
// filter bytes are not compared.
void ExpectPng(const std::string& path, int width, int height, int colorType) {
  const platform::EmbeddedFile* file = platform::FindEmbeddedFile(path);
  // An ASSERT in a helper returns only from the helper, so the caller's loop goes on to the next
  // file.
  ASSERT_NE(file, nullptr) << path << " is not embedded";
  // 33 bytes covers the 8-byte signature, the chunk length and type, the 13 IHDR data bytes and
  // its CRC, so every offset read below lies inside the file.
  ASSERT_GE(file->size, 33u) << path;
  const uint8_t* b = file->bytes;
  EXPECT_EQ(std::memcmp(b + 12, "IHDR", 4), 0) << path;
  EXPECT_EQ(BigEndian32(b + 16), uint32_t(width)) << path;
  EXPECT_EQ(BigEndian32(b + 20), uint32_t(height)) << path;
  EXPECT_EQ(b[24], 8) << path << " bit depth";
  EXPECT_EQ(b[25], colorType) << path << " colour type";
  // Interlace method 0 means the image is stored without interlacing.
  EXPECT_EQ(b[28], 0) << path << " interlaced";
}

// Which part a girl picture shows: its name without side and costume digits.
std::string PartOf(std::string name, bool& left) {
  // With no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept;
  // "images/girl1/MuneLeft10.png" becomes "MuneLeft10.png".
  name = name.substr(name.rfind('/') + 1);
  // Drops a four-character extension such as ".png", giving "MuneLeft10"; the trailing-digit loop
  // then leaves "MuneLeft".
  name = name.substr(0, name.size() - 4);
  while (!name.empty() && name.back() >= '0' && name.back() <= '9') name.pop_back();
  // The strict > 4 means a name that is only "Left" keeps its text, because a part name must
  // remain in front of the side.
  left = name.size() > 4 && name.compare(name.size() - 4, 4, "Left") == 0;
  // A name ending in neither side keeps its text and left stays false, so the caller takes the
  // right-hand size for it.
  if (left)
    name.resize(name.size() - 4);
  else if (name.size() > 5 && name.compare(name.size() - 5, 5, "Right") == 0)
    name.resize(name.size() - 5);
  // For the example above, left is true and "Mune" is returned.
  return name;
}

class EmbeddedAssetsTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // Runs after the base set-up so that every test sees the embedded files registered; the
    // duplicate-registration test depends on this first registration.
    RegisterEmbeddedAssets();
  }
};

}  // namespace

TEST_F(EmbeddedAssetsTest, EveryPictureHasItsSizeColourTypeAndCells) {
  for (const PictureForm& p : Pictures) {
    ExpectPng(p.path, p.width, p.height, p.colorType);
    // For example, scorefont.png is 330 by 50 with 30 by 50 cells: eleven cells in one row, with
    // no remainder in either direction.
    EXPECT_EQ(p.width % p.cellWidth, 0) << p.path;
    EXPECT_EQ(p.height % p.cellHeight, 0) << p.path;
    // The "incbin::" prefix is what makes the loader read an embedded file; the names test shows
    // that the bare path fails.
    platform::Image image = platform::LoadImageFile(std::string("incbin::") + p.path, platform::DefaultImageFlags);
    ASSERT_TRUE(image) << p.path << " does not decode";
    // The decoded sheet must keep the full file width, not the width of one cell.
    EXPECT_EQ(image->sheetWidth, p.width);
  }
}

TEST_F(EmbeddedAssetsTest, EveryGirlPictureHasThePartsSize) {
  for (const char* path : GirlPictures) {
    bool optional = false;
    // A picture is optional when its path matches any of the ten listed names.
    for (const char* unopened : UnopenedGirlPictures) optional |= std::strcmp(path, unopened) == 0;
    // Only an optional picture that is absent is skipped; if it is embedded, its size is still
    // checked like any other.
    if (optional && !platform::FindEmbeddedFile(path)) continue;
    bool left;
    std::string part = PartOf(path, left);
    // Index 11 is the first character after "images/girl", which is the girl's digit.
    int girl = path[11] - '0';
    const PartSize* size = nullptr;
    for (const PartSize& s : PartSizes)
      if (part == s.part && (s.girl == 0 || s.girl == girl)) size = &s;
    ASSERT_NE(size, nullptr) << path;
    // All girl parts must be truecolour with alpha.
    ExpectPng(path, left ? size->leftWidth : size->rightWidth, left ? size->leftHeight : size->rightHeight, Rgba);
  }
}

// Expects the plain 44-byte WAV header: a RIFF header, a 16-byte fmt chunk, then a data chunk that
// runs to the end of the file.
TEST_F(EmbeddedAssetsTest, EverySoundIsPcm16WithItsChannelsAndRate) {
  for (const SoundForm& s : Sounds) {
    const platform::EmbeddedFile* file = platform::FindEmbeddedFile(s.path);
    ASSERT_NE(file, nullptr) << s.path << " is not embedded";
    // 44 is the 12-byte RIFF header, plus the 8-byte fmt chunk header and 16 bytes of fmt data,
    // plus the 8-byte data chunk header.
    ASSERT_GE(file->size, 44u) << s.path;
    const uint8_t* b = file->bytes;
    EXPECT_EQ(std::memcmp(b, "RIFF", 4), 0) << s.path;
    EXPECT_EQ(std::memcmp(b + 8, "WAVEfmt ", 8), 0) << s.path;
    // A fmt chunk of 16 bytes has no extension, which is the plain PCM form.
    EXPECT_EQ(Little32(b + 16), 16u) << s.path;
    // Format tag 1 is integer PCM.
    EXPECT_EQ(Little16(b + 20), 1) << s.path << " is not PCM";
    EXPECT_EQ(Little16(b + 22), s.channels) << s.path;
    EXPECT_EQ(Little32(b + 24), uint32_t(s.rate)) << s.path;
    // Offset 34 is bits per sample; the byte rate at 28 and the block alignment at 32 are not
    // compared.
    EXPECT_EQ(Little16(b + 34), 16) << s.path;
    EXPECT_EQ(std::memcmp(b + 36, "data", 4), 0) << s.path;
    // The data length must equal the rest of the file, so no chunk may follow it; a 1044-byte file
    // must declare 1000.
    EXPECT_EQ(Little32(b + 40), file->size - 44) << s.path;
  }
}

TEST_F(EmbeddedAssetsTest, NamesAreExactAndCaseSensitive) {
  // A correctly spelled name with the prefix must open, so that the failures below come from the
  // name alone.
  EXPECT_TRUE(platform::OpenByteStream("incbin::images/StageBG.png", true, false));
  for (const char* wrong : {"incbin::images/stagebg.png", "incbin::IMAGES/StageBG.png", "incbin::sounds/se-extend.wav",
                            "incbin::images/StageBG.PNG", "images/StageBG.png", "incbin::/images/StageBG.png"}) {
    // Each wrong name differs from a real asset only in case, the missing prefix or a leading
    // slash, and both the stream opener and the image loader must refuse it.
    EXPECT_FALSE(platform::OpenByteStream(wrong, true, false)) << wrong;
    EXPECT_FALSE(platform::LoadImageFile(wrong, platform::DefaultImageFlags)) << wrong;
  }
}

// Registering a name that already exists is refused and leaves the lookup pointing at the first
// bytes.
TEST_F(EmbeddedAssetsTest, RegisteringTwiceKeepsTheFirstEntry) {
  const platform::EmbeddedFile* before = platform::FindEmbeddedFile("images/ball1.png");
  ASSERT_NE(before, nullptr);
  static const uint8_t other[] = {1, 2, 3};
  // A duplicate registration returns 0.
  EXPECT_EQ(platform::RegisterEmbeddedFile("images/ball1.png", other, sizeof other), 0);
  EXPECT_EQ(platform::FindEmbeddedFile("images/ball1.png")->bytes, before->bytes);
}
