#pragma once
#include "playfield/bubble_kinds.h"
#include "playfield/field_object.h"

// Stage motions, kept in stageMotion.
constexpr int MotionNone = 0;
constexpr int MotionSpread = 1;
constexpr int MotionSway = 2;
constexpr int MotionRisers = 3;
constexpr int MotionRisersFast = 4;

// motionTimer at every stage set-up.
constexpr int MotionStartFrames = 180;

// A rising bubble as the motions make it below the floor, before its x is drawn.
// clang-format off
inline constexpr FieldValues RisingBubbleStart = {
    .active = 1, .kind = RisingBubble, .halfWidth = 10, .halfHeight = 10, .hitHalfWidth = 8, .hitHalfHeight = 8,
    .y = 700, .scaleX = 0.22f, .scaleY = 0.22f, .alpha = 0.8f, .hitPoints = 22, .maxHitPoints = 22};
// clang-format on

// One running play frame of the stage's motion over the front bubbles.
void ApplyStageMotion();
