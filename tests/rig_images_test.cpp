// Loading and freeing the girl's part pictures by girl and costume level.
#include <gtest/gtest.h>

#include <string>

#include "platform/headless.h"
#include "rig/girl_images.h"
#include "rig/girl_rig.h"
#include "shell/embedded_assets.h"
#include "test_support.h"

namespace {

// The embedded assets give LoadGirlImages its "incbin::" pictures, and the pivots checked later
// are read with auto-centring set to 1.
class GirlImagesTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    RegisterEmbeddedAssets();
    platform::SetAutoCenterPivot(1);
  }
};

// The files one girl and costume level must put in the slots that vary; "%s" takes Left or Right.
// The stage 11 and stage 10 rows expect the same files as stage 2 of the same girl.
struct SetCase {
  int girl, stage;
  const char* hair;    // folder of the hair
  const char* pupils;  // folder and set
  const char* mune;
  const char* munep;
  const char* lowbody;
  const char* momo;
  int outfitVariant;
};

// clang-format off
const SetCase kSets[] = {
    {0, 1,  "girl1", "girl1/EyeBlack%s10", "girl1/Mune%s12", "girl1/Munep%s01", "girl1/Lowbody%s12", "girl1/Momo%s12", 0},
    {0, 2,  "girl1", "girl1/EyeBlack%s10", "girl1/Mune%s11", "girl1/Munep%s01", "girl1/Lowbody%s11", "girl1/Momo%s00", 1},
    {1, 1,  "girl2", "girl2/EyeBlack%s20", "girl2/Mune%s22", "girl1/Munep%s01", "girl2/Lowbody%s22", "girl2/Momo%s22", 0},
    {1, 2,  "girl2", "girl2/EyeBlack%s20", "girl2/Mune%s21", "girl1/Munep%s01", "girl2/Lowbody%s21", "girl1/Momo%s00", 1},
    {2, 1,  "girl3", "girl2/EyeBlack%s20", "girl3/Mune%s32", "girl1/Munep%s01", "girl3/Lowbody%s32", "girl3/Momo%s32", 0},
    {2, 2,  "girl3", "girl2/EyeBlack%s20", "girl3/Mune%s30", "girl1/Munep%s00", "girl3/Lowbody%s32", "girl3/Momo%s32", 2},
    {2, 11, "girl3", "girl2/EyeBlack%s20", "girl3/Mune%s30", "girl1/Munep%s00", "girl3/Lowbody%s32", "girl3/Momo%s32", 2},
    {0, 10, "girl1", "girl1/EyeBlack%s10", "girl1/Mune%s11", "girl1/Munep%s01", "girl1/Lowbody%s11", "girl1/Momo%s00", 1},
};
// clang-format on

std::string Sided(const char* pattern, const char* side) {
  // For example "girl1/Mune%s12" with "Left" gives "incbin::images/girl1/MuneLeft12.png"; a
  // pattern without "%s" makes find return npos, and replace throws std::out_of_range.
  std::string s = pattern;
  s.replace(s.find("%s"), 2, side);
  return "incbin::images/" + s + ".png";
}

// The nose is the only part with one file for both sides.
std::string Shared(const char* part) { return std::string("incbin::images/girl1/") + part + ".png"; }

// Both helpers write a slot and the one after it, so each Left slot must be directly followed by
// its Right slot; a slot left unnamed stays empty and fails the name check.
std::array<std::string, RigSlotCount> ExpectedNames(const SetCase& c) {
  std::array<std::string, RigSlotCount> n;
  auto pair = [&](int slot, const std::string& folderPart) {
    n[slot] = "incbin::images/" + folderPart + "Left.png";
    n[slot + 1] = "incbin::images/" + folderPart + "Right.png";
  };
  auto sets = [&](int slot, const char* pattern) {
    n[slot] = Sided(pattern, "Left");
    n[slot + 1] = Sided(pattern, "Right");
  };
  pair(SlotHeadLeft, "girl1/Head");
  pair(SlotFHairLeft, std::string(c.hair) + "/FHair");
  pair(SlotBHairLeft, std::string(c.hair) + "/BHair");
  pair(SlotMayuLeft, "girl1/Mayu");
  pair(SlotEyeLeft, "girl1/Eye");
  sets(SlotEyeBlackLeft, c.pupils);
  pair(SlotEyeWhiteLeft, "girl1/EyeWhite");
  n[SlotNose] = Shared("Nose");
  pair(SlotMouthLeft, "girl1/Mouth");
  pair(SlotUpbodyLeft, "girl1/Upbody");
  pair(SlotShoulderLeft, "girl1/Shoulder");
  pair(SlotArmLeft, "girl1/Arm");
  pair(SlotHandLeft, "girl1/Hand");
  sets(SlotLowbodyLeft, c.lowbody);
  sets(SlotMomoLeft, c.momo);
  pair(SlotLegLeft, "girl1/Leg");
  pair(SlotFootLeft, "girl1/Foot");
  sets(SlotMuneLeft, c.mune);
  sets(SlotMunepLeft, c.munep);
  return n;
}

}  // namespace

TEST_F(GirlImagesTest, EachGirlAndCostumeLevelLoadsItsFilesIntoTheSlots) {
  for (const SetCase& c : kSets) {
    SCOPED_TRACE("girl " + std::to_string(c.girl) + " stage " + std::to_string(c.stage));
    // Odd values go in first so that the checks after the load show which fields it resets and
    // which, like xTarget, it keeps.
    girlRig.xTarget = 123;
    girlRig.x = 5, girlRig.y = 6, girlRig.scale = 7, girlRig.baseY = 8;
    girlRig.xStep = girlRig.yStep = girlRig.scaleStep = 1;
    girlRig.hopVelocity = 2;
    LoadGirlImages(c.girl, c.stage);

    auto names = ExpectedNames(c);
    for (int slot = 0; slot < RigSlotCount; ++slot) {
      ASSERT_TRUE(girlPartImages[slot]) << names[slot];
      EXPECT_EQ(girlPartImages[slot]->name, names[slot]) << "slot " << slot;
      // The rig holds the very same picture objects as the shared table, not copies.
      EXPECT_EQ(girlRig.partImages[slot], girlPartImages[slot]) << "slot " << slot;
    }
    EXPECT_EQ(girlRig.outfitVariant, c.outfitVariant);
    EXPECT_EQ(girlRig.x, 300);
    EXPECT_EQ(girlRig.y, 0);
    EXPECT_EQ(girlRig.scale, 1.5f);
    EXPECT_EQ(girlRig.baseY, 0);
    // The three steps were set to 1 above, so a sum of zero shows the load cleared them.
    EXPECT_EQ(girlRig.xStep + girlRig.yStep + girlRig.scaleStep, 0);
    EXPECT_EQ(girlRig.xTarget, 123);
    EXPECT_EQ(girlRig.hopVelocity, 0);  // Setup ran
    EXPECT_EQ(girlPartImages[SlotHeadLeft]->pivotX, 84);
    EXPECT_EQ(girlPartImages[SlotFootRight]->pivotY, -197);
  }
}

// Heads, eyes, mouths and hands load as strips of several cells of the given size; the nose and
// the nipples are single cells.
TEST_F(GirlImagesTest, FourPartsAreStripsOfCells) {
  LoadGirlImages(1, 1);
  struct {
    int slot, frames, width, height;
  } const strips[] = {
      {SlotHeadLeft, 2, 84, 186}, {SlotHeadRight, 2, 84, 186}, {SlotEyeLeft, 5, 42, 52},   {SlotEyeRight, 5, 42, 52},
      {SlotMouthLeft, 4, 23, 40}, {SlotMouthRight, 4, 23, 40}, {SlotHandLeft, 4, 93, 122}, {SlotHandRight, 4, 93, 122},
      {SlotNose, 1, 15, 12},      {SlotMunepLeft, 1, 11, 11},
  };
  for (const auto& s : strips) {
    const auto& image = girlPartImages[s.slot];
    ASSERT_TRUE(image);
    EXPECT_EQ(image->frameCount, s.frames) << image->name;
    EXPECT_EQ(image->frameWidth, s.width) << image->name;
    EXPECT_EQ(image->frameHeight, s.height) << image->name;
  }
}

// Dropping the local head reference leaves only the tables holding the pictures; after
// FreeGirlImages the rig's own references keep them alive, so Draw still issues one draw per slot,
// and the weak pointer shows when the mune picture is finally destroyed.
TEST_F(GirlImagesTest, AfterFreeingTheRigStillDrawsTheLastSetUntilTheNextLoad) {
  LoadGirlImages(2, 3);
  platform::Image head = girlPartImages[SlotHeadLeft];
  std::weak_ptr<platform::ImageData> mune = girlPartImages[SlotMuneLeft];
  head.reset();
  FreeGirlImages();
  for (const auto& image : girlPartImages) EXPECT_FALSE(image);
  for (const auto& image : girlRig.partImages) EXPECT_TRUE(image);

  girlRig.ComputeJoints(2);
  platform::headless::ClearDraws();
  girlRig.Draw();
  EXPECT_EQ(platform::headless::Draws().size(), static_cast<size_t>(RigSlotCount));

  // The next load replaces the rig's references, and the old pictures go.
  platform::headless::ClearDraws();  // the records hold the images too
  LoadGirlImages(0, 1);
  EXPECT_TRUE(mune.expired());
}

// A second load of the same girl and level decodes new picture objects with the same names and
// resets the rig again, here the head angle from 20 back to 0.
TEST_F(GirlImagesTest, LoadingTheSameSetTwiceDecodesAgainAndResetsTheRigBothTimes) {
  LoadGirlImages(0, 4);
  platform::Image first = girlPartImages[SlotArmLeft];
  girlRig.joints[JointHead].angle = 20;
  LoadGirlImages(0, 4);
  EXPECT_NE(girlPartImages[SlotArmLeft], first);
  EXPECT_EQ(girlPartImages[SlotArmLeft]->name, first->name);
  EXPECT_EQ(girlRig.joints[JointHead].angle, 0);
}

// Girls -1 and 3 fall outside 0 to 2; the tables, the outfit variant 1 of girl 1 at level 2, x and
// the head angle must all stay as they were.
TEST_F(GirlImagesTest, AGirlOutsideTheThreeLoadsNothingAndLeavesTheRigAlone) {
  LoadGirlImages(1, 2);
  auto images = girlPartImages;
  girlRig.x = 17;
  girlRig.joints[JointHead].angle = 20;
  for (int girl : {-1, 3}) {
    LoadGirlImages(girl, 1);
    EXPECT_EQ(girlPartImages, images);
    EXPECT_EQ(girlRig.partImages, images);
    EXPECT_EQ(girlRig.outfitVariant, 1);
    EXPECT_EQ(girlRig.x, 17);
    EXPECT_EQ(girlRig.joints[JointHead].angle, 20);
  }
}
