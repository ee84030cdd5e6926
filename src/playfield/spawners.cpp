#include "playfield/spawners.h"

// Stand-ins until the effect spawners are written.
void SpawnPointsPopup(float, float, int) {}
void SplitBall(const Ball&) {}
int FindFreeFrontBubble() { return -1; }
void SpawnStarShower(float, float) {}
void SpawnStarBurst(float, float) {}
void SpawnStarSplash(float, float) {}
void SpawnSparkle(float, float) {}
