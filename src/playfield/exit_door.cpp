#include "playfield/exit_door.h"

#include "playfield/play_values.h"

void ExitDoor::Slide(int side) {
  if (active <= 0) return;
  // No outer limit: after many pops a half slides out of the field.
  if (side == 0)
    x = LeftHalfClosedX - play.doorOpen * DoorStepWidth;
  else
    x = RightHalfClosedX + play.doorOpen * DoorStepWidth;
}
