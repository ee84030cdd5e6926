/*
 * Runs and draws one frame of play. StepPlayfield advances the world in a fixed order: hit scoring
 * from ball speed, stage motion, paddle and balls against the active layer, bubbles, doors,
 * popups, separation, timers, scroll, then the life, phase and extend checks. DrawPlayfield paints
 * back to front, with the front tint and front bubbles weighted by the layer fade. Both work on
 * the shared play and pools globals.
 */
#include "playfield/play_frame.h"

#include <algorithm>

#include "platform/degree_math.h"
#include "platform/drawing.h"
#include "platform/input.h"
#include "playfield/field_edges.h"
#include "playfield/play_values.h"
#include "playfield/pools.h"
#include "playfield/stage_motion.h"
#include "rig/girl_rig.h"
#include "shared_state/effects_and_music.h"
#include "shared_state/game_dimensions.h"
#include "shared_state/shared_images.h"
#include "shared_state/shell_values.h"

namespace {

using platform::AbsReal;

constexpr int ScrollPeriod = 64;
constexpr int CatchPulseFrames = 30;
// A back-layer hit scores BackHitPointsPerSpeed for each step of the fastest ball's speed above
// BackHitBaseSpeed, and LeastBackHitPoints at the least.
constexpr float BackHitBaseSpeed = 7;
constexpr float BackHitPointsPerSpeed = 10;
constexpr int LeastBackHitPoints = 10;
// The backdrop scrolls by the fastest ball's speed beyond this each frame.
constexpr float StillBackdropSpeed = 7;
// The bonus drains by this each frame on the back layer.
constexpr int BonusDrain = 10;
// The bottom doors open toward play.doorOpenTarget by this each frame.
constexpr float DoorOpenSpeed = 0.1f;
// Each joint of the girl draws this many back bubbles after it, in the order of the joints.
constexpr int BubblesPerJoint = 10;

// Largest speed among active balls, or 0 when none is active.
float TopSpeed() {
  float top = 0;
  for (const Ball& ball : pools.balls)
    if (ball.active > 0 && ball.speed > top) top = ball.speed;
  return top;
}

// Half see-through in play; after a stage is cleared it clears over the phase's first 60 frames.
float VeilAlpha() {
  if (!StageCleared()) return 0.5f;
  // clearFrom is 540: at phaseTimer 600 the alpha is 60/120 = 0.5, at 570 it is 0.25, and from 540
  // down it is 0.
  constexpr int clearFrom = ClosingPhaseFrames - 60;
  return play.phaseTimer > clearFrom ? static_cast<float>(play.phaseTimer - clearFrom) / 120.0f : 0.0f;
}

// 1 while the front layer is shown, 0 while the back one is, and between during the fade.
float FrontShare() {
  if (play.layerFadeTimer == 0) return play.playLayer == FrontLayer ? 1.0f : 0.0f;
  // As CountDownTimers lowers the timer, toward the front t 10 gives 0.1 and t 1 gives 1.0; toward
  // the back t 10 gives 0.9 and t 1 gives 0.
  if (play.targetLayer == FrontLayer)
    return static_cast<float>(LayerFadeFrames + 1 - play.layerFadeTimer) / LayerFadeFrames;
  return static_cast<float>(play.layerFadeTimer - 1) / LayerFadeFrames;
}

// A plain white pen with nothing turned or scaled.
void PlainPen(float alpha, int blend) {
  platform::SetDrawColor(255, 255, 255);
  platform::SetDrawRotation(0);
  platform::SetDrawScale(1, 1);
  platform::SetDrawAlpha(alpha);
  platform::SetBlendMode(blend);
}

void DrawBackground() {
  PlainPen(1, platform::SolidBlend);
  platform::SetClipRect(PlayfieldScreenX, PlayfieldScreenY, FieldWidth, FieldHeight);
  platform::DrawImageTiled(sharedImages.stageBgImage, static_cast<float>(play.scrollX),
                           static_cast<float>(play.scrollY), shell.selectedGirl);
  platform::SetClipRect(0, 0, PictureWidth, PictureHeight);
}

void DrawGirl() {
  girlRig.Animate();
  girlRig.ComputeJoints(shell.selectedGirl);
  girlRig.Draw();
}

void FillField() {
  platform::FillRectangle(PlayfieldScreenX, PlayfieldScreenY, FieldWidth, FieldHeight);
  platform::SetDrawColor(255, 255, 255);
}

void DrawBalls() {
  int design = 2 * shell.ballDesign;
  for (Ball& ball : pools.balls) {
    ball.DrawFrame(design);
    if (ball.kind == BallLost) continue;
    float alpha = ball.alpha;
    // The overlay frame design+1 shows with animState as a percentage alpha, so 50 gives 0.5; the
    // ball's own alpha is put back after.
    ball.alpha = static_cast<float>(ball.animState) / 100.0f;
    ball.DrawFrame(design + 1);
    ball.alpha = alpha;
  }
}

void DrawPaddle() {
  Paddle& paddle = pools.paddle;
  paddle.alpha = 1;
  paddle.DrawFrame(0);
  if (play.catchCount <= 0) return;
  paddle.timer += 1;
  if (paddle.timer == CatchPulseFrames) paddle.timer = 0;
  // timer runs 1 to 29 then 0, so alpha is |15 - timer| / 15: 1 at 0, 0 at 15 and near 1 again at
  // 29, one pulse every 30 frames.
  paddle.alpha = AbsReal(static_cast<float>(CatchPulseFrames / 2 - paddle.timer)) / (CatchPulseFrames / 2);
  paddle.DrawFrame(1);
}

void DrawEntranceStrip() {
  PlainPen(1, platform::AlphaBlend);
  platform::DrawImageFrame(sharedImages.enterDoorImage, PlayfieldScreenX, 640, 0);
  platform::SetDrawAlpha(AbsReal(static_cast<float>(32 - play.scrollX)) / 32.0f);
  platform::DrawImageFrame(sharedImages.enterDoorImage, PlayfieldScreenX, 640, 1);
  platform::SetDrawAlpha(1);
}

void MoveAndCollideBalls(int mouseX, int mouseY, int clicked) {
  pools.paddle.MoveTo(mouseX);
  // Every ball meets the paddle before any ball moves this frame.
  for (Ball& ball : pools.balls) pools.paddle.CollideBall(ball);
  // A ball that switches the layer changes nothing for this frame's tests.
  auto& bubbles = play.playLayer == FrontLayer ? pools.frontBubbles : pools.backBubbles;
  for (Ball& ball : pools.balls) {
    ball.Update(mouseX, mouseY, clicked);
    for (Bubble& bubble : bubbles) ball.CollideBubble(bubble);
    for (const ExitDoor& door : pools.exitDoors) ball.CollideDoor(door);
  }
}

void FollowTheGirl() {
  constexpr int anchorJoints[5] = {JointHips, JointRightChest, JointLeftChest, JointLeftHand, JointRightHand};
  for (int i = 0; i < static_cast<int>(pools.backBubbles.size()); ++i) {
    // i / 10 picks the joint: bubbles 0 to 9 follow the hips, 10 to 19 the right chest, and so on
    // up to 40 to 49 and the right hand; the 50-bubble pool fills the five joints exactly.
    const RigJoint& joint = girlRig.joints[static_cast<size_t>(anchorJoints[i / BubblesPerJoint])];
    pools.backBubbles[static_cast<size_t>(i)].FollowAnchor(joint.x, joint.y);
  }
}

template <typename Pool>
void BounceBubblesApart(Pool& bubbles) {
  // Each unordered pair is tried once, j always after i; an inactive first bubble is skipped, but
  // the second is passed on whatever its state.
  for (size_t i = 0; i + 1 < bubbles.size(); ++i) {
    if (bubbles[i].active <= 0) continue;
    for (size_t j = i + 1; j < bubbles.size(); ++j) bubbles[i].BounceOffBubble(bubbles[j]);
  }
}

void AdvanceScroll(float topSpeed) {
  play.scrollX += 1;
  if (play.scrollX >= ScrollPeriod) play.scrollX -= ScrollPeriod;
  // Any offset tiles like the same offset modulo 64, so fast balls need not drive it without bound.
  float next = platform::RealRemainder(static_cast<float>(play.scrollY) + StillBackdropSpeed - topSpeed, ScrollPeriod);
  if (next < 0) next += ScrollPeriod;
  play.scrollY = platform::TruncateToInt(next);
}

void CountDownTimers() {
  if (play.playLayer == BackLayer && play.bonus > 0) play.bonus -= BonusDrain;
  if (play.doorOpen < play.doorOpenTarget) play.doorOpen += DoorOpenSpeed;
  if (play.layerFadeTimer > 0) {
    play.layerFadeTimer -= 1;
    // Only a fade toward the front changes playLayer here, when the timer reaches 0.
    if (play.layerFadeTimer <= 0 && play.targetLayer == FrontLayer) play.playLayer = FrontLayer;
  }
}

void TakeLifeWhenDue() {
  // The countdown runs only while no ball is in play; at 0 a life is lost and, if any remain, the
  // next serve begins. With no lives left the state is not changed here.
  if (play.ballsInPlay != 0 || play.missTimer <= 0) return;
  play.missTimer -= 1;
  if (play.missTimer != 0) return;
  play.lives -= 1;
  if (play.lives > 0) ChangeState(Serve);
}

void EndPhaseWhenDue() {
  if (play.playPhase == PhasePlaying) return;
  play.phaseTimer -= 1;
  // Both a ready phase and a closing phase end here; cleared and game over switch state, while a
  // ready phase just falls back to playing.
  if (play.phaseTimer > 0) return;
  if (StageCleared()) ChangeState(NextStage);
  if (play.playPhase == PhaseGameOver) ChangeState(GameOver);
  play.playPhase = PhasePlaying;
  play.phaseTimer = 0;
}

void GiveExtraLife() {
  // At most one extra life per frame: at 20000 the first is given and the next falls due at 90000.
  if (play.score < play.nextExtend) return;
  play.lives += 1;
  play.nextExtend += play.extendStep;
  PlaySoundEffect(SeExtend);
}

}  // namespace

void HandlePauseKey(int clicked) {
  // Holding space pauses again on every frame; a click in the same frame undoes it at once, since
  // the resume test comes after.
  if (platform::IsKeyHeld(platform::KeySpace)) {
    play.paused = 1;
    MuteMusic();
  }
  if (play.paused == 1 && clicked == 1) {
    play.paused = 0;
    UnmuteMusic();
  }
}

void DrawPlayfield() {
  DrawBackground();
  for (BGFlowers& flower : pools.bgFlowers) {
    flower.Update();
    flower.DrawFrame(shell.selectedGirl);
  }
  DrawGirl();

  PlainPen(VeilAlpha(), platform::AlphaBlend);
  FillField();
  for (Bubble& bubble : pools.backBubbles) bubble.Draw();

  float front = FrontShare();
  PlainPen(1, platform::AlphaBlend);
  platform::SetDrawColor(255, 250, 250);
  platform::SetDrawAlpha(0.8f * front);
  FillField();
  for (Bubble& bubble : pools.frontBubbles) {
    // A popping bubble fades on its own alpha.
    if (bubble.hitPoints > 0) bubble.alpha = front;
    bubble.Draw();
  }

  platform::SetDrawColor(255, 255, 255);
  platform::SetDrawAlpha(1);
  for (Pointer& popup : pools.pointers) popup.DrawPoints();
  for (Stars& star : pools.stars) {
    star.Update();
    star.DrawFrame(star.kind);
  }
  if (!StageCleared()) {
    DrawBalls();
    DrawPaddle();
  }
  DrawEntranceStrip();
  for (ExitDoor& door : pools.exitDoors) door.Draw();
}

void StepPlayfield(int mouseX, int mouseY, int clicked) {
  float topSpeed = TopSpeed();
  // The score for each back-layer hit, taken from speeds before this frame's moves: speed 8 gives
  // 10, 12 gives 50, and anything up to 8 gives the least, 10.
  play.speedHitScore = std::max(
      static_cast<int>(platform::FloorReal((topSpeed - BackHitBaseSpeed) * BackHitPointsPerSpeed)), LeastBackHitPoints);
  ApplyStageMotion();
  MoveAndCollideBalls(mouseX, mouseY, clicked);
  FollowTheGirl();
  for (Bubble& bubble : pools.frontBubbles) {
    bubble.Update();
    bubble.BreedAndGrow();
  }
  pools.exitDoors[0].Slide(0);
  pools.exitDoors[1].Slide(1);
  for (Pointer& popup : pools.pointers) popup.Update();
  BounceBubblesApart(pools.backBubbles);
  BounceBubblesApart(pools.frontBubbles);
  CountDownTimers();
  AdvanceScroll(topSpeed);
  TakeLifeWhenDue();
  EndPhaseWhenDue();
  GiveExtraLife();
}
