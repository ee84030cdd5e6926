#pragma once
#include "playfield/bubble.h"
#include "playfield/bubble_kinds.h"
#include "playfield/exit_door.h"
#include "playfield/field_object.h"

// The objects as every stage set-up makes them, the bubbles at their full size; the bubbles then get
// their drawn places and speeds.
// clang-format off
inline constexpr FieldValues StageFrontBubble = {
    .active = 1, .kind = PlainBubble, .halfWidth = BubbleFullSize, .halfHeight = BubbleFullSize,
    .hitHalfWidth = 36, .hitHalfHeight = 36, .scaleX = 1, .scaleY = 1, .alpha = 1,
    .hitPoints = FullSizeHitPoints, .maxHitPoints = FullSizeHitPoints};
inline constexpr FieldValues StageBackBubble = {
    .active = 1, .kind = BackBubble, .halfWidth = BubbleFullSize, .halfHeight = BubbleFullSize,
    .hitHalfWidth = 36, .hitHalfHeight = 36, .scaleX = 1, .scaleY = 1, .alpha = 1,
    .hitPoints = FullSizeHitPoints, .maxHitPoints = FullSizeHitPoints};
inline constexpr FieldValues StagePaddle = {
    .active = 1, .kind = 1, .halfWidth = 40, .halfHeight = 10, .hitHalfWidth = 80, .hitHalfHeight = 20,
    .x = 200, .y = 10, .scaleX = 1, .scaleY = 1, .alpha = 1, .hitPoints = 10, .maxHitPoints = 10};
// The two sliding bottom halves, then the two fixed top pieces, drawn upside down.
inline constexpr FieldValues StageDoors[4] = {
    {.active = 1, .kind = BottomDoor, .halfWidth = 150, .halfHeight = 15, .hitHalfWidth = 145, .hitHalfHeight = 2,
     .x = LeftHalfClosedX,  .y = 640, .scaleX = 1, .scaleY = 1, .alpha = 1},
    {.active = 1, .kind = BottomDoor, .halfWidth = 150, .halfHeight = 15, .hitHalfWidth = 145, .hitHalfHeight = 2,
     .x = RightHalfClosedX, .y = 640, .scaleX = 1, .scaleY = 1, .alpha = 1},
    {.active = 1, .kind = TopDoor,    .halfWidth = 150, .halfHeight = 15, .hitHalfWidth = 145, .hitHalfHeight = 5,
     .x = -50,              .y = 0,   .scaleX = 1, .scaleY = -1, .alpha = 1},
    {.active = 1, .kind = TopDoor,    .halfWidth = 150, .halfHeight = 15, .hitHalfWidth = 145, .hitHalfHeight = 5,
     .x = 650,              .y = 0,   .scaleX = 1, .scaleY = -1, .alpha = 1},
};
// clang-format on

// The girl's pose sequence on a stage 1..10: girl 0 plays 1 to 6, girl 1 7 to 12, girl 2 13 to 18.
int StagePoseSequence(int girl, int stage);

// The handler of StageSetup: builds the stage of shell.selectedGirl and shell.stage from scratch
// and hands over to Serve.
void SetUpStage();
