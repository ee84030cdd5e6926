#include "playfield/ball.h"

#include <algorithm>
#include <utility>

#include "platform/degree_math.h"
#include "playfield/bubble.h"
#include "playfield/contact.h"
#include "playfield/exit_door.h"
#include "playfield/field_edges.h"
#include "playfield/paddle.h"
#include "playfield/play_values.h"
#include "playfield/pointer.h"
#include "playfield/pools.h"
#include "playfield/spawners.h"
#include "shared_state/effects_and_music.h"

using platform::AbsReal;

namespace {

constexpr int GlowFrames = 30;
constexpr int LostFrames = 30;
constexpr float LaunchSpeed = 8;
// A ball meets a side wall this close to it, and is put back twice as far inside.
constexpr float WallReach = 5;
constexpr float LeftWallX = WallReach;
constexpr float RightWallX = FieldWidth - WallReach;
// A path this close to the vertical leaves a side wall this many degrees off it, and one this close to
// the horizontal leaves it this many degrees upward.
constexpr float WallOffVertical = 5;
constexpr float WallAboveHorizontal = 10;
constexpr int MissFrames = 180;
// A ball out of play is parked this far above the field, out of every object's reach.
constexpr float ParkedY = -999;
// A ball that meets a door this high has met a top door; the bottom halves lie far lower.
constexpr float TopDoorReach = 200;

// A hit scores this on the front layer, and play.speedHitScore on the back.
constexpr int FrontHitPoints = 10;
// A hit pushes the bubble this much away from the ball sideways and this much down, or kicks one
// resting on the floor (falling slower than FloorRestSpeed) up at FloorKick.
constexpr float HitPush = 2;
constexpr float FloorRestSpeed = 0.5f;
constexpr float FloorKick = 4;
// What a hit takes off a tough and a growing bubble; a growing one taken below 0 is left this many.
constexpr int ToughHitDamage = 1;
constexpr int GrowingHitDamage = 20;
constexpr int GrowingLeftPoints = 5;
// A tough bubble swells as it weakens, toward 1 + ToughSwell times its full size as its hit points run out.
constexpr float ToughSwell = 5;

// A front pop adds FrontPopBonus to the bonus and opens the bottom doors one step more; a back pop
// scores the bonus cashed in and BackPopPoints, then adds BackPopBonus.
constexpr int FrontPopBonus = 1000;
constexpr float DoorStepsPerPop = 1;
constexpr int BackPopPoints = 100;
constexpr int BackPopBonus = 500;

// The items a popped bubble releases to the ball that popped it.
constexpr float SpeedUpStep = 2;
constexpr float SlowDownSpeed = 7;
constexpr int SplitBubbleSplits = 1;
constexpr int MultiBallSplits = 8;
// Each bounce off the bottom of the back layer speeds a ball up by this.
constexpr float BottomBounceSpeedUp = 1;
// Up to this speed a ball always ends a frame inside the paddle's or a top door's box before it can
// pass it, and keeps the path it has always had; a faster one is swept along its path.
constexpr float SweptSpeed = 12;

float MirrorAngle(float angle) { return angle <= 180 ? 180 - angle : 540 - angle; }

void StartClearedPhase(int phase) {
  play.playPhase = phase;
  play.phaseTimer = ClosingPhaseFrames;
  // A life still pending from a ball lost before the clear is not taken.
  play.missTimer = 0;
}

// A box that a ball meets when its centre comes within the box grown by the ball's half sizes.
struct ContactBox {
  float left, top, right, bottom;
  bool Holds(float px, float py) const { return px >= left && px <= right && py >= top && py <= bottom; }
};

ContactBox GrownBox(const FieldObject& o, int halfWidth, int halfHeight, int ballHalfWidth, int ballHalfHeight) {
  float w = static_cast<float>(halfWidth + ballHalfWidth);
  float h = static_cast<float>(halfHeight + ballHalfHeight);
  return {o.x - w, o.y - h, o.x + w, o.y + h};
}

// Where the move from (x0, y0) by (dx, dy) first enters the box, as a fraction of the move; below 0
// when it never does. A move that starts in the box does not enter it.
float EntryAlong(const ContactBox& box, float x0, float y0, float dx, float dy) {
  if (box.Holds(x0, y0)) return -1;
  float enter = 0;
  float leave = 1;
  const float starts[2] = {x0, y0};
  const float moves[2] = {dx, dy};
  const float lows[2] = {box.left, box.top};
  const float highs[2] = {box.right, box.bottom};
  for (int axis = 0; axis < 2; ++axis) {
    if (moves[axis] == 0) {
      if (starts[axis] < lows[axis] || starts[axis] > highs[axis]) return -1;
      continue;
    }
    float t1 = (lows[axis] - starts[axis]) / moves[axis];
    float t2 = (highs[axis] - starts[axis]) / moves[axis];
    if (t1 > t2) std::swap(t1, t2);
    enter = std::max(enter, t1);
    leave = std::min(leave, t2);
    if (enter > leave) return -1;
  }
  return enter;
}

// A fast ball whose move enters the paddle's box or a top door's is put back where it first met it:
// it may have jumped past the box, or landed in it beyond the top edge, which is tested first. The
// paddle's test of the next frame or the door's test of this one then bounces it as a slower ball.
void StopAtJumpedBox(Ball& ball, float x0, float y0) {
  float dx = ball.x - x0;
  float dy = ball.y - y0;
  ContactBox boxes[3];
  int count = 0;
  const Paddle& paddle = pools.paddle;
  if (paddle.active > 0)
    boxes[count++] = GrownBox(paddle, paddle.halfWidth, paddle.halfHeight, ball.halfWidth, ball.halfHeight);
  for (const ExitDoor& door : pools.exitDoors)
    if (door.active > 0 && door.kind == TopDoor)
      boxes[count++] = GrownBox(door, door.hitHalfWidth, door.hitHalfHeight, ball.hitHalfWidth, ball.hitHalfHeight);

  float first = 2;
  const ContactBox* met = nullptr;
  for (int i = 0; i < count; ++i) {
    float t = EntryAlong(boxes[i], x0, y0, dx, dy);
    if (t >= 0 && t < first) {
      first = t;
      met = &boxes[i];
    }
  }
  if (met == nullptr) return;
  // Held inside the box, so the rounding of the fraction cannot leave it a hair outside.
  ball.x = std::clamp(x0 + dx * first, met->left, met->right);
  ball.y = std::clamp(y0 + dy * first, met->top, met->bottom);
}

// The copies of a lost ball start lost too. They are not in play, so they are not counted:
// otherwise the count would never fall back to 0 and the last life would never be taken.
void SplitFrom(const Ball& ball, int times) {
  int inPlay = play.ballsInPlay;
  for (int i = 0; i < times; ++i) SplitBall(ball);
  if (ball.kind == BallLost) play.ballsInPlay = inPlay;
}

}  // namespace

void Ball::Update(int, int, int clicked) {
  if (active <= 0) return;
  if (kind != BallLost) StepGlow();

  const Paddle& paddle = pools.paddle;
  switch (kind) {
    case BallHeld:
      x = paddle.x;
      y = paddle.y + static_cast<float>(2 * halfHeight);
      if (clicked == 1) {
        y += static_cast<float>(halfHeight);
        speed = LaunchSpeed;
        angle = 90;
        kind = BallMoving;
      }
      break;

    case BallMoving:
      Fly();
      MeetSideWall();
      // Both edges are tested in every frame; a ball bounced at the top cannot also meet the bottom.
      MeetTopEdge();
      MeetBottomEdge();
      break;

    case BallCaught:
      x = paddle.x + static_cast<float>(anchorX);
      y = paddle.y + static_cast<float>(2 * halfHeight);
      if (clicked == 1) {
        // Launched clear of the paddle, as a served ball is, so the next frame does not catch it again.
        y += static_cast<float>(halfHeight);
        kind = BallMoving;
      }
      break;

    case BallLost: StepLostAnimation(); break;
  }
}

void Ball::StepGlow() {
  timer += 1;
  if (timer > GlowFrames) timer = 0;
  animState = platform::TruncateToInt(AbsReal(static_cast<float>(timer - GlowFrames / 2)) / (GlowFrames / 2) * 100);
}

void Ball::Fly() {
  SpawnSparkle(x, y);
  angle = platform::RealRemainder(angle, 360);
  float fromX = x;
  float fromY = y;
  x += platform::CosineDeg(angle) * speed;
  y += platform::SineDeg(angle) * speed;
  if (speed > SweptSpeed) StopAtJumpedBox(*this, fromX, fromY);
}

// Degrees with y down: 90 is straight down, 270 straight up, 0 and 180 the horizontal.
void Ball::MeetSideWall() {
  if (x <= LeftWallX) {
    PlaySoundEffect(SeBound2);
    SpawnStarSplash(x, y);
    x = LeftWallX + WallReach;
    if (angle > 90 && angle < 270) angle = MirrorAngle(angle);
    if (angle > 90 - WallOffVertical && angle < 90 + WallOffVertical) angle = 90 - WallOffVertical;
    if (angle > 270 - WallOffVertical && angle < 270 + WallOffVertical) angle = 270 + WallOffVertical;
    if (angle > 360 - WallAboveHorizontal || angle < WallAboveHorizontal) angle = 360 - WallAboveHorizontal;
  } else if (x >= RightWallX) {
    PlaySoundEffect(SeBound2);
    SpawnStarSplash(x, y);
    x = RightWallX - WallReach;
    if (angle < 90 || angle > 270) angle = MirrorAngle(angle);
    if (angle > 90 - WallOffVertical && angle < 90 + WallOffVertical) angle = 90 + WallOffVertical;
    if (angle > 270 - WallOffVertical && angle < 270 + WallOffVertical) angle = 270 - WallOffVertical;
    if (angle > 180 - WallAboveHorizontal && angle < 180 + WallAboveHorizontal) angle = 180 + WallAboveHorizontal;
  }
}

void Ball::MeetTopEdge() {
  if (!(y <= 0)) return;
  y = 0;
  angle = 360 - angle;
  if (StageCleared()) return;
  if (play.playLayer == BackLayer) {
    SpawnStarBurst(x, y);
    if (play.ballsInPlay > 1) {
      play.ballsInPlay -= 1;
      kind = BallLost;
      timer = 0;
    } else {
      // The last ball stays in play and takes the field back to the front.
      play.targetLayer = FrontLayer;
      play.layerFadeTimer = LayerFadeFrames;
    }
  } else {
    play.ballsInPlay -= 1;
    PlaySoundEffect(SeBubblePan);
    SpawnStarShower(x, y);
    kind = BallLost;
    timer = 0;
  }
}

void Ball::MeetBottomEdge() {
  if (!(y > FieldHeight)) return;
  PlaySoundEffect(SeBound2);
  SpawnStarBurst(x, y);
  y = FieldHeight;
  angle = 360 - angle;
  if (play.playLayer == FrontLayer) {
    play.playLayer = BackLayer;
    play.targetLayer = BackLayer;
    play.layerFadeTimer = LayerFadeFrames;
    if (currentMusic == 1) {
      StopMusic();
      StartMusic(2);
      currentMusic = 2;
      for (BGFlowers& flower : pools.bgFlowers) flower.Respawn();
    }
  } else if (!StageCleared()) {
    speed += BottomBounceSpeedUp;
    SpawnPointsPopup(x, y, IconSpeedUp);
  }
}

void Ball::StepLostAnimation() {
  timer += 1;
  if (timer > LostFrames) {
    active = 0;
    y = ParkedY;
    // A ball that fades out after the stage was cleared costs no life.
    if (play.ballsInPlay == 0 && !StageCleared()) {
      play.missTimer = MissFrames;
      if (play.lives == 1) {
        play.playPhase = PhaseGameOver;
        play.phaseTimer = ClosingPhaseFrames;
      }
    }
  }
  scaleX = static_cast<float>(timer) / LostFrames * 30 + 1;
  scaleY = scaleX;
  alpha = 1 - static_cast<float>(timer) / LostFrames;
}

void Ball::CollideDoor(const ExitDoor& door) {
  if (door.active <= 0) return;
  if (!BoxesOverlap(x, y, static_cast<float>(hitHalfWidth), static_cast<float>(hitHalfHeight), door.x, door.y,
                    static_cast<float>(door.hitHalfWidth), static_cast<float>(door.hitHalfHeight)))
    return;
  PlaySoundEffect(SeBubbleHit);
  SpawnStarSplash(x, y);
  if (y <= TopDoorReach)
    y = door.y + static_cast<float>(door.halfHeight);
  else
    y = door.y - static_cast<float>(2 * door.halfHeight);
  angle = 360 - angle;
}

void Ball::CollideBubble(Bubble& bubble) {
  if (!TouchesAnew(bubble)) return;
  HitBubble(bubble);
  DamageBubble(bubble);
  if (bubble.hitPoints > 0)
    TurnOffBubble(bubble);
  else
    PopBubble(bubble);
}

// A contact counts once; the latch clears at the first test without one.
bool Ball::TouchesAnew(Bubble& bubble) const {
  if (bubble.active <= 0 || bubble.hitPoints <= 0 || StageCleared() ||
      !InContact(*this, bubble, static_cast<float>(hitHalfWidth + bubble.hitHalfWidth))) {
    bubble.hitLatch = 0;
    return false;
  }
  return bubble.hitLatch == 0;
}

void Ball::HitBubble(Bubble& bubble) const {
  PlaySoundEffect(bubble.kind == Duck ? SeCwack : SeBubbleHit);
  SpawnStarSplash(x, y);

  if (play.playLayer == FrontLayer) {
    play.score += FrontHitPoints;
    SpawnPointsPopup(x, y, FrontHitPoints);
  } else {
    play.score += play.speedHitScore;
    SpawnPointsPopup(x, y, play.speedHitScore);
  }

  bubble.vx += bubble.x >= x ? HitPush : -HitPush;
  if (bubble.vy > 0 && bubble.vy < FloorRestSpeed)
    bubble.vy = -FloorKick;
  else
    bubble.vy += HitPush;
  bubble.hitLatch = 1;
}

void Ball::DamageBubble(Bubble& bubble) {
  switch (bubble.kind) {
    case Duck:
    case RisingBubble: break;
    case ToughBubble: bubble.hitPoints -= ToughHitDamage; break;
    case GrowingBubble:
      bubble.hitPoints -= GrowingHitDamage;
      if (bubble.hitPoints < 0) bubble.hitPoints = GrowingLeftPoints;
      break;
    default: bubble.hitPoints -= play.hitPower; break;
  }
}

void Ball::TurnOffBubble(Bubble& bubble) {
  // Measured from the direction a, the new path makes three times the old angle.
  float a = AngleBetween(x, y, bubble.x, bubble.y);
  angle = 3 * angle - 2 * a;
  if (angle < 0) angle += 360;
  if (angle >= 360) angle -= 360;

  if (bubble.kind == Duck) return;
  if (bubble.kind == ToughBubble) {
    bubble.halfWidth = platform::TruncateToInt(
        BubbleFullSize *
        (1 + ToughSwell * static_cast<float>(FullSizeHitPoints - bubble.hitPoints) / FullSizeHitPoints));
  } else {
    bubble.halfWidth = bubble.hitPoints * BubbleFullSize / FullSizeHitPoints;
  }
  bubble.halfHeight = bubble.halfWidth;
  bubble.hitHalfWidth = bubble.halfWidth - BubbleHitInset;
  bubble.hitHalfHeight = bubble.hitHalfWidth;
}

void Ball::PopBubble(Bubble& bubble) {
  PlaySoundEffect(SeBubblePan);
  SpawnStarBurst(x, y);
  bubble.hitPoints = 0;
  bubble.animState = BubblePopping;
  bubble.timer = 0;
  bool front = play.playLayer == FrontLayer;
  if (front) {
    play.doorOpenTarget += DoorStepsPerPop;
    play.bonus += FrontPopBonus;
  } else {
    // The bonus from before this pop is cashed in.
    int cashed = CashedBonus(play.bonus) + BackPopPoints;
    play.score += cashed;
    SpawnPointsPopup(x, y, cashed);
    play.bonus += BackPopBonus;
  }

  ReleaseItem(bubble);

  if (front) {
    play.frontQuota -= 1;
    if (play.frontQuota <= 0) StartClearedPhase(PhaseFrontCleared);
  } else {
    play.backQuota -= 1;
    if (play.backQuota <= 0) StartClearedPhase(PhaseBackCleared);
  }
}

void Ball::ReleaseItem(const Bubble& bubble) {
  switch (bubble.kind) {
    case CatchBubble:
      play.catchCount += 1;
      SpawnPointsPopup(bubble.x, bubble.y, IconCatch);
      break;
    case SpeedUpBubble:
      speed += SpeedUpStep;
      SpawnPointsPopup(bubble.x, bubble.y, IconSpeedUp);
      break;
    case SlowDownBubble:
      speed = SlowDownSpeed;
      SpawnPointsPopup(bubble.x, bubble.y, IconSlowDown);
      break;
    case SplitBubble:
      SplitFrom(*this, SplitBubbleSplits);
      SpawnPointsPopup(bubble.x, bubble.y, IconSplit);
      break;
    case MultiBallBubble: SplitFrom(*this, MultiBallSplits); break;
  }
}

float Ball::AngleBetween(float x1, float y1, float x2, float y2) {
  float dx = x1 - x2;
  float dy = y1 - y2;
  if (dx == 0) {
    if (dy > 0) return 90;
    if (dy < 0) return 270;
    return 0;
  }
  if (dy == 0) return dx > 0 ? 0 : 180;
  float t = platform::ArcTanDeg(dy / dx);
  if (dx < 0) return t + 180;
  if (dy < 0) return t + 360;
  return t;
}
