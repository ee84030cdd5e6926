#pragma once

// The two halves of a play frame, which the play screen calls around its heads-up display.
// Space pauses (and mutes the music); a click while paused resumes.
void HandlePauseKey(int clicked);
// The playfield, the girl behind it and everything on it, for the frame being drawn. The flowers,
// the girl, the sparkles and the paddle's catch pulse move as they are drawn, paused or not.
void DrawPlayfield();
// One running frame of the world, with this frame's pointer and click.
void StepPlayfield(int mouseX, int mouseY, int clicked);
