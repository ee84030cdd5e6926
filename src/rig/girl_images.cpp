/*
 * Loads one girl's part images for a stage into girlPartImages, then hands the array to girlRig
 * and sets the rig up. Most parts come as left and right pairs from folder 1 into two neighbouring
 * slots. Hair and eye black depend on the girl, and four costume parts depend on the girl and on
 * whether the stage is the first. FreeGirlImages resets every slot.
 */
#include "rig/girl_images.h"

#include <string>

#include "rig/girl_rig.h"
#include "shared_state/game_dimensions.h"

using platform::DefaultImageFlags;
using platform::Image;

// One image per rig slot; girlRig reads them through partImages.
std::array<platform::Image, RigSlotCount> girlPartImages;

namespace {

// A part that changes with the costume: the folder's number and the set.
struct CostumeSet {
  int folder;
  const char* set;
};

struct CostumeRow {
  CostumeSet mune, munep, lowbody, momo;
  int outfitVariant;
};

// clang-format off
constexpr CostumeRow Costumes[GirlCount][2] = {
    //  Mune         Munep        Lowbody      Momo         outfit
    {{{1, "12"},   {1, "01"},   {1, "12"},   {1, "12"},   0},    // girl 0, level 1
     {{1, "11"},   {1, "01"},   {1, "11"},   {1, "00"},   1}},   // girl 0, level 3
    {{{2, "22"},   {1, "01"},   {2, "22"},   {2, "22"},   0},    // girl 1, level 1
     {{2, "21"},   {1, "01"},   {2, "21"},   {1, "00"},   1}},   // girl 1, level 3
    {{{3, "32"},   {1, "01"},   {3, "32"},   {3, "32"},   0},    // girl 2, level 1
     {{3, "30"},   {1, "00"},   {3, "32"},   {3, "32"},   2}},   // girl 2, level 3
};
// clang-format on

std::string PartName(int folder, const std::string& part, const char* set = "") {
  // For example, folder 2, part "MuneLeft" and set "22" name
  // "incbin::images/girl2/MuneLeft22.png".
  return "incbin::images/girl" + std::to_string(folder) + "/" + part + set + ".png";
}

Image File(int folder, const std::string& part, const char* set = "") {
  return platform::LoadImageFile(PartName(folder, part, set), DefaultImageFlags);
}

Image Cells(int folder, const std::string& part, int width, int height, int count) {
  // Cell strips never take a set suffix; the first cell index is 0 and count cells of width x
  // height are cut.
  return platform::LoadImageCells(PartName(folder, part), width, height, 0, count, DefaultImageFlags);
}

// Loads Left into slot and Right into slot + 1, so each pair's Right slot must follow its Left
// slot.
void LoadPair(int slot, int folder, const char* part, const char* set = "") {
  girlPartImages[slot] = File(folder, std::string(part) + "Left", set);
  girlPartImages[slot + 1] = File(folder, std::string(part) + "Right", set);
}

void LoadCellPair(int slot, const char* part, int width, int height, int count) {
  girlPartImages[slot] = Cells(1, std::string(part) + "Left", width, height, count);
  girlPartImages[slot + 1] = Cells(1, std::string(part) + "Right", width, height, count);
}

}  // namespace

void LoadGirlImages(int girl, int stage) {
  // For an out-of-range girl, returns before loading anything, leaving the old images and rig
  // state unchanged.
  if (girl < 0 || girl >= GirlCount) return;
  int folder = girl + 1;
  LoadPair(SlotFHairLeft, folder, "FHair");
  LoadPair(SlotBHairLeft, folder, "BHair");
  // Girl 0 takes EyeBlack set 10 from folder 1; girls 1 and 2 both take set 20 from folder 2.
  if (girl == 0)
    LoadPair(SlotEyeBlackLeft, 1, "EyeBlack", "10");
  else
    LoadPair(SlotEyeBlackLeft, 2, "EyeBlack", "20");

  LoadCellPair(SlotHeadLeft, "Head", 84, 186, 2);
  LoadPair(SlotMayuLeft, 1, "Mayu");
  LoadCellPair(SlotEyeLeft, "Eye", 42, 52, 5);
  LoadPair(SlotEyeWhiteLeft, 1, "EyeWhite");
  girlPartImages[SlotNose] = File(1, "Nose");
  LoadCellPair(SlotMouthLeft, "Mouth", 23, 40, 4);
  LoadPair(SlotUpbodyLeft, 1, "Upbody");
  LoadPair(SlotShoulderLeft, 1, "Shoulder");
  LoadPair(SlotArmLeft, 1, "Arm");
  LoadCellPair(SlotHandLeft, "Hand", 93, 122, 4);
  LoadPair(SlotLegLeft, 1, "Leg");
  LoadPair(SlotFootLeft, 1, "Foot");

  // Stage 1 picks costume row 0; any other stage picks row 1.
  int level = stage == 1 ? 1 : 3;
  const CostumeRow& costume = Costumes[girl][level == 1 ? 0 : 1];
  LoadPair(SlotMuneLeft, costume.mune.folder, "Mune", costume.mune.set);
  // The rig's outfitVariant comes from the same costume row as the loaded parts.
  girlRig.outfitVariant = costume.outfitVariant;
  LoadPair(SlotMunepLeft, costume.munep.folder, "Munep", costume.munep.set);
  LoadPair(SlotLowbodyLeft, costume.lowbody.folder, "Lowbody", costume.lowbody.set);
  LoadPair(SlotMomoLeft, costume.momo.folder, "Momo", costume.momo.set);

  girlRig.x = 300;
  girlRig.y = 0;
  girlRig.scale = 1.5f;
  girlRig.baseY = 0;
  girlRig.xStep = 0;
  girlRig.yStep = 0;
  girlRig.scaleStep = 0;

  // Handed over only after every slot is loaded, since Setup follows at once.
  girlRig.partImages = girlPartImages;
  girlRig.Setup(girl);
}

void FreeGirlImages() {
  for (Image& image : girlPartImages) image.reset();
}
