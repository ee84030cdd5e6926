/*
 * Moves each bubble of the field frame by frame: falling and floor bounces, ducks, rising bubbles,
 * steering toward a point, breeding and growth, and contacts between two bubbles. animState 0 or 1
 * is a live bubble, BubblePopping plays the pop until the bubble turns inactive, and any other
 * state leaves it still. Breeder and growing bubbles use anchorX as a frame counter, while a
 * rising bubble sways about it.
 */
#include "playfield/bubble.h"

#include <algorithm>

#include "platform/degree_math.h"
#include "platform/random.h"
#include "playfield/contact.h"
#include "playfield/field_edges.h"
#include "playfield/pools.h"
#include "playfield/spawners.h"
#include "shared_state/shared_images.h"

using platform::AbsReal;
using platform::SignReal;

namespace {

constexpr int PulseFrames = 100;
constexpr float Gravity = 0.1f;
constexpr float DuckExtraGravity = 0.2f;
constexpr float RiseSpeed = 2;
constexpr float RisingExitY = -90;
constexpr float SteerStep = 0.1f;
constexpr float SteerLimit = 5;
// Two bubbles that meet each lose this much of their speed toward the other, down to 0, then turn back.
constexpr float ContactBrake = 2;
// A rising bubble's sideways speed steps by this toward its sway point each frame.
constexpr int SwayStep = 1;
constexpr int PopFrames = 10;
constexpr int BreedFrames = 400;
constexpr int GrowFrames = 30;
constexpr int GrowLimit = 200;
constexpr int GrowingBubbleImage = 7;  // "images/bubble8.png"

void StepPulseTimer(Bubble& b) {
  b.timer += 1;
  if (b.timer >= PulseFrames) b.timer = 0;
}

// The pulse breathes the two axes in antiphase, each between 1 and 1.1.
constexpr int PulseMiddle = PulseFrames / 2;
// At timer 0 PulseX is 1.1 and PulseY is 1; at timer 50 it is the other way round.
float PulseX(int timer) { return 1 + 0.002f * AbsReal(static_cast<float>(PulseMiddle - timer)); }
float PulseY(int timer) { return 1 + 0.002f * (PulseMiddle - AbsReal(static_cast<float>(PulseMiddle - timer))); }

// Alpha is taken before the timer steps, so the last pop frame, timer 9, draws at 0.37. After 10
// frames the bubble goes inactive, having grown by 5 in scale.
void StepPop(Bubble& b) {
  b.alpha = 1 - 0.07f * static_cast<float>(b.timer);
  b.scaleX += 0.5f;
  b.scaleY += 0.5f;
  b.timer += 1;
  if (b.timer >= PopFrames) b.active = 0;
}

bool SkipsContacts(const Bubble& b) {
  // A bubble still rising from its breeder, and a rising bubble, pass through the others.
  return (b.kind == GrowingBubble && b.animState == 0) || b.kind == RisingBubble;
}

}  // namespace

void Bubble::Update() {
  if (active <= 0) return;
  if (animState == 0 || animState == 1) {
    StepPulseTimer(*this);
    if (kind != Duck) {
      scaleX = PulseX(timer) * static_cast<float>(halfWidth) / BubbleFullSize;
      scaleY = PulseY(timer) * static_cast<float>(halfHeight) / BubbleFullSize;
    }
    x += vx;
    y += vy;
    if (vy < 0) {
      vy += Gravity;
      if (vy > 0) bounceSpeed = 0;
    } else {
      vy += Gravity;
    }
    if (x < 0) {
      x = 0;
      vx = -vx;
    }
    if (x > FieldWidth) {
      x = FieldWidth;
      vx = -vx;
    }
    // On the floor a bubble leaves at one less than bounceSpeed, never below 0: with bounceSpeed 3
    // it leaves at vy -2. Passing the top of a rise zeroes bounceSpeed.
    if (y + static_cast<float>(halfHeight) > FieldHeight) {
      y = FieldHeight - static_cast<float>(halfHeight);
      bounceSpeed = std::max(bounceSpeed - 1, 0);
      vy = static_cast<float>(-bounceSpeed);
    }
    // A fixed bubble still moves by the speed it had, then loses it, so a push from a hit lasts
    // one frame.
    if (kind == FixedBubble) {
      vx = 0;
      vy = 0;
    }
    if (kind == Duck) {
      // Rotation swings from -6.25 at timer 0 to 6.25 at timer 50, and a duck falls 0.3 faster
      // each frame.
      rotation = (25 - AbsReal(static_cast<float>(PulseMiddle - timer))) / 4;
      vy += DuckExtraGravity;
    }
    if (kind == RisingBubble) {
      // vy is set anew each frame, so gravity and the floor have no lasting hold on a rising
      // bubble. Its sideways speed swings back and forth about anchorX.
      vy = -RiseSpeed;
      if (y < RisingExitY) active = 0;
      if (x >= static_cast<float>(anchorX))
        swaySpeed -= SwayStep;
      else
        swaySpeed += SwayStep;
      vx = static_cast<float>(swaySpeed);
    }
    // A bred bubble, launched at vy -10, counts as risen once it starts to fall, and only then
    // meets other bubbles.
    if (kind == GrowingBubble && animState == 0 && vy > 0) animState = 1;
  } else if (animState == BubblePopping) {
    StepPop(*this);
  }
}

// Steering adds a fixed 0.1 per axis toward the target and caps each speed at 5, so the bubble
// overshoots and circles in on the point. Its size follows hitPoints, not halfWidth.
void Bubble::FollowAnchor(float targetX, float targetY) {
  if (active <= 0) return;
  if (animState == 0 || animState == 1) {
    StepPulseTimer(*this);
    scaleX = PulseX(timer) * static_cast<float>(hitPoints) / FullSizeHitPoints;
    scaleY = PulseY(timer) * static_cast<float>(hitPoints) / FullSizeHitPoints;
    x += vx;
    y += vy;
    vx += SignReal(targetX - x) * SteerStep;
    vy += SignReal(targetY - y) * SteerStep;
    vx = std::clamp(vx, -SteerLimit, SteerLimit);
    vy = std::clamp(vy, -SteerLimit, SteerLimit);
  } else if (animState == BubblePopping) {
    StepPop(*this);
  }
}

void Bubble::BreedAndGrow() {
  if (active <= 0) return;
  // Every 401 frames a breeder launches a growing bubble upward from just below itself. When no
  // front slot is free, the count restarts anyway.
  if (kind == BreederBubble) {
    anchorX += 1;
    if (anchorX > BreedFrames) {
      anchorX = 0;
      int free = FindFreeFrontBubble();
      if (free >= 0) {
        float childVx = static_cast<float>(platform::RandomIntBetween(0, 8) - 4);
        Bubble& child = pools.frontBubbles[free];
        child.Init({.active = 1,
                    .kind = GrowingBubble,
                    .vx = childVx,
                    .vy = -10,
                    .halfWidth = 22,
                    .halfHeight = 22,
                    .hitHalfWidth = 17,
                    .hitHalfHeight = 17,
                    .x = x,
                    .y = y + 10,
                    .scaleX = 0.5f,
                    .scaleY = 0.5f,
                    .alpha = 1,
                    .hitPoints = 50,
                    .maxHitPoints = 50});
        child.image = sharedImages.bubbleImages[GrowingBubbleImage];
      }
    }
  } else if (kind == GrowingBubble) {
    // Every 31 frames a growing bubble gains one hit point, up to 200, and its sizes scale with
    // it.
    anchorX += 1;
    if (anchorX > GrowFrames) {
      anchorX = 0;
      if (hitPoints < GrowLimit) {
        hitPoints += 1;
        halfWidth = BubbleFullSize * hitPoints / FullSizeHitPoints;
        halfHeight = halfWidth;
        hitHalfWidth = halfWidth - BubbleHitInset;
        hitHalfHeight = hitHalfWidth;
      }
    }
  }
}

void Bubble::BounceOffBubble(Bubble& other) {
  if (other.active <= 0) return;
  if (SkipsContacts(*this) || SkipsContacts(other)) return;
  if (!InContact(*this, other, static_cast<float>(hitHalfWidth + other.hitHalfWidth))) return;

  Bubble& left = x < other.x ? *this : other;
  Bubble& right = x < other.x ? other : *this;
  // Approach speeds are braked, then both are flipped: speeds of 3 and -3 closing in become -1 and
  // 1.
  if (left.vx > 0) left.vx = std::max(left.vx - ContactBrake, 0.0f);
  if (right.vx < 0) right.vx = std::min(right.vx + ContactBrake, 0.0f);
  vx = -vx;
  other.vx = -other.vx;

  // At equal heights the other bubble counts as the upper one.
  bool thisIsUpper = y < other.y;
  Bubble& upper = thisIsUpper ? *this : other;
  Bubble& lower = thisIsUpper ? other : *this;
  float upperVy = upper.vy;
  float lowerVy = lower.vy;
  // The upper bubble takes the lower one's rise, or else a small lift: -0.2 when this bubble is
  // the upper one, -1 when the other is. The lower bubble takes the upper one's fall, or 0.2.
  upper.vy = lowerVy < 0 ? lowerVy : (thisIsUpper ? -0.2f : -1.0f);
  lower.vy = upperVy > 0 ? upperVy : 0.2f;

  // With bounceSpeed at 0, neither bubble springs off the floor afterwards.
  bounceSpeed = 0;
  other.bounceSpeed = 0;
}
