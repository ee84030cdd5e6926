#pragma once
// The built game run as a process of its own, copied into a test's folder (it keeps its save file
// beside itself), with the suite's environment less any display, plus what a test adds in place of
// the suite's own value of each name it sets.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

class GameProcess {
 public:
  // Where the game's standard error goes. A full pipe holds the game in its first write there.
  enum class Errors { Captured, ClosedPipe, FullPipe };

  // Starts `game` (a copy of the built game) from `folder`, which is also its working directory.
  GameProcess(const std::string& game, const std::string& folder, const std::vector<std::string>& environment,
              Errors errors = Errors::Captured);
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // Still running: not ended, and not yet waited for.
  bool Running();
  void Signal(int signal) const;
  // The wait status once the game has ended, or -1 when it runs on past `seconds` (it is then
  // killed). Captured errors are read to their end first.
  int Wait(double seconds);
  const std::string& ErrorText() const { return errors_; }

 private:
  pid_t pid_ = -1;
  int errorPipe_ = -1;
  int fullPipe_ = -1;  // the reader, kept open and never read
  int status_ = -1;
  std::string errors_;
};

// The suite's environment less any display, with `environment` added: what the game is given.
std::vector<std::string> GameEnvironment(const std::vector<std::string>& environment);

// Copies the built game into `folder` as "quobly" and returns its path: the save file it uses is
// the one in `folder`.
std::string CopyTheGameInto(const std::string& folder);

// Seconds a test waits for the game: a sanitizer build starts slowly on a busy machine.
constexpr double Patience = 30;

// A file too short to be a save file: the game moves it aside, says so on standard error, and
// stores the defaults, so the default file appearing shows start-up has read and stored.
void PutAShortSaveFile(const std::string& folder);
// Waits for start-up's store (after PutAShortSaveFile), or for the game to end first.
bool StartUpStored(GameProcess& game, const std::string& folder);
// Puts other settings in the file behind the game's back, as whole as a store would.
void ChangeTheFileUnderTheGame(const std::string& folder);
// A wait status in words; -1 is a game still running.
std::string Describe(int status);

// Waits until `done` holds, for `seconds` at most; whether it held.
bool WaitFor(double seconds, const std::function<bool()>& done);
