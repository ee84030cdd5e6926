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
// Makes files such as the save file land beside the program. Where the program's folder cannot be
// found or entered, the folder it was started in stays, and a line on standard error says so.
void SetWorkingDirectoryToProgram();
// Makes a hang-up, SIGTERM and SIGINT ask the game to quit as Escape does, whatever SDL does with
// its own handlers, and lets a write to a closed pipe (standard error with its reader gone) fail
// rather than end the program. A second such signal, while the first is still being acted on,
// ends the program at once.
void QuitOnSignals();
// Ends the process on SDL; the headless backend only counts the call.
void EndProgram();

}  // namespace platform
