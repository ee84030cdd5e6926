/*
 * Readies the process (signals, working directory, folder) and the SDL platform in order, then
 * runs the game.
 */
#include "platform/lifecycle.h"
#include "shell/main_loop.h"

int main() {
  platform::QuitOnSignals();
  platform::SetWorkingDirectoryToProgram();
  platform::HoldTheFolder();
  platform::StartPlatform(platform::Backend::Sdl);
  RunGame();
}
