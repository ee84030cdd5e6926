// Text conversion, random draws, byte buffers and degree maths.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "platform/byte_buffer.h"
#include "platform/byte_stream.h"
#include "platform/degree_math.h"
#include "platform/embedded_files.h"
#include "platform/random.h"
#include "platform/text.h"
#include "test_support.h"

using namespace platform;

// Spaces and tabs before the number are skipped. One sign may follow, then % selects binary and $
// selects hex, and reading stops at the first character that is not a digit in that base. "%102"
// reads "10", which is 2. A space after the sign, or a bare prefix, gives 0, and leading zeros
// stay decimal.
TEST(TextToInt, ReadsSignsBasesAndStopsAtTheFirstOtherCharacter) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {
      {"", 0},
      {"abc", 0},
      {"42", 42},
      {"  \t 42", 42},
      {"-17", -17},
      {"+8", 8},
      {"12ab", 12},
      {"3 4", 3},
      {"%101", 5},
      {"%102", 2},
      {"$ff", 255},
      {"$1G", 1},
      {"-$10", -16},
      {"- 5", 0},
      {"%", 0},
      {"$", 0},
      {"00010000", 10000},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToInt(c.text), c.value) << '"' << c.text << '"';
}

// Out-of-range values clamp instead of wrapping. $FFFFFFFF is 4294967295, which becomes INT_MAX.
// -$80000000 fits exactly at INT_MIN. A 100000-digit run still ends at INT_MAX.
TEST(TextToInt, NumbersBeyondTheIntRangeSaturate) {
  struct Case {
    std::string text;
    int value;
  } cases[] = {
      {"2147483648", INT_MAX},
      {"-2147483649", INT_MIN},
      {"4294967296", INT_MAX},
      {"99999999999999999999999999999999", INT_MAX},
      {"-99999999999999999999999999999999", INT_MIN},
      {"$FFFFFFFF", INT_MAX},
      {"-$80000000", INT_MIN},
      {"%" + std::string(40, '1'), INT_MAX},
      {std::string(100000, '9') + "x", INT_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToInt(c.text), c.value) << '"' << c.text.substr(0, 40) << '"';
}

// Both ends are included, and reversed bounds give the same range. With seed 1234, 2000 draws
// reach all five values.
TEST(RandomIntBetween, IncludesBothEndsWithBoundsInEitherOrder) {
  SeedRandom(1234);
  std::set<int> seen, seenReversed;
  for (int i = 0; i < 2000; ++i) {
    int v = RandomIntBetween(3, 7);
    int w = RandomIntBetween(7, 3);
    ASSERT_GE(v, 3);
    ASSERT_LE(v, 7);
    ASSERT_GE(w, 3);
    ASSERT_LE(w, 7);
    seen.insert(v);
    seenReversed.insert(w);
  }
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6, 7}));
  EXPECT_EQ(seenReversed, (std::set<int>{3, 4, 5, 6, 7}));
  EXPECT_EQ(RandomIntBetween(5, 5), 5);
  // The widest range is drawn only to run it; the value is not checked.
  int wide = RandomIntBetween(INT_MIN, INT_MAX);
  (void)wide;
}

TEST(RandomIntBetween, ASeedReplaysTheSameDraws) {
  SeedRandom(99);
  int a = RandomIntBetween(0, 1000000), b = RandomIntBetween(0, 1000000);
  SeedRandom(99);
  EXPECT_EQ(RandomIntBetween(0, 1000000), a);
  EXPECT_EQ(RandomIntBetween(0, 1000000), b);
}

// -2 written at offset 1 fills bytes 1 to 4 lowest byte first, so byte 1 holds 0xFE and byte 4
// holds 0xFF. A byte write keeps only the low 8 bits, so 0x1234 stores 0x34.
TEST(ByteBuffer, ReadsAndWritesLittleEndianAtAnyOffset) {
  ByteBuffer buffer = CreateByteBuffer(8);
  WriteBufferInt32(buffer, 1, -2);
  EXPECT_EQ(ReadBufferByte(buffer, 1), 0xFE);
  EXPECT_EQ(ReadBufferByte(buffer, 4), 0xFF);
  EXPECT_EQ(ReadBufferInt32(buffer, 1), -2);
  WriteBufferByte(buffer, 0, 0x1234);
  EXPECT_EQ(ReadBufferByte(buffer, 0), 0x34);
  WriteBufferInt32(buffer, 4, 0x01020304);
  EXPECT_EQ(ReadBufferByte(buffer, 4), 4);
  EXPECT_EQ(ReadBufferByte(buffer, 7), 1);
}

TEST(ByteBuffer, AccessOutsideReadsZeroAndWritesNothing) {
  ByteBuffer buffer = CreateByteBuffer(4);
  WriteBufferInt32(buffer, 0, 0x11223344);
  // A 4-byte access at offset 1 in a 4-byte buffer would end past the buffer, so it reads 0 and
  // writes nothing, just like the negative offsets.
  for (int64_t offset : {-1LL, 1LL, 4LL, 100LL, -4LL}) {
    EXPECT_EQ(ReadBufferInt32(buffer, offset), 0) << offset;
    WriteBufferInt32(buffer, offset, -1);
  }
  EXPECT_EQ(ReadBufferByte(buffer, 4), 0);
  EXPECT_EQ(ReadBufferByte(buffer, -1), 0);
  WriteBufferByte(buffer, 4, 9);
  // The value written at offset 0 is unchanged, which confirms that none of the failed writes
  // landed.
  EXPECT_EQ(ReadBufferInt32(buffer, 0), 0x11223344);
  EXPECT_EQ(ReadBufferByte(nullptr, 0), 0);
  WriteBufferByte(nullptr, 0, 1);
}

TEST(ByteStream, ReadsEmbeddedLinesDroppingCarriageReturns) {
  // The NUL byte ends a line just as the newline does. The last line, "d", has no terminator.
  static const uint8_t text[] = {'O', 'K', '\r', '\n', 'a', 'b', '\0', 'c', '\n', 'd'};
  RegisterEmbeddedFile("test/lines.txt", text, sizeof text);
  // Embedded files are found only through the incbin:: prefix and an exact-case name, as the two
  // failing opens at the end show.
  ByteStream stream = OpenByteStream("incbin::test/lines.txt", true, false);
  ASSERT_TRUE(stream);
  EXPECT_EQ(ReadStreamLine(stream), "OK");
  EXPECT_EQ(ReadStreamLine(stream), "ab");
  EXPECT_EQ(ReadStreamLine(stream), "c");
  // The stream reports its end only after the final unterminated line has been read.
  EXPECT_EQ(IsStreamAtEnd(stream), 0);
  EXPECT_EQ(ReadStreamLine(stream), "d");
  EXPECT_EQ(IsStreamAtEnd(stream), 1);
  CloseByteStream(stream);
  EXPECT_FALSE(stream);
  EXPECT_FALSE(OpenByteStream("incbin::test/LINES.txt", true, false));
  EXPECT_FALSE(OpenByteStream("test/lines.txt", true, false));
}

TEST(DegreeMath, UsesDegreesAndTruncatesTowardZero) {
  EXPECT_NEAR(SineDeg(90), 1.0f, 1e-6f);
  EXPECT_NEAR(CosineDeg(180), -1.0f, 1e-6f);
  EXPECT_NEAR(ArcTanDeg(1), 45.0f, 1e-5f);
  // The remainder keeps the sign of the dividend, so -370 gives -10, not 350.
  EXPECT_EQ(RealRemainder(-370.0f, 360.0f), -10.0f);
  EXPECT_EQ(TruncateToInt(-2.7f), -2);
  EXPECT_EQ(TruncateToInt(2.7f), 2);
  // Truncation saturates at the int limits instead of overflowing.
  EXPECT_EQ(TruncateToInt(1e20f), INT_MAX);
  EXPECT_EQ(TruncateToInt(-1e20f), INT_MIN);
  EXPECT_EQ(SignReal(-0.5f), -1.0f);
  EXPECT_EQ(SignReal(0.0f), 0.0f);
}
