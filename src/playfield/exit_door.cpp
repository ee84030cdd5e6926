#include "playfield/exit_door.h"

void ExitDoor::Slide(int) {}
