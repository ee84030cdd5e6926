// The built game as a player's desktop runs it: ended by a signal, writing to a standard error
// nobody reads, started from a folder too deep to name.
#include "game_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "save_bytes.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr double Patience = 30;  // seconds: a sanitizer build starts slowly on a busy machine

// A file too short to be a save file: the game moves it aside, says so on standard error, and
// stores the defaults, so the default file appearing shows start-up has read and stored.
void PutAShortSaveFile(const std::string& folder) { WriteSaveBytes(std::vector<uint8_t>(100, 7), folder + "/.000bin"); }

// Waits for start-up's store, or for the game to end first.
bool StartUpStored(GameProcess& game, const std::string& folder) {
  std::string file = folder + "/.000bin";
  WaitFor(Patience, [&] { return !game.Running() || ReadSaveBytes(file).size() == DefaultSaveBytes().size(); });
  return game.Running() && ReadSaveBytes(file) == DefaultSaveBytes();
}

// Puts other settings in the file behind the game's back, as whole as a store would.
void ChangeTheFileUnderTheGame(const std::string& folder) {
  std::vector<uint8_t> other = DefaultSaveBytes();
  PutSaveInt32(other, 1220, 9);
  WriteSaveBytes(other, folder + "/other");
  fs::rename(folder + "/other", folder + "/.000bin");
}

std::string Describe(int status) {
  if (status == -1) return "still running";
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("killed by ") + strsignal(WTERMSIG(status));
  return "status " + std::to_string(status);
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
      fs::remove_all(folder);
      fs::create_directory(folder);
      std::string game = CopyTheGameInto(folder);
      PutAShortSaveFile(folder);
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
