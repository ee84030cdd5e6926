// The girl rig's set-up, joint chain and part drawing.
#include <gtest/gtest.h>

#include "platform/drawing.h"
#include "platform/headless.h"
#include "rig/girl_rig.h"
#include "rig_fixture.h"

using platform::headless::Draws;

namespace {

// Expected screen position of one joint, in the rig's pixel coordinates.
struct Point {
  float x, y;
};

// Checks every joint against its expected position within 0.01 pixel. Each failure message carries
// the joint index, so a broken chain link is named directly.
void ExpectJoints(const GirlRig& rig, const Point (&expected)[RigJointCount]) {
  for (int j = 0; j < RigJointCount; ++j) {
    EXPECT_NEAR(rig.joints[j].x, expected[j].x, 0.01) << "joint " << j;
    EXPECT_NEAR(rig.joints[j].y, expected[j].y, 0.01) << "joint " << j;
  }
}

}  // namespace

// A rig that has not been set up has zero scale, zero stretch, no part images and an all-zero
// sequence.
TEST_F(RigTest, ANewRigHasNoScaleNoStretchAndNoImages) {
  GirlRig rig;
  EXPECT_EQ(rig.scale, 0);
  for (const RigJoint& joint : rig.joints) EXPECT_EQ(joint.stretch, 0);
  for (const auto& image : rig.partImages) EXPECT_FALSE(image);
  // OR-ing the pose and the duration gives zero only when both are zero, so one check covers both
  // arrays.
  for (int i = 0; i < RigSequenceLength; ++i) EXPECT_EQ(rig.sequencePoses[i] | rig.sequenceDurations[i], 0);
}

// Every field below is dirtied first, so each expectation shows whether Setup resets that field or
// leaves it alone.
TEST_F(RigTest, SetupResetsThePoseAndGivesEveryImageItsPivot) {
  GirlRig& rig = girlRig;
  rig.hopVelocity = 4;
  rig.partOffsets[PairEyeBlackLeft] = {1.4f, -0.6f};
  rig.partOffsets[PairMuneRight] = {0, 7};
  rig.joints[JointHead] = {5, 6, 30, 0.5f};
  rig.leftHandFrame = 3;
  rig.eyeMode = 2;
  rig.chestBounceLeft = -3;
  rig.angleTargets[TweenHead] = 12;
  rig.headFrame = 1;
  rig.sequenceIndex = 3;

  // Two set-ups in a row: the pivots checked below are girl 1's (front hair y 210, back hair 235
  // and 240, as in the girl-1 row of the next test). This shows the second call overwrites the
  // first girl's values.
  rig.Setup(2);
  rig.Setup(1);

  EXPECT_EQ(rig.hopVelocity, 0);
  for (const RigOffset& offset : rig.partOffsets) {
    EXPECT_EQ(offset.x, 0);
    EXPECT_EQ(offset.y, 0);
  }
  for (const RigJoint& joint : rig.joints) {
    EXPECT_EQ(joint.angle, 0);
    EXPECT_EQ(joint.stretch, 1);
  }
  // Setup resets angle and stretch but leaves joint positions where they were.
  EXPECT_EQ(rig.joints[JointHead].x, 5);  // positions are ComputeJoints' business
  EXPECT_EQ(rig.leftHandFrame, 1);
  EXPECT_EQ(rig.rightHandFrame, 1);
  EXPECT_EQ(rig.eyeMode, 0);
  EXPECT_EQ(rig.chestBounceLeft, 0);
  // Angle targets, head frame and sequence index also survive Setup, unlike the hand frames, eye
  // mode and chest bounce.
  EXPECT_EQ(rig.angleTargets[TweenHead], 12);
  EXPECT_EQ(rig.headFrame, 1);
  EXPECT_EQ(rig.sequenceIndex, 3);

  // Pivots by slot, as Setup writes them into each part image. A left and right pair need not
  // mirror each other: EyeBlackRight is not EyeWhiteRight moved in x.
  struct {
    int slot;
    float x, y;
  } const pivots[] = {
      {SlotHeadLeft, 84, 194},     {SlotFHairLeft, 90, 210},      {SlotFHairRight, 33, 210},
      {SlotBHairLeft, 102, 235},   {SlotBHairRight, 22, 240},     {SlotEyeLeft, 57, 116},
      {SlotEyeWhiteLeft, 57, 116}, {SlotEyeWhiteRight, -15, 116}, {SlotEyeBlackRight, -18, 102},
      {SlotNose, 12, 68},          {SlotUpbodyLeft, 106, 243},    {SlotHandRight, 35, 12},
      {SlotFootLeft, 72, -197},    {SlotMuneRight, 45, 117},      {SlotMunepRight, -8, 1},
  };
  // Dereferences each listed image, so Setup must have given these slots an image.
  for (const auto& p : pivots) {
    EXPECT_EQ(rig.partImages[p.slot]->pivotX, p.x) << "slot " << p.slot;
    EXPECT_EQ(rig.partImages[p.slot]->pivotY, p.y) << "slot " << p.slot;
  }
}

// Setup(7) names no girl, so it must leave the pivots of the girl set up just before. The right
// eyebrow x is -16 for every girl.
TEST_F(RigTest, EachGirlHasHerOwnHairPivotsAndAnUnknownGirlKeepsThem) {
  struct {
    int girl;
    RigPivot fhairLeft, fhairRight, bhairLeft, bhairRight;
  } const cases[] = {
      {0, {90, 201}, {33, 201}, {102, 223}, {22, 228}},
      {1, {90, 210}, {33, 210}, {102, 235}, {22, 240}},
      {2, {90, 204}, {33, 204}, {142, 228}, {27, 233}},
  };
  for (const auto& c : cases) {
    girlRig.Setup(c.girl);
    girlRig.Setup(7);
    const auto& p = girlRig.partPivots;
    EXPECT_EQ(p[PairOfSlot(SlotFHairLeft)].y, c.fhairLeft.y) << "girl " << c.girl;
    EXPECT_EQ(p[PairOfSlot(SlotFHairRight)].y, c.fhairRight.y) << "girl " << c.girl;
    EXPECT_EQ(p[PairOfSlot(SlotBHairLeft)].x, c.bhairLeft.x) << "girl " << c.girl;
    EXPECT_EQ(p[PairOfSlot(SlotBHairLeft)].y, c.bhairLeft.y) << "girl " << c.girl;
    EXPECT_EQ(p[PairOfSlot(SlotBHairRight)].x, c.bhairRight.x) << "girl " << c.girl;
    EXPECT_EQ(p[PairOfSlot(SlotBHairRight)].y, c.bhairRight.y) << "girl " << c.girl;
    EXPECT_EQ(p[PairOfSlot(SlotMayuRight)].x, -16);
  }
}

// With y 0 the hips land at y 500. The head then sits 124 + 292 above them: 500 - 124 - 292 = 84.
// Left and right joints mirror each other about x 300.
TEST_F(RigTest, JointsAtRestForScaleOneAndAHalf) {
  girlRig.Setup(0);
  girlRig.x = 300;
  girlRig.y = 0;
  girlRig.scale = 1.5f;
  girlRig.ComputeJoints(0);

  // Bone lengths at scale 1.5, in whole pixels. The head bone is 195 at scale 1 (see the test
  // below), and 195 × 1.5 = 292.5 is stored as 292.
  const int bones[RigBoneCount] = {124, 276, 292, 211, 186, 60, 307, 109};
  for (int b = 0; b < RigBoneCount; ++b) EXPECT_EQ(girlRig.boneLengths[b], bones[b]) << "bone " << b;
  const Point expected[RigJointCount] = {
      {300.000, 500.000},  // hips
      {300.000, 376.000},  // upper body
      {300.000, 84.000},   // head
      {187.741, 123.861},  // left shoulder
      {412.259, 123.861},  // right shoulder
      {140.276, 329.454},  // left arm
      {459.724, 329.454},  // right arm
      {104.786, 512.036},  // left hand
      {495.214, 512.036},  // right hand
      {242.044, 515.529},  // left thigh
      {357.956, 515.529},  // right thigh
      {263.460, 821.781},  // left leg
      {336.540, 821.781},  // right leg
      {232.075, 223.398},  // left chest
      {367.925, 223.398},  // right chest
  };
  ExpectJoints(girlRig, expected);
}

// Angles and stretches are set per joint before ComputeJoints, so the positions below show how
// each angle and stretch carries down the chain. The chest joints keep angle 0.
TEST_F(RigTest, JointsAtChosenAnglesAndStretches) {
  GirlRig& rig = girlRig;
  rig.Setup(0);
  rig.x = 300;
  rig.y = 0;
  rig.scale = 1.5f;
  const float angles[RigJointCount] = {10, -20, 15, 30, -25, 40, -35, 50, -45, 20, -15, -30, 25, 0, 0};
  const float stretches[RigJointCount] = {1, 0.9f, 0.8f, 0.7f, 1.1f, 0.6f, 0.5f, 1, 1, 0.5f, 0.75f, 1, 1, 1, 1};
  for (int j = 0; j < RigJointCount; ++j) rig.joints[j].angle = angles[j], rig.joints[j].stretch = stretches[j];
  rig.ComputeJoints(1);

  const Point expected[RigJointCount] = {
      {300.000, 500.000},  // hips
      {321.532, 377.884},  // upper body
      {266.827, 90.320},   // head
      {171.195, 146.069},  // left shoulder
      {384.303, 111.082},  // right shoulder
      {81.752, 269.041},   // left arm
      {553.787, 266.687},  // right arm
      {-23.768, 315.375},  // left hand
      {645.642, 293.736},  // right hand
      {240.228, 489.771},  // left thigh
      {360.000, 497.500},  // right thigh
      {277.363, 638.711},  // left leg
      {304.297, 720.911},  // right leg
      {229.147, 235.275},  // left chest
      {354.933, 215.804},  // right chest
  };
  ExpectJoints(rig, expected);
}

// ComputeJoints(2) sets the lengths at scale 1.5. ComputeJoints(3) at scale 1 keeps them because 3
// is no girl, and the head still stands 124 + 292 above the hips. A known girl recomputes the head
// bone at the new scale, giving 195.
TEST_F(RigTest, AnUnknownGirlKeepsTheBoneLengthsOfTheLastCall) {
  girlRig.Setup(0);
  girlRig.scale = 1.5f;
  girlRig.ComputeJoints(2);
  girlRig.scale = 1;
  girlRig.ComputeJoints(3);
  EXPECT_EQ(girlRig.boneLengths[BoneUpperBodyToHead], 292);
  EXPECT_NEAR(girlRig.joints[JointHead].y, 500 - 124 - 292, 0.01);
  girlRig.ComputeJoints(0);
  EXPECT_EQ(girlRig.boneLengths[BoneUpperBodyToHead], 195);
}

namespace {

// What one draw of a part should look like: image slot, joint it sits on, transform and animation
// frame.
struct DrawnPart {
  int slot;
  int joint;
  float rotation, scaleX, scaleY;
  int frame;
};

// Joint j stands at (10 j, 100 + j); every pair has the offset (pair, -2 pair) but the pupils.
void PoseForDrawing(GirlRig& rig) {
  rig.Setup(0);
  // Scale 2 doubles the pupil offsets. The offsets of the other parts are drawn unscaled.
  rig.scale = 2;
  for (int j = 0; j < RigJointCount; ++j) {
    rig.joints[j].x = 10.0f * j;
    rig.joints[j].y = 100.0f + j;
  }
  const float angles[RigJointCount] = {10, 5, 3, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 0, 0};
  const float stretches[RigJointCount] = {1.2f, 0.8f, 0.5f, 0.6f, 1, 0.5f, 1, 1, 1, 0.6f, 1, 0.5f, 0.75f, 1, 1};
  for (int j = 0; j < RigJointCount; ++j) rig.joints[j].angle = angles[j], rig.joints[j].stretch = stretches[j];
  for (int p = 0; p < RigPairCount; ++p) rig.partOffsets[p] = {static_cast<float>(p), -2.0f * p};
  // Only the two pupils break the (pair, -2 pair) offset pattern.
  rig.partOffsets[PairEyeBlackLeft] = {0.5f, -0.25f};
  rig.partOffsets[PairEyeBlackRight] = {-1.5f, 0.75f};
  rig.headFrame = 1;
  rig.leftEyeFrame = 3;
  rig.rightEyeFrame = 4;
  rig.mouthFrame = 2;
  rig.leftHandFrame = 3;
  rig.rightHandFrame = 0;
}

}  // namespace

// The alpha, blend mode and colour set here are the caller's. Each draw must come out with alpha 1
// and alpha blending, but with the caller's colour.
TEST_F(RigTest, DrawsEveryPartInOrderAtItsJointWithItsTransform) {
  GirlRig& rig = girlRig;
  PoseForDrawing(rig);
  platform::SetDrawAlpha(0.3f);
  platform::SetBlendMode(platform::SolidBlend);
  platform::SetDrawColor(10, 20, 30);
  rig.Draw();

  // Body lean 15; head stretch 0.5 narrows the left half to 1 and widens the right to 4.
  const DrawnPart expected[RigSlotCount] = {
      {SlotBHairLeft, JointHead, 18, 1, 2, 0},
      {SlotBHairRight, JointHead, 18, 4, 2, 0},
      {SlotUpbodyLeft, JointUpperBody, 15, 1.8f, 2, 0},
      {SlotUpbodyRight, JointUpperBody, 15, 1.6f, 2, 0},
      {SlotLowbodyLeft, JointHips, 10, 1.8f, 2, 0},
      {SlotLowbodyRight, JointHips, 10, 1.6f, 2, 0},
      {SlotMomoLeft, JointLeftThigh, 29, 2.10526f, 1.2f, 0},
      {SlotLegLeft, JointLeftLeg, 66, 2, 1, 0},
      {SlotFootLeft, JointLeftLeg, 66, 2, 1, 0},
      {SlotMomoRight, JointRightThigh, 31, 2, 2, 0},
      {SlotLegRight, JointRightLeg, 72, 2, 1.5f, 0},
      {SlotFootRight, JointRightLeg, 72, 2, 1.5f, 0},
      {SlotHeadLeft, JointHead, 18, 1, 2, 1},
      {SlotMayuLeft, JointHead, 18, 1, 2, 0},
      {SlotEyeWhiteLeft, JointHead, 18, 1, 2, 0},
      {SlotEyeBlackLeft, JointHead, 18, 1, 2, 0},
      {SlotEyeLeft, JointHead, 18, 1, 2, 3},
      {SlotMouthLeft, JointHead, 18, 1, 2, 2},
      {SlotHeadRight, JointHead, 18, 4, 2, 1},
      {SlotMayuRight, JointHead, 18, 4, 2, 0},
      {SlotEyeWhiteRight, JointHead, 18, 4, 2, 0},
      {SlotEyeBlackRight, JointHead, 18, 4, 2, 0},
      {SlotEyeRight, JointHead, 18, 4, 2, 4},
      {SlotMouthRight, JointHead, 18, 4, 2, 2},
      {SlotNose, JointHead, 18, 1, 2, 0},
      {SlotFHairLeft, JointHead, 18, 1, 2, 0},
      {SlotFHairRight, JointHead, 18, 4, 2, 0},
      {SlotShoulderLeft, JointLeftShoulder, 22, 2.5f, 1.2f, 0},
      {SlotShoulderRight, JointRightShoulder, 26, 2, 2, 0},
      {SlotMuneLeft, JointLeftChest, 15, 1.42857f, 2, 0},
      {SlotMuneRight, JointRightChest, 15, 2.8f, 2, 0},
      {SlotMunepLeft, JointLeftChest, 15, 1.42857f, 2, 0},
      {SlotMunepRight, JointRightChest, 15, 2.8f, 2, 0},
      {SlotArmLeft, JointLeftArm, 35, 2.66667f, 1, 0},
      {SlotHandLeft, JointLeftHand, 54, 2.66667f, 2.66667f, 3},
      {SlotArmRight, JointRightArm, 43, 2, 2, 0},
      {SlotHandRight, JointRightHand, 66, 2, 2, 0},
  };
  const auto& draws = Draws();
  // One draw per slot, in the fixed back-to-front order listed above.
  ASSERT_EQ(draws.size(), static_cast<size_t>(RigSlotCount));
  for (int i = 0; i < RigSlotCount; ++i) {
    const DrawnPart& e = expected[i];
    const auto& d = draws[i];
    // Failure messages carry the one-based position in the draw order.
    SCOPED_TRACE("order " + std::to_string(i + 1));
    EXPECT_EQ(d.image, rig.partImages[e.slot]);
    EXPECT_EQ(d.frame, e.frame);
    EXPECT_NEAR(d.state.rotation, e.rotation, 1e-4);
    EXPECT_NEAR(d.state.scaleX, e.scaleX, 1e-4);
    EXPECT_NEAR(d.state.scaleY, e.scaleY, 1e-4);
    EXPECT_EQ(d.state.alpha, 1);
    EXPECT_EQ(d.state.blend, platform::AlphaBlend);
    // 10 + 20 + 30 = 60.
    EXPECT_EQ(d.state.r + d.state.g + d.state.b, 60);  // the caller's colour stays
    int pair = PairOfSlot(e.slot);
    float offsetX = static_cast<float>(pair), offsetY = -2.0f * pair;
    // The pupil offsets are doubled by the scale of 2: 0.5 × 2 = 1 and -0.25 × 2 = -0.5.
    if (e.slot == SlotEyeBlackLeft) offsetX = 1, offsetY = -0.5f;  // pupils move by offset times scale
    if (e.slot == SlotEyeBlackRight) offsetX = -3, offsetY = 1.5f;
    EXPECT_FLOAT_EQ(d.x, 10.0f * e.joint + offsetX + 20);
    EXPECT_FLOAT_EQ(d.y, 100.0f + e.joint + offsetY + 20);
  }
  // Draws 14 and 16 are EyeWhiteLeft and EyeLeft. They are compared exactly, not within a
  // tolerance.
  EXPECT_EQ(draws[14].x, draws[16].x);  // the eye white sits exactly under its eye
}

// At rest every angle is 0 and every stretch is 1, so every part takes exactly the figure scale.
TEST_F(RigTest, AtRestEveryPartIsDrawnUnturnedAtTheFigureScale) {
  girlRig.Setup(1);
  girlRig.x = 300;
  girlRig.scale = 1.5f;
  girlRig.ComputeJoints(1);
  girlRig.Draw();
  ASSERT_EQ(Draws().size(), static_cast<size_t>(RigSlotCount));
  for (const auto& d : Draws()) {
    EXPECT_EQ(d.state.rotation, 0);
    EXPECT_EQ(d.state.scaleX, 1.5f);
    EXPECT_EQ(d.state.scaleY, 1.5f);
  }
}

// With chest set 2, Draw writes the chest angles as minus and plus the body lean of 15. Added to
// the lean, the left chest is drawn at 15 - 15 = 0 and the right at 15 + 15 = 30.
TEST_F(RigTest, TheThirdChestSetHangsTheLeftChestUprightAndTurnsTheRightByTwiceTheLean) {
  GirlRig& rig = girlRig;
  PoseForDrawing(rig);
  rig.outfitVariant = 2;
  rig.Draw();
  EXPECT_EQ(rig.joints[JointLeftChest].angle, -15);
  EXPECT_EQ(rig.joints[JointRightChest].angle, 15);
  const auto& draws = Draws();
  EXPECT_NEAR(draws[29].state.rotation, 0, 1e-5);   // MuneLeft
  EXPECT_NEAR(draws[30].state.rotation, 30, 1e-5);  // MuneRight
  EXPECT_NEAR(draws[31].state.rotation, 0, 1e-5);   // MunepLeft
  EXPECT_NEAR(draws[32].state.rotation, 30, 1e-5);  // MunepRight

  // The angles stay until the next draw; a set-up clears them.
  rig.joints[JointHips].angle = 0;
  // ComputeJoints does not recompute the chest angles, even though the lean has changed.
  rig.ComputeJoints(0);
  EXPECT_EQ(rig.joints[JointLeftChest].angle, -15);
  // Setup zeroes every angle, the chest ones included.
  rig.Setup(2);
  EXPECT_EQ(rig.joints[JointLeftChest].angle, 0);
}

// Slots without an image are skipped, not drawn empty. ApplyPivots is called again after the
// images are cleared.
TEST_F(RigTest, APartWhosePictureIsMissingIsLeftOut) {
  GirlRig& rig = girlRig;
  PoseForDrawing(rig);
  rig.partImages[SlotNose].reset();
  rig.partImages[SlotHandRight].reset();
  rig.ApplyPivots();
  rig.Draw();
  const auto& draws = Draws();
  // Two parts are gone, so 35 draws remain.
  ASSERT_EQ(draws.size(), static_cast<size_t>(RigSlotCount - 2));
  // Nose was the 25th draw (index 24). With it gone, FHairLeft moves up into that place.
  EXPECT_EQ(draws[24].image, rig.partImages[SlotFHairLeft]);
  // HandRight was last, so ArmRight now closes the list.
  EXPECT_EQ(draws.back().image, rig.partImages[SlotArmRight]);
}
