// The girl rig's per-frame animation: sequence steps, tweens, blinking, gaze, moves, hops and the chest bounce.
#include <gtest/gtest.h>

#include "platform/random.h"
#include "rig/girl_rig.h"
#include "rig_fixture.h"
#include "shared_state/shell_values.h"

namespace {

class RigMotionTest : public RigTest {
 protected:
  void SetUp() override {
    RigTest::SetUp();
    platform::SeedRandom(7);
    GirlRig& rig = girlRig;
    rig.Setup(0);
    rig.x = 300;
    rig.scale = 1.5f;
    rig.xTarget = 300;
    rig.scaleTarget = 1.5f;
    // One long entry of a pose without rules, so only the animation itself moves the rig.
    rig.sequencePoses[0] = 0;
    rig.sequenceDurations[0] = 100000;
    rig.sequencePoses[1] = -1;
    rig.sequenceDurations[1] = -1;
    rig.sequenceIndex = -1;
    rig.sequenceTimer = 0;
    rig.blinkTimer = 1000;
  }
};

}  // namespace

TEST_F(RigMotionTest, TheSequenceStepsThroughItsEntriesAndFollowsItsMarkers) {
  GirlRig& rig = girlRig;
  // Entry 0 for 2 frames, entry 1 for 3, then back to entry 1.
  const int poses[] = {5, 6, -2};
  const int durations[] = {2, 3, 1};
  for (int i = 0; i < 3; ++i) rig.sequencePoses[i] = poses[i], rig.sequenceDurations[i] = durations[i];
  rig.sequenceIndex = -1;
  rig.sequenceTimer = 0;

  const int indices[] = {0, 0, 1, 1, 1, 1, 1, 1, 1};
  const int timers[] = {2, 1, 3, 2, 1, 3, 2, 1, 3};
  for (int frame = 0; frame < 9; ++frame) {
    rig.Animate();
    EXPECT_EQ(rig.sequenceIndex, indices[frame]) << "frame " << frame;
    EXPECT_EQ(rig.sequenceTimer, timers[frame]) << "frame " << frame;
  }

  rig.sequencePoses[2] = -1;
  rig.sequenceDurations[2] = -1;
  rig.Animate();
  rig.Animate();
  rig.Animate();
  EXPECT_EQ(rig.sequenceIndex, 0);
  EXPECT_EQ(rig.sequenceTimer, 2);
}

TEST_F(RigMotionTest, ASequenceWithoutItsClosingMarkerStartsOverInsteadOfRunningOffItsArrays) {
  GirlRig& rig = girlRig;
  rig.sequencePoses = {};
  rig.sequenceDurations = {};
  for (int frame = 0; frame < 450; ++frame) rig.Animate();
  EXPECT_GE(rig.sequenceIndex, 0);
  EXPECT_LT(rig.sequenceIndex, RigSequenceLength);
}

TEST_F(RigMotionTest, TweensAddTheirStepAndStopPastTheTargetWithoutSnapping) {
  GirlRig& rig = girlRig;
  struct {
    int joint;
    bool stretch;
    float start, target, step;
    float after[4];
  } const cases[] = {
      {JointHead, false, 0, 10, 4, {4, 8, 12, 12}},       // stops one step past
      {JointRightLeg, false, 5, -1, -2, {3, 1, -1, -1}},  // lands exactly, then stops
      {JointLeftHand, true, 1, 0.5f, -0.2f, {0.8f, 0.6f, 0.4f, 0.4f}},
      {JointHips, false, 20, 10, 3, {23, 23, 23, 23}},  // already past: one more step
      {JointUpperBody, true, 1, 2, 0, {1, 1, 1, 1}},    // stopped: never moves
  };
  for (const auto& c : cases) {
    int t = TweenOfJoint(c.joint) + (c.stretch ? 1 : 0);
    float& value = c.stretch ? rig.joints[c.joint].stretch : rig.joints[c.joint].angle;
    value = c.start;
    rig.angleTargets[t] = c.target;
    rig.angleSteps[t] = c.step;
  }
  for (int frame = 0; frame < 4; ++frame) {
    rig.Animate();
    for (const auto& c : cases) {
      float value = c.stretch ? rig.joints[c.joint].stretch : rig.joints[c.joint].angle;
      EXPECT_NEAR(value, c.after[frame], 1e-5) << "joint " << c.joint << " frame " << frame;
    }
  }
  for (const auto& c : cases) EXPECT_EQ(rig.angleSteps[TweenOfJoint(c.joint) + (c.stretch ? 1 : 0)], 0);
}

TEST_F(RigMotionTest, MoveBodyStepsThePlacementAndTheGroundLineTogether) {
  GirlRig& rig = girlRig;
  rig.MoveBody(4, 310, 30, 2);
  EXPECT_FLOAT_EQ(rig.xStep, 2.5f);
  EXPECT_FLOAT_EQ(rig.yStep, 7.5f);
  EXPECT_FLOAT_EQ(rig.scaleStep, 0.125f);
  for (int frame = 0; frame < 4; ++frame) rig.Animate();
  EXPECT_FLOAT_EQ(rig.x, 310);
  EXPECT_FLOAT_EQ(rig.y, 30);
  EXPECT_EQ(rig.baseY, rig.y);  // on the ground the whole way, so no bounce
  EXPECT_EQ(rig.chestBounceLeft, 0);
  EXPECT_EQ(rig.xStep + rig.yStep + rig.scaleStep, 0);
  rig.Animate();
  EXPECT_FLOAT_EQ(rig.x, 310);

  // Three steps of a third do not add up exactly: the move stops where the steps left it.
  rig.MoveBody(3, 311, 30, 2);
  for (int frame = 0; frame < 3; ++frame) rig.Animate();
  EXPECT_NEAR(rig.x, 311, 1e-4);
  EXPECT_EQ(rig.xStep, 0);

  rig.MoveBody(1, 0, 200, 1.5f);
  rig.Animate();
  EXPECT_EQ(rig.x, 0);
  EXPECT_EQ(rig.y, 200);
  EXPECT_EQ(rig.scale, 1.5f);

  // Zero frames would divide by zero; the move takes one frame instead.
  rig.MoveBody(0, 40, 210, 1);
  EXPECT_EQ(rig.xStep, 40);
  rig.Animate();
  EXPECT_EQ(rig.x, 40);
  EXPECT_EQ(rig.y, 210);
  EXPECT_EQ(rig.scale, 1);
}

TEST_F(RigMotionTest, EyesFollowTheirModeAsTheBlinkTimerRunsDown) {
  GirlRig& rig = girlRig;
  struct {
    int mode;
    int left[20];  // left eye frame after each frame, timer 19 down to 0
    int right[20];
  } const cases[] = {
      {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 3, 2, 1, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                         0, 0, 0, 1, 2, 3, 3, 2, 1, 0}},
      {1, {1, 2, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 2, 1, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                         0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {2, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0}, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
                                                                         3, 3, 3, 3, 3, 3, 3, 3, 3, 0}},
      {3, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0}, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4,
                                                                         4, 4, 4, 4, 4, 4, 4, 4, 4, 0}},
      {9,
       {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0},  // unknown modes leave the frames
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
  };
  for (const auto& c : cases) {
    rig.eyeMode = c.mode;
    rig.blinkTimer = 20;
    rig.leftEyeFrame = 2;
    rig.rightEyeFrame = 1;
    for (int frame = 0; frame < 20; ++frame) {
      rig.Animate();
      EXPECT_EQ(rig.leftEyeFrame, c.left[frame]) << "mode " << c.mode << " frame " << frame;
      EXPECT_EQ(rig.rightEyeFrame, c.right[frame]) << "mode " << c.mode << " frame " << frame;
    }
    // The mode ends with the timer: open eyes, blinking, a new interval of 71 to 270 frames.
    EXPECT_EQ(rig.eyeMode, 0);
    EXPECT_GE(rig.blinkTimer, 71);
    EXPECT_LE(rig.blinkTimer, 270);
  }
}

TEST_F(RigMotionTest, BlinkIntervalsCoverTheirWholeRange) {
  GirlRig& rig = girlRig;
  int shortest = 1000, longest = 0;
  for (int i = 0; i < 3000; ++i) {
    rig.blinkTimer = 0;
    rig.Animate();
    shortest = std::min(shortest, rig.blinkTimer);
    longest = std::max(longest, rig.blinkTimer);
  }
  EXPECT_EQ(shortest, 71);
  EXPECT_EQ(longest, 270);
}

TEST_F(RigMotionTest, PupilsDriftAFifthOfAPixelAFrameAndEndOnTheirTargets) {
  GirlRig& rig = girlRig;
  rig.pupilTargets = {1, -0.5f, -2.3f, 0};  // left x, right x, left y, right y
  rig.partOffsets[PairEyeBlackRight].y = 0.1f;
  const RigOffset& left = rig.partOffsets[PairEyeBlackLeft];
  const RigOffset& right = rig.partOffsets[PairEyeBlackRight];
  RigOffset before = left;
  for (int frame = 0; frame < 12; ++frame) {
    rig.Animate();
    EXPECT_LE(std::abs(left.x - before.x), 0.2f + 1e-6f);
    EXPECT_LE(std::abs(left.y - before.y), 0.2f + 1e-6f);
    before = left;
  }
  EXPECT_EQ(left.x, 1);
  EXPECT_EQ(left.y, -2.3f);
  EXPECT_EQ(right.x, -0.5f);
  EXPECT_EQ(right.y, 0);
}

TEST_F(RigMotionTest, AHopRisesFallsLandsOnItsGroundLineAndBouncesTheChest) {
  GirlRig& rig = girlRig;
  shell.selectedGirl = 0;
  rig.outfitVariant = 1;
  rig.StartHop(1);
  EXPECT_EQ(rig.hopVelocity, -3);

  float highest = 0;
  int frames = 0;
  std::vector<int> chest;
  do {
    rig.UpdateHop();
    ++frames;
    highest = std::min(highest, rig.y);
    chest.push_back(rig.partOffsets[PairMuneLeft].y);
    EXPECT_EQ(rig.partOffsets[PairMuneRight].y, chest.back());
    EXPECT_LE(rig.y, rig.baseY);
  } while (rig.hopVelocity != 0 && frames < 100);
  EXPECT_EQ(frames, 15);
  EXPECT_NEAR(highest, -11.55f, 0.01f);
  EXPECT_EQ(rig.y, 0);
  EXPECT_EQ(chest.front(), 10);  // rising, the chest lags below
  EXPECT_EQ(chest[13], -9);      // falling, above
  EXPECT_EQ(chest.back(), -11);  // landing takes the last falling speed
  EXPECT_NEAR(rig.chestBounceLeft, -16.5f, 1e-4);
  EXPECT_EQ(rig.partOffsets[PairMunepLeft].y, 0);  // this chest set leaves the details alone

  // Then it relaxes by 0.3 a frame, to 0 after about 55 frames.
  rig.UpdateHop();
  EXPECT_NEAR(rig.chestBounceLeft, -16.2f, 1e-4);
  for (int frame = 0; frame < 53; ++frame) rig.UpdateHop();
  EXPECT_LT(rig.chestBounceLeft, 0);
  rig.UpdateHop();
  rig.UpdateHop();
  EXPECT_EQ(rig.chestBounceLeft, 0);
  EXPECT_EQ(rig.chestBounceRight, 0);
  EXPECT_EQ(rig.partOffsets[PairMuneLeft].y, 0);
}

TEST_F(RigMotionTest, AHopRunsInsideAnimateBeforeThePlacementMoves) {
  GirlRig& rig = girlRig;
  rig.StartHop(1);
  rig.MoveBody(10, 300, 100, 1.5f);
  rig.Animate();
  EXPECT_FLOAT_EQ(rig.y, -3 + 10);
  EXPECT_FLOAT_EQ(rig.baseY, 10);
  // The move's stop test looks at y with the hop in it: still in the air after ten steps, the figure
  // takes an eleventh and lands on a ground line one step past the target.
  for (int frame = 0; frame < 30; ++frame) rig.Animate();
  EXPECT_EQ(rig.yStep, 0);
  EXPECT_FLOAT_EQ(rig.y, 110);
  EXPECT_EQ(rig.y, rig.baseY);
  EXPECT_EQ(rig.hopVelocity, 0);
}

TEST_F(RigMotionTest, ChestBounceOffsetsFollowTheGirlAndHerChestSet) {
  GirlRig& rig = girlRig;
  struct {
    int girl, outfit;
    int mune, munepY, munepLeftX, munepRightX;
  } const cases[] = {
      {0, 0, 10, 0, 0, 0},  {0, 1, 10, 0, 0, 0},     {0, 2, 20, 33, 0, 0}, {1, 0, 6, 0, 0, 0},
      {1, 1, 6, 0, 0, 0},   {1, 2, 13, 27, 15, -15}, {2, 0, 10, 0, 0, 0},  {2, 1, 10, 0, 0, 0},
      {2, 2, 27, 47, 0, 0}, {3, 2, 0, 0, 0, 0},  // no such girl: no offset is written
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("girl " + std::to_string(c.girl) + " outfit " + std::to_string(c.outfit));
    rig.Setup(0);
    shell.selectedGirl = c.girl;
    rig.outfitVariant = c.outfit;
    rig.y = rig.baseY = 0;
    rig.StartHop(1);
    rig.UpdateHop();  // bounce 15 on the first frame up
    EXPECT_EQ(rig.chestBounceLeft, 15);
    EXPECT_EQ(rig.partOffsets[PairMuneLeft].y, c.mune);
    EXPECT_EQ(rig.partOffsets[PairMuneRight].y, c.mune);
    EXPECT_EQ(rig.partOffsets[PairMunepLeft].y, c.munepY);
    EXPECT_EQ(rig.partOffsets[PairMunepRight].y, c.munepY);
    EXPECT_EQ(rig.partOffsets[PairMunepLeft].x, c.munepLeftX);
    EXPECT_EQ(rig.partOffsets[PairMunepRight].x, c.munepRightX);
  }
}

TEST_F(RigMotionTest, StartHopZeroStopsTheRiseAndGravityBringsTheFigureDown) {
  GirlRig& rig = girlRig;
  rig.StartHop(1);
  rig.UpdateHop();
  rig.UpdateHop();
  rig.StartHop(0);
  int frames = 0;
  while (rig.y < rig.baseY && frames < 50) rig.UpdateHop(), ++frames;
  EXPECT_EQ(rig.y, rig.baseY);
  EXPECT_EQ(rig.hopVelocity, 0);
  EXPECT_LT(frames, 10);
}
