// Handlers of the states whose screens are not built yet.
#include "shell/state_handlers.h"

void StartNewGame() {}
void PrepareServe() {}
void PlayFrame() {}
void NextStageStep() {}
