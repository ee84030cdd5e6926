#pragma once
// Scripted input on the SDL backend: each pass's input reaches the game as the events a real
// window would deliver (focus, button, keys) and a warped pointer.
#include "game_script.h"

// Forgets what the last pass held; for a fresh platform.
void ResetSdlScriptInput();
void ApplySdlScriptInput(const PassInput& in);
