#pragma once

// The game's top level: start-up, then passes until Escape, then the exit.
[[noreturn]] void RunGame();

// The same steps one at a time, for tests.
void StartUpGame();
bool QuitRequested();
void RunPass();
void ExitGame();
