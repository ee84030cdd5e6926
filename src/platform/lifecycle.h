#pragma once
#include <string>

namespace platform {

enum class Backend { Sdl, Headless };

// Brings up the facilities on the chosen backend. The SDL backend makes its
// window when the game opens the display; the headless one records instead.
// When SDL cannot start, or finds only a driver that shows nothing that
// SDL_VIDEODRIVER did not ask for, the program ends with status 1 and the reason
// on standard error.
void StartPlatform(Backend backend);
void StopPlatform();
Backend CurrentBackend();

void ApplicationTitle(const std::string& title);
const std::string& CurrentApplicationTitle();
// Makes files such as the save file land beside the program.
void SetWorkingDirectoryToProgram();
// Ends the process on SDL; the headless backend only counts the call.
void EndProgram();

}  // namespace platform
