// Each hand drawn through the SDL backend with only its forearm, in every pose of every sequence:
// the two must hang together, however far the forearm is foreshortened or turned.
// With QUOBLY_GALLERY=1 the whole figure is also drawn at a few moments of each sequence and
// written to docs/gallery/ for a look by eye.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/embedded_files.h"
#include "platform/random.h"
#include "platform/sdl_backend.h"
#include "rig/girl_images.h"
#include "rig/girl_rig.h"
#include "sdl_test_support.h"
#include "shared_state/shell_values.h"
#include "test_support.h"

namespace {

struct SequenceOfGirl {
  int id;
  int girl;
  int stage;  // picks the costume level the sequence is seen in
};

// Every sequence with a girl who plays it: the title's with each girl, the stages' and endings' with their own.
std::vector<SequenceOfGirl> AllSequences() {
  std::vector<SequenceOfGirl> all;
  for (int girl = 0; girl < 3; ++girl) all.push_back({0, girl, 1});
  for (int id = 1; id <= 18; ++id) all.push_back({id, (id - 1) / 6, (id - 1) % 6 == 0 ? 1 : 2});
  for (int girl = 0; girl < 3; ++girl) all.push_back({91 + girl, girl, 10});
  return all;
}

// Frames of one pass through the sequence, the title's opening pose included.
int CycleFrames(const GirlRig& rig) {
  int frames = 0;
  for (int i = 0; rig.sequencePoses[i] >= 0; ++i) frames += rig.sequenceDurations[i];
  return frames;
}

bool GalleryWanted() {
  const char* wanted = std::getenv("QUOBLY_GALLERY");
  return wanted && std::string(wanted) == "1";
}

class RigHandsTest : public RigPictureTest {
 protected:
  void SetUp() override {
    RigPictureTest::SetUp();
    platform::SeedRandom(5);
  }

  // Moves the figure so that the joint lands on the screen point, keeping its scale.
  static void BringJointTo(int joint, int girl, float screenX, float screenY) {
    girlRig.ComputeJoints(girl);
    girlRig.x += screenX - 20 - girlRig.joints[joint].x;
    girlRig.y += screenY - 20 - girlRig.joints[joint].y;
    girlRig.ComputeJoints(girl);
  }

  // Draws only the given slots of the loaded set.
  static void DrawOnly(std::initializer_list<int> slots) {
    std::array<platform::Image, RigSlotCount> all = girlRig.partImages;
    for (int slot = 0; slot < RigSlotCount; ++slot)
      if (std::find(slots.begin(), slots.end(), slot) == slots.end()) girlRig.partImages[slot] = nullptr;
    girlRig.Draw();
    girlRig.partImages = all;
  }

  // A forearm and hand drawn and waiting to be checked: the box on the screen that holds every pixel
  // the two pictures can reach, the elbow inside it, and what was drawn.
  struct Drawn {
    int left, top, width, height, elbowX, elbowY;
    std::string what;
  };
  std::vector<Drawn> drawn;
  int shelfX = 0, shelfY = 0, shelfHeight = 0;

  // Several arms share one frame, side by side in rows, so that few frames need reading back.
  bool Place(int width, int height, int& x, int& y) {
    if (shelfX + width > ScreenWidth) shelfX = 0, shelfY += shelfHeight, shelfHeight = 0;
    if (shelfY + height > ScreenHeight || shelfX + width > ScreenWidth) return false;
    x = shelfX, y = shelfY;
    shelfX += width;
    shelfHeight = std::max(shelfHeight, height);
    return true;
  }

  void CheckDrawn() {
    if (!drawn.empty()) {
      std::vector<uint8_t> rgba = platform::sdl::ReadFramePixels();
      for (const Drawn& d : drawn) {
        std::vector<uint8_t> box(static_cast<size_t>(d.width) * d.height * 4);
        for (int row = 0; row < d.height; ++row)
          std::copy_n(&rgba[(static_cast<size_t>(d.top + row) * ScreenWidth + d.left) * 4], d.width * 4,
                      &box[static_cast<size_t>(row) * d.width * 4]);
        EXPECT_GT(ConnectedShare(box, d.width, d.height, d.elbowX - d.left, d.elbowY - d.top), 0.995) << d.what;
      }
    }
    drawn.clear();
    shelfX = shelfY = shelfHeight = 0;
    ClearToBackdrop();
  }
};

// A strip of whole-figure cells side by side, written as one picture.
struct Strip : FigureStrip {
  void Write(const std::string& name) const {
    std::vector<uint8_t> png = EncodePng(Width(), ScreenHeight, Joined(), true);
    std::ofstream(std::string(QUOBLY_SOURCE_DIR) + "/docs/gallery/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
};

}  // namespace

TEST_F(RigHandsTest, EachHandStaysOnItsForearmInEveryPoseOfEverySequence) {
  ASSERT_TRUE(platform::FindEmbeddedFile("images/girl1/HandLeft.png")) << "the girl pictures are not embedded";
  const bool gallery = GalleryWanted();
  // Arms and hands are the same pictures for every girl, so one set serves every sequence;
  // the gallery loads each girl's own.
  LoadGirlImages(0, 1);
  ClearToBackdrop();
  for (const SequenceOfGirl& sequence : AllSequences()) {
    shell.selectedGirl = sequence.girl;
    if (gallery) LoadGirlImages(sequence.girl, sequence.stage);
    girlRig.StartSequence(sequence.id);
    Strip strip;
    std::set<std::array<int, 6>> seen;
    const int frames = CycleFrames(girlRig);
    for (int frame = 0; frame < frames; ++frame) {
      girlRig.Animate();
      int timer = girlRig.sequenceTimer;
      int inBlock = 29 - (timer - 1) % 30;
      // A set starts on frame 0 of a block and arrives on frame 29; look half way there too.
      if (inBlock != 14 && inBlock != 29) continue;
      const int pose = girlRig.sequencePoses[girlRig.sequenceIndex];
      const float x = girlRig.x, y = girlRig.y, baseY = girlRig.baseY;
      for (int side = 0; side < 2; ++side) {
        const int shoulder = side == 0 ? JointLeftShoulder : JointRightShoulder;
        const int arm = side == 0 ? JointLeftArm : JointRightArm;
        const int hand = side == 0 ? JointLeftHand : JointRightHand;
        // A hand and its forearm are drawn from these alone; a state seen before is not drawn again.
        const GirlRig& r = girlRig;
        const float turn =
            r.joints[JointHips].angle + r.joints[JointUpperBody].angle + r.joints[shoulder].angle + r.joints[arm].angle;
        // A full-length forearm meets its wrist wherever it points; a foreshortened one is shifted
        // by a fixed amount down the screen, so there its direction matters too.
        const bool full = r.joints[arm].stretch > 0.999f;
        std::array<int, 6> key = {side,
                                  static_cast<int>(r.scale * 5 + 0.5f),
                                  static_cast<int>(r.joints[arm].stretch * 20 + 0.5f),
                                  full ? 0 : static_cast<int>((turn + 720) / 15 + 0.5f),
                                  static_cast<int>((r.joints[hand].angle + 720) / 15 + 0.5f),
                                  (side == 0 ? r.leftHandFrame : r.rightHandFrame)};
        if (!seen.insert(key).second) continue;
        // Every pixel of the forearm lies within its picture's farthest corner from the elbow, and every
        // pixel of the hand within its cell's farthest corner from the wrist.
        girlRig.ComputeJoints(sequence.girl);
        const float stretch = r.joints[arm].stretch, wide = 1 / (1 - (1 - stretch) / 2);
        const int reachArm = static_cast<int>(std::hypot(51 * wide, 168 * stretch) * r.scale) + 3;
        const int reachHand = static_cast<int>(std::hypot(58.0f, 110.0f) * wide * r.scale) + 3;
        const int dx = static_cast<int>(r.joints[hand].x - r.joints[arm].x);
        const int dy = static_cast<int>(r.joints[hand].y - r.joints[arm].y);
        const int relLeft = std::min(-reachArm, dx - reachHand), relTop = std::min(-reachArm, dy - reachHand);
        const int width = std::min(ScreenWidth, std::max(reachArm, dx + reachHand) - relLeft);
        const int height = std::min(ScreenHeight, std::max(reachArm, dy + reachHand) - relTop);
        int at = 0, row = 0;
        if (!Place(width, height, at, row)) {
          CheckDrawn();
          ASSERT_TRUE(Place(width, height, at, row));
        }
        BringJointTo(arm, sequence.girl, static_cast<float>(at - relLeft), static_cast<float>(row - relTop));
        if (side == 0) DrawOnly({SlotArmLeft, SlotHandLeft});
        if (side == 1) DrawOnly({SlotArmRight, SlotHandRight});
        drawn.push_back({at, row, width, height, at - relLeft, row - relTop,
                         "sequence " + std::to_string(sequence.id) + " girl " + std::to_string(sequence.girl) +
                             " pose " + std::to_string(pose) + " timer " + std::to_string(timer) +
                             (side == 0 ? " left" : " right") + " hand"});
      }
      // The gallery shows each entry's first two sets as they arrive.
      const int block = (timer - 1) / 30, top = (girlRig.sequenceDurations[girlRig.sequenceIndex] - 1) / 30;
      if (gallery && inBlock == 29 && (block == top || block == top - 2)) {
        CheckDrawn();
        float scale = girlRig.scale;
        girlRig.scale = 0.7f;
        girlRig.x = 492;
        girlRig.y = girlRig.baseY = -150;
        girlRig.ComputeJoints(sequence.girl);
        ClearToBackdrop();
        girlRig.Draw();
        strip.Add(platform::sdl::ReadFramePixels());
        ClearToBackdrop();
        girlRig.scale = scale;
      }
      girlRig.x = x, girlRig.y = y, girlRig.baseY = baseY;
    }
    if (gallery) CheckDrawn();
    if (gallery)
      strip.Write("sequence" + std::to_string(sequence.id) + "_girl" + std::to_string(sequence.girl) + ".png");
  }
  CheckDrawn();
  if (!gallery) return;
  // Poses 12, 21 and 24 for each girl at costume level 3, each as its first two sets arrive.
  for (int girl = 0; girl < 3; ++girl) {
    Strip poses;
    shell.selectedGirl = girl;
    LoadGirlImages(girl, 2);
    for (int pose : {12, 21, 24}) {
      girlRig.sequencePoses[0] = pose;
      girlRig.sequenceDurations[0] = 240;
      girlRig.sequencePoses[1] = -1;
      girlRig.sequenceDurations[1] = -1;
      girlRig.sequenceIndex = -1;
      girlRig.sequenceTimer = 0;
      for (int frame = 1; frame <= 90; ++frame) {
        girlRig.Animate();
        if (frame != 30 && frame != 90) continue;
        girlRig.x = 492;
        girlRig.y = girlRig.baseY = -150;
        girlRig.scale = 0.7f;
        girlRig.ComputeJoints(girl);
        ClearToBackdrop();
        girlRig.Draw();
        poses.Add(platform::sdl::ReadFramePixels());
      }
    }
    poses.Write("poses_12_21_24_girl" + std::to_string(girl) + ".png");
  }
  // Close-ups of each face in a few expressions: plain, a blushing wink, closed eyes, a look up, half closed.
  for (int girl = 0; girl < 3; ++girl) {
    Strip faces;
    struct Look {
      int expression, leftEye, rightEye;
    };
    for (Look look : {Look{0, 0, 0}, Look{3, 4, 0}, Look{6, 3, 3}, Look{11, 0, 0}, Look{10, 1, 2}}) {
      shell.selectedGirl = girl;
      LoadGirlImages(girl, 2);
      girlRig.SetFace(look.expression);
      girlRig.leftEyeFrame = look.leftEye;
      girlRig.rightEyeFrame = look.rightEye;
      girlRig.partOffsets[PairEyeBlackLeft] = {girlRig.pupilTargets[0], girlRig.pupilTargets[2]};
      girlRig.partOffsets[PairEyeBlackRight] = {girlRig.pupilTargets[1], girlRig.pupilTargets[3]};
      girlRig.scale = 2.2f;
      girlRig.x = 300;
      girlRig.y = girlRig.baseY = 0;
      BringJointTo(JointHead, girl, 250, 560);
      ClearToBackdrop();
      girlRig.Draw();
      std::vector<uint8_t> rgba = platform::sdl::ReadFramePixels();
      // Only the head and shoulders: paint everything left of x 30 and right of x 470 over.
      for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
          if (x < 30 || x > 470) std::copy_n(Backdrop, 3, &rgba[(static_cast<size_t>(y) * ScreenWidth + x) * 4]);
      faces.Add(rgba);
    }
    faces.Write("faces_girl" + std::to_string(girl) + ".png");
  }
}
