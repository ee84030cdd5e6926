// The built game as a player's desktop runs it: ended by a signal or a closed terminal, started
// twice on one folder, writing to a standard error nobody reads, started from a folder too deep
// to name.
#include "game_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "save_bytes.h"
#include "test_support.h"
#include "thread_sanitizer.h"

namespace fs = std::filesystem;

namespace {

// Empties `folder`, puts a copy of the game and a short save file in it; the game's path.
std::string FreshGameFolder(const std::string& folder) {
  fs::remove_all(folder);
  fs::create_directory(folder);
  PutAShortSaveFile(folder);
  return CopyTheGameInto(folder);
}

}  // namespace

class GameProcessTest : public HeadlessTest {};

// Closing the terminal that started the game, a session's end and a launcher's stop end it as
// Escape does: at the end of a frame, with the run's settings stored over what the file held.
TEST_F(GameProcessTest, ASignalToEndStoresTheSettingsAsEscapeDoes) {
  for (bool sdlHandlers : {true, false}) {
    for (int signal : {SIGHUP, SIGTERM, SIGINT}) {
      SCOPED_TRACE(std::string(strsignal(signal)) + (sdlHandlers ? "" : ", SDL_NO_SIGNAL_HANDLERS=1"));
      std::string folder = workDir.path() + "/run";
      std::string game = FreshGameFolder(folder);
      std::vector<std::string> environment{"SDL_VIDEODRIVER=dummy"};
      if (!sdlHandlers) environment.push_back("SDL_NO_SIGNAL_HANDLERS=1");
      GameProcess process(game, folder, environment);
      ASSERT_TRUE(StartUpStored(process, folder)) << Describe(process.Wait(0)) << ": " << process.ErrorText();
      ChangeTheFileUnderTheGame(folder);
      process.Signal(signal);
      int status = process.Wait(Patience);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Describe(status) << ": " << process.ErrorText();
      std::vector<uint8_t> stored = ReadSaveBytes(folder + "/.000bin");
      EXPECT_EQ(stored.size() == DefaultSaveBytes().size() ? SaveInt32At(stored, 1220) : -1,
                SaveInt32At(DefaultSaveBytes(), 1220));
      EXPECT_TRUE(stored == DefaultSaveBytes());
    }
  }
}

// What a closed terminal and a session's end send: a second signal hard on the first, while the
// game is on its way out, must not cut the store short.
TEST_F(GameProcessTest, EndSignalsSentTogetherStillStoreTheSettings) {
  struct Pair {
    int first, second;
  };
  // Two hang-ups sent at once would be one: the closed terminal's pair is the test below.
  for (Pair pair : {Pair{SIGTERM, SIGHUP}, Pair{SIGINT, SIGTERM}}) {
    SCOPED_TRACE(std::string(strsignal(pair.first)) + " then " + strsignal(pair.second));
    std::string folder = workDir.path() + "/run";
    std::string game = FreshGameFolder(folder);
    GameProcess process(game, folder, {"SDL_VIDEODRIVER=dummy"});
    ASSERT_TRUE(StartUpStored(process, folder)) << Describe(process.Wait(0)) << ": " << process.ErrorText();
    ChangeTheFileUnderTheGame(folder);
    process.Signal(pair.first);
    process.Signal(pair.second);
    int status = process.Wait(Patience);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Describe(status) << ": " << process.ErrorText();
    EXPECT_TRUE(ReadSaveBytes(folder + "/.000bin") == DefaultSaveBytes());
  }
}

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether the process sits in a write to a full pipe.
bool WritingToAFullPipe(pid_t pid) {
  return ReadText("/proc/" + std::to_string(pid) + "/wchan").find("pipe_write") != std::string::npos;
}

// Whether every signal sent to the process has been taken by it.
bool NoSignalPending(pid_t pid) {
  std::string status = ReadText("/proc/" + std::to_string(pid) + "/status");
  for (const char* line : {"\nSigPnd:\t", "\nShdPnd:\t"}) {
    size_t at = status.find(line);
    if (at == std::string::npos || status.compare(at + std::strlen(line), 16, std::string(16, '0')) != 0) return false;
  }
  return true;
}

double Seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace

// A game that hangs after it was asked to quit (here held in a write to a standard error nobody
// reads) shrugs off a signal that comes with the first, and ends on one that comes seconds later.
TEST_F(GameProcessTest, AGameStuckOnItsWayOutEndsOnASignalSomeSecondsLater) {
  if (QUOBLY_THREAD_SANITIZER)
    GTEST_SKIP()
        << "ThreadSanitizer holds a signal back until the write it lands in returns, which this one never does";
  std::string game = FreshGameFolder(workDir.path() + "/run");
  GameProcess process(game, workDir.path() + "/run", {"SDL_VIDEODRIVER=dummy"}, GameProcess::Errors::FullPipe);
  ASSERT_TRUE(WaitFor(Patience, [&] { return !process.Running() || WritingToAFullPipe(process.Pid()); }));
  ASSERT_TRUE(process.Running()) << Describe(process.Wait(0));
  process.Signal(SIGTERM);
  process.Signal(SIGHUP);
  ASSERT_TRUE(WaitFor(Patience, [&] { return !process.Running() || NoSignalPending(process.Pid()); }));
  double taken = Seconds();
  EXPECT_TRUE(process.Running()) << Describe(process.Wait(0));
  // The game counts from when it took the first; nothing but the time passing can be waited for.
  WaitFor(Patience, [&] { return !process.Running() || Seconds() > taken + 3.2; });
  EXPECT_TRUE(process.Running()) << Describe(process.Wait(0));
  process.Signal(SIGTERM);
  int status = process.Wait(Patience);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << Describe(status);
}

namespace {

// An interactive bash on a pseudo-terminal of its own, as a terminal window runs it, in `folder`.
class Terminal {
 public:
  Terminal(const std::string& folder, const std::vector<std::string>& environment) {
    std::vector<std::string> texts = GameEnvironment(environment);
    texts.insert(texts.end(), {"PS1=" + std::string(Prompt), "TERM=dumb", "HOME=" + folder,
                               "HISTFILE=" + folder + "/.bash_history"});
    std::vector<char*> envp;
    for (std::string& text : texts) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::fflush(nullptr);
    bash_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (bash_ == 0) {
      for (int each : {SIGHUP, SIGTERM, SIGINT, SIGPIPE}) signal(each, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      if (chdir(folder.c_str()) != 0) _exit(126);
      char* argv[] = {const_cast<char*>("bash"), const_cast<char*>("--norc"), const_cast<char*>("--noprofile"),
                      const_cast<char*>("-i"), nullptr};
      execve("/bin/bash", argv, envp.data());
      _exit(127);
    }
    if (master_ >= 0) fcntl(master_, F_SETFL, O_NONBLOCK);
  }
  ~Terminal() {
    // A test that gave up before the window closed: what bash runs in its foreground goes first.
    pid_t job = master_ >= 0 ? tcgetpgrp(master_) : -1;
    if (job > 0 && job != bash_) kill(-job, SIGKILL);
    Close();
    if (bash_ > 0) {
      kill(bash_, SIGKILL);
      int ignored = 0;
      waitpid(bash_, &ignored, 0);
    }
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Waits for the prompt, and types `line` at it.
  bool Type(const std::string& line) {
    if (!WaitFor(Patience, [this] { return Read().find(Prompt) != std::string::npos; })) return false;
    std::string typed = line + "\n";
    return write(master_, typed.data(), typed.size()) == static_cast<ssize_t>(typed.size());
  }
  // What bash and the programs it started have shown so far.
  const std::string& Read() {
    char buffer[512];
    for (ssize_t got; master_ >= 0 && (got = read(master_, buffer, sizeof buffer)) > 0;)
      shown_.append(buffer, static_cast<size_t>(got));
    return shown_;
  }
  // As the terminal window is closed: its side of the pseudo-terminal goes.
  void Close() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

 private:
  static constexpr const char* Prompt = "quobly-terminal$ ";
  pid_t bash_ = -1;
  int master_ = -1;
  std::string shown_;
};

}  // namespace

// The game started from an interactive bash, its terminal window closed under it: the kernel and
// bash each send it a hang-up, and it ends as Escape ends it, with the run's settings stored.
TEST_F(GameProcessTest, ClosingTheTerminalItWasStartedFromStoresTheSettings) {
  std::string folder = workDir.path() + "/run";
  FreshGameFolder(folder);
  Terminal terminal(folder, {"SDL_VIDEODRIVER=dummy"});
  // The subshell is the job bash hangs up, with the game in it; it lives on to tell how the game
  // ended, and its process group is the job's.
  ASSERT_TRUE(terminal.Type("(echo $BASHPID >job; trap : HUP; ./quobly; echo $? >ended)")) << terminal.Read();
  std::string job = folder + "/job", file = folder + "/.000bin", ended = folder + "/ended";
  bool stored = WaitFor(Patience, [&] { return ReadSaveBytes(file) == DefaultSaveBytes() || fs::exists(ended); });
  pid_t group = static_cast<pid_t>(std::atoi(ReadText(job).c_str()));
  ASSERT_TRUE(stored && group > 0 && !fs::exists(ended)) << terminal.Read();
  ChangeTheFileUnderTheGame(folder);
  terminal.Close();
  bool over = WaitFor(Patience, [&] { return ReadText(ended).find('\n') != std::string::npos; });
  if (!over) kill(-group, SIGKILL);
  EXPECT_EQ(ReadText(ended), "0\n") << "the game's status in bash";
  EXPECT_TRUE(ReadSaveBytes(file) == DefaultSaveBytes());
}

// Two copies started on one folder, as a launcher clicked twice: the second says the game runs
// there already and ends before it reads or writes a byte, and the first keeps the file its own.
TEST_F(GameProcessTest, ASecondCopyOnTheSameFolderSaysSoAndLeavesTheFileAlone) {
  std::string folder = workDir.path() + "/run";
  std::string game = FreshGameFolder(folder);
  auto names = [&] {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename());
    std::sort(found.begin(), found.end());
    return found;
  };
  GameProcess first(game, folder, {"SDL_VIDEODRIVER=dummy"});
  ASSERT_TRUE(StartUpStored(first, folder)) << Describe(first.Wait(0)) << ": " << first.ErrorText();
  std::vector<uint8_t> storedByTheFirst = ReadSaveBytes(folder + "/.000bin");
  std::vector<std::string> namesBefore = names();
  {
    GameProcess second(game, folder, {"SDL_VIDEODRIVER=dummy"});
    int status = second.Wait(Patience);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << Describe(status);
    const std::string& said = second.ErrorText();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("already running from " + fs::canonical(folder).string() + ","), std::string::npos) << said;
  }
  EXPECT_TRUE(ReadSaveBytes(folder + "/.000bin") == storedByTheFirst);
  EXPECT_EQ(names(), namesBefore);
  ChangeTheFileUnderTheGame(folder);
  first.Signal(SIGTERM);
  int status = first.Wait(Patience);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Describe(status);
  EXPECT_TRUE(ReadSaveBytes(folder + "/.000bin") == storedByTheFirst);

  // Once the first has ended, a copy started there plays as ever.
  PutAShortSaveFile(folder);
  GameProcess later(game, folder, {"SDL_VIDEODRIVER=dummy"});
  EXPECT_TRUE(StartUpStored(later, folder)) << Describe(later.Wait(0)) << ": " << later.ErrorText();
  later.Signal(SIGTERM);
  status = later.Wait(Patience);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Describe(status);
}

// A launcher that closed its log, or `quobly 2>&1 | head -n 0`: the game's warnings are lost, and
// the game plays on.
TEST_F(GameProcessTest, AWarningToAStandardErrorNobodyReadsIsLostAndTheGamePlaysOn) {
  std::string game = CopyTheGameInto(workDir.path());
  PutAShortSaveFile(workDir.path());
  GameProcess process(game, workDir.path(), {"SDL_VIDEODRIVER=dummy"}, GameProcess::Errors::ClosedPipe);
  EXPECT_TRUE(StartUpStored(process, workDir.path())) << Describe(process.Wait(0));
  EXPECT_EQ(ReadSaveBytes(".000bin.bad"), std::vector<uint8_t>(100, 7));
  process.Signal(SIGTERM);
  int status = process.Wait(Patience);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Describe(status);
}

namespace {

// Removes `name` in the folder `at` and everything in it, however deep, one level at a time.
void RemoveDeep(int at, const char* name) {
  int fd = openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    unlinkat(at, name, 0);
    return;
  }
  DIR* dir = fdopendir(fd);
  std::vector<std::string> entries;
  while (dirent* entry = dir ? readdir(dir) : nullptr)
    if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") entries.push_back(entry->d_name);
  for (const std::string& entry : entries) RemoveDeep(dirfd(dir), entry.c_str());
  if (dir) closedir(dir);
  unlinkat(at, name, AT_REMOVEDIR);
}

}  // namespace

// The kernel cannot name a program whose path is longer than PATH_MAX: the game keeps the folder
// it was started in for its save file, and says so rather than ignore the player's own file.
TEST_F(GameProcessTest, AGameThatCannotNameItsFolderSaysWhereItKeepsTheSaveFile) {
  std::string level(200, 'd');
  ASSERT_EQ(mkdir("deep", 0755), 0);
  ASSERT_EQ(chdir("deep"), 0);
  size_t length = workDir.path().size() + 5;
  while (length <= PATH_MAX) {
    ASSERT_EQ(mkdir(level.c_str(), 0755), 0);
    ASSERT_EQ(chdir(level.c_str()), 0);
    length += level.size() + 1;
  }
  fs::copy_file(CopyTheGameInto(workDir.path()), "quobly");
  std::string said;
  int status = 0;
  {
    // Without a display the game ends at once, after it has looked for its folder.
    GameProcess process("./quobly", ".", {"SDL_VIDEODRIVER=no-such-video-driver"});
    status = process.Wait(Patience);
    said = process.ErrorText();
  }
  bool saveFileMade = access(".000bin", F_OK) == 0;
  ASSERT_EQ(chdir(workDir.path().c_str()), 0);
  RemoveDeep(AT_FDCWD, "deep");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << Describe(status);
  std::string line =
      "quobly: the game's own folder cannot be found or entered (File name too long), so the save "
      "file is kept in ";
  EXPECT_NE(said.find(line), std::string::npos) << said;
  EXPECT_LT(said.find("cannot be found"), said.find("no display could be opened")) << said;
  EXPECT_FALSE(saveFileMade);
}
