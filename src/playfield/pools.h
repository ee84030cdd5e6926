#pragma once
#include <array>

#include "playfield/ball.h"
#include "playfield/bg_flowers.h"
#include "playfield/bubble.h"
#include "playfield/exit_door.h"
#include "playfield/paddle.h"
#include "playfield/pointer.h"
#include "playfield/stars.h"

// Every playfield object, made once; an element is free while active is 0.
struct Pools {
  std::array<Bubble, 50> frontBubbles;
  std::array<Bubble, 50> backBubbles;
  std::array<Ball, 10> balls;
  std::array<ExitDoor, 4> exitDoors;
  std::array<Pointer, 30> pointers;
  std::array<Stars, 80> stars;
  std::array<BGFlowers, 3> bgFlowers;
  Paddle paddle;
};

extern Pools pools;
