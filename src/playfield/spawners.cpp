/*
 * Hands out free pool elements for popups, split balls and stars. Each spawner scans its pool for
 * elements whose active is 0 and fills them in; when none is free the request is quietly dropped.
 * Star spawners draw velocities and a frame from the ThrowRange rows through ThrowStar, while
 * splash and sparkle take free stars from the end of the pool and the others from the front.
 */
#include "playfield/spawners.h"

#include "platform/random.h"
#include "playfield/play_values.h"
#include "playfield/pools.h"
#include "shared_state/shared_images.h"

using platform::RandomIntBetween;

namespace {

constexpr int ThrownLife = 120;

void StartStar(Stars& star, int state, float vx, float vy, int frame, float x, float y, int life) {
  // The star's frame is kept in kind and its lifetime in timer.
  star.Init({.active = state,
             .kind = frame,
             .vx = vx,
             .vy = vy,
             .x = x,
             .y = y,
             .scaleX = 1,
             .scaleY = 1,
             .alpha = 1,
             .timer = life});
  star.image = sharedImages.starsImage;
}

// The random ranges of a thrown star: vy = RandomIntBetween(vyLow, vyHigh) div 10, negated for a
// falling star, and vx = RandomIntBetween(0, vxSpan) - vxShift.
struct ThrowRange {
  int vyLow, vyHigh;
  bool falling;
  int vxSpan, vxShift;
};

// clang-format off
//                                     vyLow  vyHigh  falling  vxSpan  vxShift
constexpr ThrowRange ShowerThrow     = {  30,    100,   true,      29,      14};
constexpr ThrowRange BurstFastThrow  = { 100,    160,   false,     29,      14};
constexpr ThrowRange BurstMidThrow   = {  80,    120,   false,     23,      11};
constexpr ThrowRange BurstSlowThrow  = {  50,    100,   false,     15,       7};
constexpr ThrowRange SplashThrow     = {  50,    100,   false,     15,       7};
// clang-format on

// One thrown star; vy is drawn first, then vx, then the frame.
void ThrowStar(Stars& star, float x, float y, const ThrowRange& range) {
  // Example with ShowerThrow: a draw of 47 gives vy 4, negated to -4 for a falling star; vx is its
  // draw minus 14, so a draw of 0 gives -14.
  int vy = RandomIntBetween(range.vyLow, range.vyHigh) / 10;
  if (range.falling) vy = -vy;
  int vx = RandomIntBetween(0, range.vxSpan) - range.vxShift;
  int frame = RandomIntBetween(0, 3);
  StartStar(star, StarThrown, static_cast<float>(vx), static_cast<float>(vy), frame, x, y, ThrownLife);
}

}  // namespace

void SpawnPointsPopup(float x, float y, int value) {
  for (Pointer& popup : pools.pointers) {
    if (popup.active != 0) continue;
    // The image is left alone: popups draw from the font and banner pictures.
    popup.Init({.active = PopupNew, .kind = 1, .x = x, .y = y, .scaleX = 1, .scaleY = 1, .hitPoints = value});
    return;
  }
}

void SplitBall(const Ball& ball) {
  for (Ball& split : pools.balls) {
    if (split.active != 0) continue;
    // Only the first free ball is used; with none free there is no split and ballsInPlay is
    // unchanged.
    split.active = 1;
    // Everything but the direction follows the original; anchorX and swaySpeed stay the element's own.
    split.kind = ball.kind;
    split.vx = ball.vx;
    split.vy = ball.vy;
    split.speed = ball.speed;
    split.halfWidth = ball.halfWidth;
    split.halfHeight = ball.halfHeight;
    split.hitHalfWidth = ball.hitHalfWidth;
    split.hitHalfHeight = ball.hitHalfHeight;
    split.x = ball.x;
    split.y = ball.y;
    split.extraFloat = ball.extraFloat;
    split.rotation = ball.rotation;
    split.scaleX = ball.scaleX;
    split.scaleY = ball.scaleY;
    split.alpha = ball.alpha;
    split.bounceSpeed = ball.bounceSpeed;
    split.hitPoints = ball.hitPoints;
    split.maxHitPoints = ball.maxHitPoints;
    split.extraInt = ball.extraInt;
    split.animState = ball.animState;
    split.timer = ball.timer;
    split.image = ball.image;
    split.hitLatch = ball.hitLatch;
    // The new ball gets a fresh random angle, so it parts from the original.
    split.angle = static_cast<float>(RandomIntBetween(0, 359));
    play.ballsInPlay += 1;
    return;
  }
}

// Returns the index of the first free front bubble, or -1 when all 50 are in use.
int FindFreeFrontBubble() {
  for (int i = 0; i < static_cast<int>(pools.frontBubbles.size()); ++i)
    if (pools.frontBubbles[i].active == 0) return i;
  return -1;
}

void SpawnStarShower(float x, float y) {
  for (Stars& star : pools.stars)
    if (star.active == 0) ThrowStar(star, x, y, ShowerThrow);
}

void SpawnStarBurst(float x, float y) {
  int made = 0;
  for (Stars& star : pools.stars) {
    if (star.active != 0) continue;
    // Four fast stars, three middle ones, three slow ones.
    if (made < 4)
      ThrowStar(star, x, y, BurstFastThrow);
    else if (made < 7)
      ThrowStar(star, x, y, BurstMidThrow);
    else
      ThrowStar(star, x, y, BurstSlowThrow);
    // Ten stars at most, fewer when fewer are free.
    if (++made == 10) return;
  }
}

void SpawnStarSplash(float x, float y) {
  int made = 0;
  // Scans from the last star down, so splashes take the highest free indices and are the last to
  // clash with the spawners that scan from the front.
  for (int i = static_cast<int>(pools.stars.size()) - 1; i >= 0; --i) {
    if (pools.stars[i].active != 0) continue;
    ThrowStar(pools.stars[i], x, y, SplashThrow);
    if (++made == 5) return;
  }
}

void SpawnSparkle(float x, float y) {
  for (int i = static_cast<int>(pools.stars.size()) - 1; i >= 0; --i) {
    if (pools.stars[i].active != 0) continue;
    // One sparkle at the highest free index, standing still with a random frame.
    StartStar(pools.stars[i], StarSparkle, 0, 0, RandomIntBetween(0, 3), x, y, SparkleLife);
    return;
  }
}
