#pragma once
#include "playfield/ball.h"

// Each takes free pool elements in its own order; with none free it does nothing.
void SpawnPointsPopup(float x, float y, int value);
void SplitBall(const Ball& ball);
int FindFreeFrontBubble();
void SpawnStarShower(float x, float y);
void SpawnStarBurst(float x, float y);
void SpawnStarSplash(float x, float y);
void SpawnSparkle(float x, float y);
