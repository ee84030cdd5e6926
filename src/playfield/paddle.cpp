#include "playfield/paddle.h"

#include "playfield/ball.h"

void Paddle::MoveTo(int) {}
void Paddle::CollideBall(Ball&) {}
