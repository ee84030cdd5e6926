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
// Keeps a second copy of the game off the folder this one keeps its save file in: while one runs
// there, another started there says so in one line on standard error and ends with status 1
// before it reads or writes the file, so it never stores its stale bank over what the first
// stored. Where the folder cannot be locked at all, the game goes on as before.
void HoldTheFolder();
// Makes a hang-up, SIGTERM and SIGINT ask the game to quit as Escape does, whatever SDL does with
// its own handlers, and lets a write to a closed pipe (standard error with its reader gone) fail
// rather than end the program. Signals that come while the game is on its way out never cut the
// settings' store short: a closed terminal sends two hang-ups at once, a session's end a SIGTERM and
// a hang-up. Only one that comes three seconds or more after the first, when the game is stuck and
// someone has waited on it, ends it at once. A count (the third ends it) would not do: those
// bursts can add up to three or more, as a terminal closed when the session ends.
void QuitOnSignals();
// Ends the process on SDL; the headless backend only counts the call.
void EndProgram();

}  // namespace platform
