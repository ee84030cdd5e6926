/*
 * Runs the game binary as a child process in a test folder and watches its save file. GameProcess
 * forks and execs the game with an environment from GameEnvironment, with the child's stderr sent
 * to a pipe the test may capture, close early or fill. Running polls waitpid without blocking and
 * caches the exit status once the child is reaped. Wait gives the child a deadline, kills and
 * reaps it on timeout, then drains any captured stderr; the destructor calls Wait(0), so a child
 * still running is killed. The save helpers read and replace ".000bin" in the folder.
 */
#include "game_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "save_bytes.h"

extern char** environ;

namespace {

// A monotonic clock, so changes to the wall clock do not move WaitFor's deadlines.
double Now() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

// 100 bytes of 7, shorter than a full save file.
void PutAShortSaveFile(const std::string& folder) { WriteSaveBytes(std::vector<uint8_t>(100, 7), folder + "/.000bin"); }

// Waits until the game exits or its save reaches the full default size, then requires both that
// the game is still running and that the bytes equal the defaults.
bool StartUpStored(GameProcess& game, const std::string& folder) {
  std::string file = folder + "/.000bin";
  WaitFor(Patience, [&] { return !game.Running() || ReadSaveBytes(file).size() == DefaultSaveBytes().size(); });
  return game.Running() && ReadSaveBytes(file) == DefaultSaveBytes();
}

// The new bytes are written under another name and renamed over the save, so the game never sees a
// half-written file.
void ChangeTheFileUnderTheGame(const std::string& folder) {
  std::vector<uint8_t> other = DefaultSaveBytes();
  PutSaveInt32(other, 1220, 9);
  WriteSaveBytes(other, folder + "/other");
  std::filesystem::rename(folder + "/other", folder + "/.000bin");
}

std::string Describe(int status) {
  // -1 is the value a GameProcess holds before its child is reaped.
  if (status == -1) return "still running";
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("killed by ") + strsignal(WTERMSIG(status));
  return "status " + std::to_string(status);
}

std::string CopyTheGameInto(const std::string& folder) {
  std::string game = folder + "/quobly";
  std::filesystem::copy_file(QUOBLY_GAME_BINARY, game, std::filesystem::copy_options::overwrite_existing);
  return game;
}

// done is checked before the deadline on each loop, so zero seconds still gives one check; the
// loop polls every 5 ms.
bool WaitFor(double seconds, const std::function<bool()>& done) {
  for (double end = Now() + seconds; !done();) {
    if (Now() > end) return false;
    usleep(5000);
  }
  return true;
}

std::vector<std::string> GameEnvironment(const std::vector<std::string>& environment) {
  // The name is the text before the first '=', or the whole text if there is none.
  auto named = [](const std::string& text) { return text.substr(0, text.find('=')); };
  std::vector<std::string> texts;
  for (char** entry = environ; *entry; ++entry) {
    std::string text = *entry;
    std::string name = named(text);
    // What the test sets replaces the suite's: the first of two is the one a program reads.
    bool replaced = false;
    for (const std::string& each : environment) replaced = replaced || named(each) == name;
    // Display variables are dropped, so the game cannot reach the suite's display unless the test
    // sets them; an entry such as X=1 from the test replaces the suite's X.
    if (!replaced && name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "SDL_VIDEODRIVER") texts.push_back(text);
  }
  // The test's entries go last and are kept whole, duplicates included.
  texts.insert(texts.end(), environment.begin(), environment.end());
  return texts;
}

GameProcess::GameProcess(const std::string& game, const std::string& folder,
                         const std::vector<std::string>& environment, Errors errors) {
  std::vector<std::string> texts = GameEnvironment(environment);
  std::vector<char*> envp;
  // envp points into texts, which must stay alive until execve; both live until the constructor
  // returns.
  for (std::string& text : texts) envp.push_back(text.data());
  envp.push_back(nullptr);
  int pipeEnds[2];
  // If the pipe cannot be made, no child is started and pid_ keeps the value it was initialised
  // with.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return;
  // A pipe whose reader is gone before the game writes a byte.
  if (errors == Errors::ClosedPipe) close(pipeEnds[0]);
  // Fills the pipe without blocking, first in 4096-byte writes and then byte by byte, until it has
  // no room left, so that the game's stderr writes meet a full pipe.
  if (errors == Errors::FullPipe) {
    fcntl(pipeEnds[1], F_SETFL, O_NONBLOCK);
    static const char filler[4096] = {};
    for (size_t size : {sizeof filler, size_t{1}})
      while (write(pipeEnds[1], filler, size) > 0) {
      }
    // Blocking mode is restored, and since the flag belongs to the shared open file, the game's
    // writes would block rather than fail.
    fcntl(pipeEnds[1], F_SETFL, 0);
  }
  // Flushes stdio before fork, so that output still buffered in the suite is not duplicated in the
  // child's copy.
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    // dup2 clears close-on-exec on descriptor 2, so stderr survives execve while the original pipe
    // ends close.
    dup2(pipeEnds[1], 2);
    // The suite's own handlers and ignored signals are not the game's.
    for (int each : {SIGHUP, SIGTERM, SIGINT, SIGPIPE}) signal(each, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    // A blocked-signal mask is inherited across exec, so it is emptied here.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // 126 and 127 tell a failed chdir apart from a failed execve.
    if (chdir(folder.c_str()) != 0) _exit(126);
    char* argv[] = {const_cast<char*>(game.c_str()), nullptr};
    execve(game.c_str(), argv, envp.data());
    _exit(127);
  }
  // The parent drops its write end, so that reads see end of file once the game has closed its
  // own.
  close(pipeEnds[1]);
  if (errors == Errors::Captured) errorPipe_ = pipeEnds[0];
  if (errors == Errors::FullPipe) fullPipe_ = pipeEnds[0];
  pid_ = child;
}

GameProcess::~GameProcess() {
  // A child still running is killed at once and reaped.
  if (Running()) Wait(0);
  if (errorPipe_ >= 0) close(errorPipe_);
  if (fullPipe_ >= 0) close(fullPipe_);
}

bool GameProcess::Running() {
  // status_ is no longer -1 once the child has been reaped, so it is never waited for twice.
  if (pid_ <= 0 || status_ != -1) return false;
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child runs; any result other than the child's pid
  // counts as still running.
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  status_ = status;
  return false;
}

void GameProcess::Signal(int signal) const {
  if (pid_ > 0) kill(pid_, signal);
}

int GameProcess::Wait(double seconds) {
  if (pid_ <= 0) return -1;
  // On timeout, the child is killed and reaped, and status_ becomes -2, which is reported as -1.
  if (!WaitFor(seconds, [this] { return !Running(); })) {
    kill(pid_, SIGKILL);
    int ignored = 0;
    waitpid(pid_, &ignored, 0);
    status_ = -2;
  }
  if (errorPipe_ >= 0) {
    char buffer[512];
    // Reads until end of file, retrying on EINTR and stopping on any other error.
    for (ssize_t got; (got = read(errorPipe_, buffer, sizeof buffer)) != 0;)
      if (got > 0)
        errors_.append(buffer, static_cast<size_t>(got));
      else if (errno != EINTR)
        break;
    close(errorPipe_);
    errorPipe_ = -1;
  }
  return status_ == -2 ? -1 : status_;
}
