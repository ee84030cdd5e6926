// ".000bin": its bytes, the blocks moved to and from the tables, and how it is stored.
#include "save/save_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "game_script.h"
#include "platform/file_store.h"
#include "platform/input.h"
#include "save/ranking_tables.h"
#include "save_bytes.h"
#include "shared_state/shell_values.h"
#include "shell/main_loop.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// The default file with another volume, written with the given mode.
std::vector<uint8_t> WriteSaveWithVolume(const std::string& path, int volume, mode_t mode) {
  std::vector<uint8_t> file = DefaultSaveBytes();
  PutSaveInt32(file, 1220, volume);
  WriteSaveBytes(file, path);
  chmod(path.c_str(), mode);
  return file;
}

std::vector<std::string> DirectoryEntries(const std::string& folder = ".") {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs `work` in a child process, so that limits it sets stay there; gives its
// result (0..255), or -1 when the child did not end normally.
int RunInProcess(int (*work)(), bool unprivileged = false) {
  fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    if (unprivileged && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(255);
    _exit(work() & 0xFF);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Runs `work` as a user without privileges, so that permissions hold even when
// the tests run as root. That user may read and enter the work directory.
int RunUnprivileged(int (*work)()) {
  if (geteuid() != 0) return work();
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return -1;
  struct stat info;
  if (stat(cwd, &info) != 0 || chmod(cwd, (info.st_mode & 0777) | 0005) != 0) return -1;
  return RunInProcess(work, true);
}

// Everything under `path` as it lies: each name with its type and permission bits, its inode and
// size, where a link points and the bytes of a regular file. Only regular files are opened.
std::string Inventory(const fs::path& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return path.string() + " missing\n";
  std::string line = path.string() + " mode " + std::to_string(info.st_mode) + " inode " + std::to_string(info.st_ino) +
                     " size " + std::to_string(info.st_size);
  if (S_ISLNK(info.st_mode)) line += " -> " + fs::read_symlink(path).string();
  if (S_ISREG(info.st_mode)) {
    std::vector<uint8_t> bytes = ReadSaveBytes(path);
    line += " bytes " + std::to_string(std::hash<std::string>{}(std::string(bytes.begin(), bytes.end())));
  }
  line += "\n";
  if (S_ISDIR(info.st_mode)) {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(path)) entries.push_back(entry.path());
    std::sort(entries.begin(), entries.end());
    for (const fs::path& entry : entries) line += Inventory(entry);
  }
  return line;
}

// The folders, each empty.
void FreshFolders(std::initializer_list<const char*> folders) {
  for (const char* folder : folders) {
    if (fs::exists(folder)) chmod(folder, 0755);
    fs::remove_all(folder);
    fs::create_directory(folder);
  }
}

// The default file with the given volume.
std::vector<uint8_t> DefaultsWithVolume(int volume) {
  std::vector<uint8_t> file = DefaultSaveBytes();
  PutSaveInt32(file, 1220, volume);
  return file;
}

}  // namespace

class SaveFileTest : public HeadlessTest {};

TEST_F(SaveFileTest, FirstRunCreatesTheDefaultFileAndTables) {
  ASSERT_EQ(DefaultSaveBytes().size(), 1500u);
  StartSaveFileRun();
  std::vector<uint8_t> written = ReadSaveBytes(".000bin");
  EXPECT_EQ(written, DefaultSaveBytes());
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{".000bin"});
  for (int girl = 0; girl < GirlCount; ++girl)
    for (int row = 0; row < RankingRows; ++row) {
      EXPECT_EQ(rankings.localScores[girl][row], 10000 - 1000 * row);
      EXPECT_EQ(rankings.localNames[girl][row], "kestrix   ");
      EXPECT_EQ(rankings.localStages[girl][row], 1);
      EXPECT_EQ(rankings.localNetRanks[girl][row], 0);
      EXPECT_EQ(rankings.netScores[girl][row], 0);
      EXPECT_EQ(rankings.netNames[girl][row], "no records");
      EXPECT_EQ(rankings.netStages[girl][row], 1);
    }
  EXPECT_EQ(shell.volume, 2);
  EXPECT_EQ(shell.ballDesign, 0);
  EXPECT_EQ(rankings.playCount, 0);
  for (int girl = 0; girl < GirlCount; ++girl) EXPECT_EQ(rankings.bestStages[girl], 0);
}

TEST_F(SaveFileTest, EveryBlockSurvivesAWriteAStoreAndTheNextRun) {
  StartSaveFileRun();
  for (int girl = 0; girl < GirlCount; ++girl)
    for (int row = 0; row < RankingRows; ++row) {
      int n = 10 * girl + row;
      rankings.localScores[girl][row] = n == 0 ? INT_MIN : 1000003 * n;
      rankings.localNames[girl][row] = std::string("abcdefghij").substr(0, 10 - row % 3) + std::string(row % 3, ' ');
      rankings.localStages[girl][row] = 1 + n % 11;
      rankings.localNetRanks[girl][row] = n == 29 ? INT_MAX : 7 * n;
      rankings.netScores[girl][row] = -n;
      rankings.netNames[girl][row] = std::string(10, static_cast<char>('a' + n % 26));
      rankings.netStages[girl][row] = 100 + n;
    }
  rankings.playCount = INT_MAX;
  rankings.bestStages[0] = 3;
  rankings.bestStages[1] = 11;
  rankings.bestStages[2] = -4;
  shell.volume = 8;
  shell.ballDesign = 4;
  RankingTables written = rankings;
  saveFile.WriteSettings();
  saveFile.WriteLocalRanking();
  saveFile.WriteNetRanking();
  saveFile.Store();

  std::vector<uint8_t> bytes = ReadSaveBytes(".000bin");
  ASSERT_EQ(bytes.size(), 1500u);
  // Girl 2 row 9 lies last in each block; the settings follow the network rows.
  EXPECT_EQ(SaveInt32At(bytes, 4 + 22 * 29), 1000003 * 29);
  EXPECT_EQ(std::string(bytes.begin() + 4 + 22 * 29 + 4, bytes.begin() + 4 + 22 * 29 + 14), "abcdefghij");
  EXPECT_EQ(SaveInt32At(bytes, 4 + 22 * 29 + 18), INT_MAX);
  EXPECT_EQ(SaveInt32At(bytes, 664 + 18 * 29 + 14), 129);
  EXPECT_EQ(SaveInt32At(bytes, 1204), INT_MAX);
  EXPECT_EQ(SaveInt32At(bytes, 1216), -4);
  EXPECT_EQ(SaveInt32At(bytes, 1220), 8);
  EXPECT_EQ(SaveInt32At(bytes, 1224), 4);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 1228, bytes.end()), std::vector<uint8_t>(272, 0));

  StartSaveFileRun();
  for (int girl = 0; girl < GirlCount; ++girl)
    for (int row = 0; row < RankingRows; ++row) {
      EXPECT_EQ(rankings.localScores[girl][row], written.localScores[girl][row]);
      EXPECT_EQ(rankings.localNames[girl][row], written.localNames[girl][row]);
      EXPECT_EQ(rankings.localStages[girl][row], written.localStages[girl][row]);
      EXPECT_EQ(rankings.localNetRanks[girl][row], written.localNetRanks[girl][row]);
      EXPECT_EQ(rankings.netScores[girl][row], written.netScores[girl][row]);
      EXPECT_EQ(rankings.netNames[girl][row], written.netNames[girl][row]);
      EXPECT_EQ(rankings.netStages[girl][row], written.netStages[girl][row]);
    }
  EXPECT_EQ(rankings.playCount, INT_MAX);
  EXPECT_EQ(rankings.bestStages[1], 11);
  EXPECT_EQ(rankings.bestStages[2], -4);
  EXPECT_EQ(shell.volume, 8);
  EXPECT_EQ(shell.ballDesign, 4);
}

TEST_F(SaveFileTest, NamesAreTenBytesPaddedWith255AndCutAfterTheTenth) {
  StartSaveFileRun();
  rankings.localNames[1][2] = "amy       ";
  rankings.netNames[0][0] = "zork";
  rankings.netNames[0][1] = "abcdefghijkl";
  rankings.netNames[0][2] = "";
  rankings.netNames[2][9] = std::string("\x00\x80\xfe z", 5) + "y";
  saveFile.WriteLocalRanking();
  saveFile.WriteNetRanking();
  saveFile.Store();
  StartSaveFileRun();
  EXPECT_EQ(rankings.localNames[1][2], "amy       ");
  EXPECT_EQ(rankings.netNames[0][0], "zork" + std::string(6, '\xff'));
  EXPECT_EQ(rankings.netNames[0][1], "abcdefghij");
  EXPECT_EQ(rankings.netNames[0][2], std::string(10, '\xff'));
  EXPECT_EQ(rankings.netNames[2][9], std::string("\x00\x80\xfe zy", 6) + std::string(4, '\xff'));
}

TEST_F(SaveFileTest, AFileOfAtLeastAllItsFieldsIsUsedAndStoredBackAtItsOwnSize) {
  // The shortest file that holds every field, a longer one with its own tail, and the largest taken.
  for (size_t size : {size_t{1228}, size_t{3000}, size_t{16 * 1024 * 1024}}) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> file = DefaultSaveBytes();
    PutSaveInt32(file, 0, 0x12345678);  // a foreign header word stays
    file.resize(size);
    for (size_t i = 1228; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 7);
    PutSaveInt32(file, 1220, 6);
    WriteSaveBytes(file, ".000bin");
    StartSaveFileRun();
    EXPECT_EQ(shell.volume, 6);
    saveFile.WriteSettings();
    saveFile.WriteLocalRanking();
    saveFile.WriteNetRanking();
    saveFile.Store();
    EXPECT_EQ(ReadSaveBytes(".000bin"), file);
    EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{".000bin"});
  }
}

TEST_F(SaveFileTest, GarbageOfAFullSizeIsTakenAsItIs) {
  std::vector<uint8_t> file(1500);
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 131 + 17);
  WriteSaveBytes(file, ".000bin");
  StartSaveFileRun();
  EXPECT_EQ(shell.volume, std::clamp(SaveInt32At(file, 1220), 0, 10));
  EXPECT_EQ(rankings.localScores[0][0], SaveInt32At(file, 4));
  EXPECT_EQ(rankings.localNames[0][0], std::string(file.begin() + 8, file.begin() + 18));
  EXPECT_EQ(ReadSaveBytes(".000bin"), file);
}

TEST_F(SaveFileTest, HandEditedSettingsAreUsedAsTheNearestRealOnesAndKeptInTheFile) {
  struct Case {
    int32_t volume, design;  // as the file holds them
    int usedVolume, usedDesign;
  } cases[] = {{99, 1000, 10, 4}, {-4, -3, 0, 0}, {11, 5, 10, 4}, {INT_MIN, INT_MAX, 0, 4}, {7, 3, 7, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.volume << ", " << c.design);
    std::vector<uint8_t> file = DefaultSaveBytes();
    PutSaveInt32(file, 1220, c.volume);
    PutSaveInt32(file, 1224, c.design);
    WriteSaveBytes(file, ".000bin");
    StartSaveFileRun();
    EXPECT_EQ(shell.volume, c.usedVolume);
    EXPECT_EQ(shell.ballDesign, c.usedDesign);
    saveFile.WriteSettings();
    saveFile.Store();
    EXPECT_EQ(ReadSaveBytes(".000bin"), file) << "unchanged settings keep their bytes";

    shell.volume = c.usedVolume == 0 ? 2 : c.usedVolume - 2;
    saveFile.WriteSettings();
    saveFile.Store();
    PutSaveInt32(file, 1220, shell.volume);
    EXPECT_EQ(ReadSaveBytes(".000bin"), file) << "a changed setting is stored, the other kept";
  }
}

TEST_F(SaveFileTest, AFileThatCannotBeUsedIsKeptAsideAndTheDefaultsStored) {
  std::vector<uint8_t> tooLong = DefaultSaveBytes();
  tooLong.resize(16 * 1024 * 1024 + 1, 1);
  std::vector<uint8_t> tooShort = DefaultSaveBytes();
  tooShort.resize(1227);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "shorter than 1228 bytes"},
      {"short", tooShort, "shorter than 1228 bytes"},
      {"over the cap", tooLong, "larger than 16 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteSaveBytes(c.bytes, ".000bin");
    chmod(".000bin", 0640);
    testing::internal::CaptureStderr();
    StartSaveFileRun();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shell.volume, 2);
    EXPECT_EQ(ReadSaveBytes(".000bin"), DefaultSaveBytes());
    EXPECT_EQ(ReadSaveBytes(".000bin.bad"), c.bytes);
    struct stat aside;
    ASSERT_EQ(stat(".000bin.bad", &aside), 0);
    EXPECT_EQ(aside.st_mode & 0777, 0640u);
    EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    EXPECT_NE(said.find(".000bin.bad"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    fs::remove(".000bin.bad");
  }
}

TEST_F(SaveFileTest, WhatIsNotARegularFileIsMovedAsideWhole) {
  fs::create_directory(".000bin");
  WriteSaveBytes({1, 2, 3}, ".000bin/inside");
  testing::internal::CaptureStderr();
  StartSaveFileRun();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("not a regular file"), std::string::npos);
  EXPECT_EQ(ReadSaveBytes(".000bin.bad/inside"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(ReadSaveBytes(".000bin"), DefaultSaveBytes());

  // A FIFO is renamed, never opened: opening it would block the game.
  fs::remove(".000bin");
  ASSERT_EQ(mkfifo(".000bin", 0600), 0);
  testing::internal::CaptureStderr();
  StartSaveFileRun();
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(fs::is_fifo(".000bin.bad1"));
  EXPECT_EQ(ReadSaveBytes(".000bin"), DefaultSaveBytes());
}

TEST_F(SaveFileTest, AnAsideNameThatIsTakenIsNeverReplaced) {
  WriteSaveBytes({1}, ".000bin.bad");
  WriteSaveBytes({2}, ".000bin.bad1");
  WriteSaveBytes({3, 3, 3}, ".000bin");
  testing::internal::CaptureStderr();
  StartSaveFileRun();
  EXPECT_NE(testing::internal::GetCapturedStderr().find(".000bin.bad2"), std::string::npos);
  EXPECT_EQ(ReadSaveBytes(".000bin.bad"), std::vector<uint8_t>{1});
  EXPECT_EQ(ReadSaveBytes(".000bin.bad1"), std::vector<uint8_t>{2});
  EXPECT_EQ(ReadSaveBytes(".000bin.bad2"), (std::vector<uint8_t>{3, 3, 3}));
  EXPECT_EQ(ReadSaveBytes(".000bin"), DefaultSaveBytes());
}

TEST_F(SaveFileTest, AFileTheGameMayNotReadIsKeptAside) {
  std::vector<uint8_t> file = WriteSaveWithVolume(".000bin", 10, 0);
  chmod(".", 0777);  // it may move the file aside and store the defaults
  int volume = RunUnprivileged([] {
    StartSaveFileRun();
    return shell.volume;
  });
  EXPECT_EQ(volume, 2);
  chmod(".000bin.bad", 0600);
  EXPECT_EQ(ReadSaveBytes(".000bin.bad"), file);
  EXPECT_EQ(ReadSaveBytes(".000bin"), DefaultSaveBytes());
}

TEST_F(SaveFileTest, AReadOnlyFileIsUsedButNeverReplaced) {
  std::vector<uint8_t> file = WriteSaveWithVolume(".000bin", 4, 0444);
  StartSaveFileRun();
  EXPECT_EQ(shell.volume, 4);
  shell.volume = 10;
  saveFile.WriteSettings();
  saveFile.Store();
  EXPECT_EQ(ReadSaveBytes(".000bin"), file);
  struct stat info;
  ASSERT_EQ(stat(".000bin", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0444u);
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{".000bin"});
  EXPECT_EQ(shell.volume, 10);  // the game goes on with its values in memory
}

TEST_F(SaveFileTest, AStoreFollowsASymbolicLinkAndKeepsThePermissionBits) {
  fs::create_directory("saves");
  std::vector<uint8_t> file = WriteSaveWithVolume("saves/quobly.sav", 6, 0604);
  fs::create_symlink("saves/quobly.sav", ".000bin");
  // A name like a cut-off store's, beside the target: that folder is not the game's to clear.
  WriteSaveBytes({9}, "saves/quobly.sav.new-A1b2C3");
  struct stat before;
  ASSERT_EQ(stat("saves/quobly.sav", &before), 0);
  StartSaveFileRun();
  EXPECT_EQ(shell.volume, 6);
  shell.volume = 8;
  saveFile.WriteSettings();
  saveFile.Store();
  EXPECT_TRUE(fs::is_symlink(".000bin"));
  EXPECT_EQ(fs::read_symlink(".000bin"), "saves/quobly.sav");
  PutSaveInt32(file, 1220, 8);
  EXPECT_EQ(ReadSaveBytes("saves/quobly.sav"), file);
  struct stat info;
  ASSERT_EQ(stat("saves/quobly.sav", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
  EXPECT_NE(info.st_ino, before.st_ino);  // replaced whole, not rewritten
  EXPECT_EQ(DirectoryEntries("saves"), (std::vector<std::string>{"quobly.sav", "quobly.sav.new-A1b2C3"}));
  EXPECT_EQ(ReadSaveBytes("saves/quobly.sav.new-A1b2C3"), std::vector<uint8_t>{9});
}

namespace {

// Whatever a link may lead to, made at `path`; false where this machine does not let it be made.
using MakeTarget = bool (*)(const char* path);

// One start and one store of a game kept in "game/", which holds a link to "elsewhere/target".
int StartAndStoreInTheGameFolder() {
  StartSaveFileRun("game/.000bin");
  shell.volume = 8;
  saveFile.WriteSettings();
  saveFile.Store();
  return 0;
}

}  // namespace

// A link at the save file's place that leads to anything but a regular file the game can use: the
// link itself goes aside, the defaults are stored as a plain file in the game's folder, and what
// the link leads to, and all beside it, stays exactly as it was.
TEST_F(SaveFileTest, ALinkToWhatCannotBeUsedGoesAsideAndWhereItLeadsIsLeftAlone) {
  struct Case {
    const char* what;
    MakeTarget make;
    const char* reason;
    bool unprivileged;
  } cases[] = {
      {"a directory",
       [](const char* path) {
         if (mkdir(path, 0755) != 0) return false;
         WriteSaveBytes(DefaultSaveBytes(), std::string(path) + "/inside");
         return true;
       },
       "is not a regular file", false},
      {"a FIFO", [](const char* path) { return mkfifo(path, 0644) == 0; }, "is not a regular file", false},
      {"a socket",
       [](const char* path) {
         int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
         bool made = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
         if (fd >= 0) close(fd);
         return made;
       },
       "is not a regular file", false},
      // A node of the null device's numbers, made in the test's own folder.
      {"a device", [](const char* path) { return mknod(path, S_IFCHR | 0666, makedev(1, 3)) == 0; },
       "is not a regular file", false},
      {"nothing", [](const char*) { return true; }, "does not exist", false},
      {"a short file",
       [](const char* path) {
         std::vector<uint8_t> file = DefaultSaveBytes();
         file.resize(1227);
         WriteSaveBytes(file, path);
         return true;
       },
       "is shorter than 1228 bytes", false},
      {"an oversized file",
       [](const char* path) {
         WriteSaveBytes(DefaultSaveBytes(), path);
         return truncate(path, 16 * 1024 * 1024 + 1) == 0;
       },
       "is larger than 16 MiB", false},
      {"a file the player may not read",
       [](const char* path) {
         WriteSaveBytes(DefaultSaveBytes(), path);
         return chmod(path, 0) == 0;
       },
       "cannot be read (Permission denied)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshFolders({"game", "elsewhere"});
    if (!c.make("elsewhere/target")) {
      std::printf("%s cannot be made here: not tried\n", c.what);
      continue;
    }
    WriteSaveBytes({9}, "elsewhere/target.new-A1b2C3");
    fs::create_symlink("../elsewhere/target", "game/.000bin");
    // Both open to anyone, so that only the game's own rule keeps it from touching the other folder.
    chmod("game", 0777);
    chmod("elsewhere", 0777);
    std::string before = Inventory("elsewhere");
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.unprivileged ? RunUnprivileged(StartAndStoreInTheGameFolder) : StartAndStoreInTheGameFolder(), 0);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Inventory("elsewhere"), before);
    std::error_code notALink;
    EXPECT_EQ(fs::read_symlink("game/.000bin.bad", notALink), "../elsewhere/target");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("game/.000bin")));
    EXPECT_EQ(ReadSaveBytes("game/.000bin"), DefaultsWithVolume(8));
    EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    EXPECT_NE(said.find("kept as game/.000bin.bad"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
  // A second link that cannot be used takes the next name, as a file does.
  fs::remove("game/.000bin");
  fs::create_symlink("../elsewhere", "game/.000bin");
  testing::internal::CaptureStderr();
  StartSaveFileRun("game/.000bin");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("kept as game/.000bin.bad1"), std::string::npos);
  EXPECT_TRUE(fs::is_symlink("game/.000bin.bad1"));
}

TEST_F(SaveFileTest, EachStoreKeepsTheModeTheFileHad) {
  for (mode_t mode : {0600, 0640, 0664, 0755}) {
    SCOPED_TRACE(mode);
    WriteSaveWithVolume(".000bin", 2, mode);
    StartSaveFileRun();
    shell.volume = 6;
    saveFile.WriteSettings();
    saveFile.Store();
    struct stat info;
    ASSERT_EQ(stat(".000bin", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode);
    EXPECT_EQ(SaveInt32At(ReadSaveBytes(".000bin"), 1220), 6);
  }
}

namespace {

// A start and two stores, with a line on standard error between the start and the stores.
int StartAndStoreTwice() {
  StartSaveFileRun("game/.000bin");
  int loaded = shell.volume;
  std::fputs("-- stores --\n", stderr);
  for (int volume : {8, 6}) {
    shell.volume = volume;
    saveFile.WriteSettings();
    saveFile.Store();
  }
  return loaded;
}

}  // namespace

// A folder that may not be written around a file that may: the temporary file cannot be made, so
// each store rewrites the file in place (the link's target, for a link), and the first says so.
TEST_F(SaveFileTest, AFileInAFolderThatCannotBeWrittenIsRewrittenInPlaceAndThatIsSaidOnce) {
  for (bool link : {false, true}) {
    SCOPED_TRACE(link ? "a link to a file" : "a file");
    FreshFolders({"game", "saves"});
    const char* file = link ? "saves/quobly.sav" : "game/.000bin";
    WriteSaveWithVolume(file, 4, 0640);
    if (geteuid() == 0) {
      ASSERT_EQ(chown(file, 65534, 65534), 0);  // the player's own file
    }
    if (link) fs::create_symlink("../saves/quobly.sav", "game/.000bin");
    chmod("game", 0555);
    chmod("saves", 0555);
    std::string gameBefore = Inventory("game");
    struct stat before;
    ASSERT_EQ(stat(file, &before), 0);
    testing::internal::CaptureStderr();
    int loaded = RunUnprivileged(StartAndStoreTwice);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(loaded, 4);
    EXPECT_EQ(ReadSaveBytes(file), DefaultsWithVolume(6));
    struct stat after;
    ASSERT_EQ(stat(file, &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(DirectoryEntries("game"), std::vector<std::string>{".000bin"});
    if (link) {
      EXPECT_EQ(Inventory("game"), gameBefore);
    }
    EXPECT_EQ(DirectoryEntries("saves"), link ? std::vector<std::string>{"quobly.sav"} : std::vector<std::string>{});
    EXPECT_EQ(said.substr(0, said.find("-- stores --\n")), "");
    std::string stores = said.substr(said.find("-- stores --\n") + 13);
    EXPECT_NE(stores.find("cannot be replaced whole (its folder cannot be written), so it is rewritten in place"),
              std::string::npos)
        << said;
    EXPECT_EQ(std::count(stores.begin(), stores.end(), '\n'), 1) << said;
  }
  chmod("game", 0755);
  chmod("saves", 0755);
}

namespace {

// Gives the calling process mounts of its own, gone when it ends; false where the machine does not
// let it.
bool OwnMounts() {
  return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// A container's volume of one file: game/.000bin is real.bin, mounted on an empty file of its own.
bool MountTheFileOnItsOwn() {
  WriteSaveWithVolume("real.bin", 4, 0644);
  WriteSaveBytes({}, "game/.000bin");
  return OwnMounts() && mount("real.bin", "game/.000bin", nullptr, MS_BIND, nullptr) == 0;
}

// A file system with no inode left beside the file.
bool UseTheLastInode() {
  if (!OwnMounts() || mount("quobly-test", "game", "tmpfs", 0, "size=64k,nr_inodes=16") != 0) return false;
  WriteSaveWithVolume("game/.000bin", 4, 0644);
  for (int n = 0; n < 64; ++n) {
    int fd = open(("game/filler" + std::to_string(n)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) return errno == ENOSPC;
    close(fd);
  }
  return false;
}

bool (*makeTheFile)() = nullptr;
// What the second store must leave, read before the child starts: a child that runs as another
// user may not reach the fixtures.
std::vector<uint8_t> secondStore;
// A store longer than the file, made the same way.
std::vector<uint8_t> longerStore;

// In the child that stores: makes the file, starts with it and stores twice. 0 when the file is
// the same file and holds the second store's bytes; 1 when the case cannot be made here.
int StoreWhereTheFileCannotBeReplaced() {
  if (makeTheFile && !makeTheFile()) return 1;
  struct stat before, after;
  if (stat("game/.000bin", &before) != 0) return 1;
  if (StartAndStoreTwice() != 4) return 2;
  if (ReadSaveBytes("game/.000bin") != secondStore) return 3;
  return stat("game/.000bin", &after) == 0 && after.st_ino == before.st_ino ? 0 : 4;
}

}  // namespace

// Where the fresh file cannot be made or renamed over the file, but the file itself may be
// written, each store rewrites it in place, and the first says why.
TEST_F(SaveFileTest, AFileThatCannotBeReplacedWholeIsRewrittenInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "each case needs root to make: another user's file, a mount";
  struct Case {
    const char* what;
    bool (*make)();  // run in the storing child; null: made here
    const char* reason;
  } cases[] = {
      {"another user's file in a sticky folder, stored by a third", nullptr, "(Operation not permitted)"},
      {"a file mounted on its own", MountTheFileOnItsOwn, "(Device or resource busy)"},
      {"a file system out of inodes", UseTheLastInode, "(No space left on device)"},
  };
  const char* meaning[] = {"stored", "cannot be made here", "loaded another volume", "holds other bytes",
                           "is another file now"};
  std::string notMade;
  secondStore = DefaultsWithVolume(6);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshFolders({"game"});
    fs::remove("real.bin");
    makeTheFile = c.make;
    if (!c.make) {
      WriteSaveWithVolume("game/.000bin", 4, 0666);
      ASSERT_EQ(chown("game/.000bin", 65533, 65533), 0);
      chmod("game", 01777);
    }
    testing::internal::CaptureStderr();
    int result =
        c.make ? RunInProcess(StoreWhereTheFileCannotBeReplaced) : RunUnprivileged(StoreWhereTheFileCannotBeReplaced);
    std::string said = testing::internal::GetCapturedStderr();
    if (result == 1) {
      notMade += std::string(notMade.empty() ? "" : "; ") + c.what;
      continue;
    }
    ASSERT_GE(result, 0);
    EXPECT_EQ(result, 0) << "the file " << (result < 5 ? meaning[result] : "?") << "\n" << said;
    std::string stores = said.substr(said.find("-- stores --\n") + 13);
    EXPECT_EQ(stores, "quobly: game/.000bin cannot be replaced whole " + std::string(c.reason) +
                          ", so it is rewritten in place\n");
    if (c.make == MountTheFileOnItsOwn) {
      EXPECT_EQ(ReadSaveBytes("real.bin"), DefaultsWithVolume(6));
    }
    if (!c.make) {
      struct stat info;
      ASSERT_EQ(stat("game/.000bin", &info), 0);
      EXPECT_EQ(info.st_uid, 65533u);
      EXPECT_EQ(DirectoryEntries("game"), std::vector<std::string>{".000bin"});
    }
  }
  chmod("game", 0755);
  if (!notMade.empty()) GTEST_SKIP() << "this machine lets no test make " << notMade << "; the others passed";
}

// A rewrite in place that the disk stops part-way puts the old bytes back.
TEST_F(SaveFileTest, ARewriteInPlaceCutOffLeavesTheOldBytes) {
  FreshFolders({"game"});
  std::vector<uint8_t> old = WriteSaveWithVolume("game/.000bin", 4, 0644);
  if (geteuid() == 0) {
    ASSERT_EQ(chown("game/.000bin", 65534, 65534), 0);
  }
  chmod("game", 0555);
  longerStore = DefaultsWithVolume(6);
  longerStore.resize(longerStore.size() + 4096, 1);
  auto store = [] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit small{2000, 2000};
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) return 2;
    auto bank = std::make_shared<platform::ByteBufferData>();
    bank->bytes = longerStore;
    platform::StoreResult stored = platform::StoreReplacing(bank, "game/.000bin");
    return stored.outcome == platform::StoreOutcome::Failed && stored.error == EFBIG ? 0 : 1;
  };
  EXPECT_EQ(geteuid() == 0 ? RunUnprivileged(store) : RunInProcess(store), 0);
  chmod("game", 0755);
  EXPECT_EQ(ReadSaveBytes("game/.000bin"), old);
}

// What stands in the file's place when a store comes is named in the store's one message.
TEST_F(SaveFileTest, AStoreThatFindsNoRegularFileSaysWhatItFound) {
  struct Case {
    const char* kind;
    bool (*make)();
  } cases[] = {
      {"a directory", [] { return mkdir(".000bin", 0755) == 0; }},
      {"a FIFO", [] { return mkfifo(".000bin", 0600) == 0; }},
      {"a socket",
       [] {
         sockaddr_un at{};
         at.sun_family = AF_UNIX;
         std::strcpy(at.sun_path, ".000bin");
         int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
         bool made = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
         if (fd >= 0) close(fd);
         return made;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    StartSaveFileRun();
    fs::remove(".000bin");
    ASSERT_TRUE(c.make());
    testing::internal::CaptureStderr();
    saveFile.Store();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "quobly: .000bin cannot be written (it is " + std::string(c.kind) +
                        ", not a regular file); the values of this run are kept only while it lasts\n");
    EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(".000bin")));
    fs::remove(".000bin");
  }
}

// Where nothing can be written, start-up says so once, and the stores after it fail without a word.
TEST_F(SaveFileTest, WhenNothingCanBeStoredStartUpSaysSoOnce) {
  struct Case {
    const char* what;
    bool folder;
    mode_t fileMode;  // 0: no file
    bool unprivileged;
    const char* reason;
  } cases[] = {
      {"a read-only file", true, 0444, false, "game/.000bin cannot be written (read-only)"},
      {"a file and its folder that the player may not write", true, 0644, true,
       "game/.000bin cannot be written (Permission denied)"},
      {"no file, in a folder the player may not write", true, 0, true,
       "game/.000bin cannot be written (Permission denied)"},
      {"no folder", false, 0, false, "game/.000bin cannot be written (No such file or directory)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A file its runner may not write though its mode allows it is another user's: only root can
    // make one. Anyone else owns the file, and may rewrite it in place.
    if (c.unprivileged && c.fileMode && geteuid() != 0) continue;
    FreshFolders({"game"});
    if (c.fileMode) WriteSaveWithVolume("game/.000bin", 4, c.fileMode);
    chmod("game", 0555);
    if (!c.folder) fs::remove_all("game");
    std::string before = Inventory("game");
    testing::internal::CaptureStderr();
    int loaded = c.unprivileged ? RunUnprivileged(StartAndStoreTwice) : StartAndStoreTwice();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(loaded, c.fileMode ? 4 : 2);
    EXPECT_EQ(Inventory("game"), before);
    size_t stores = said.find("-- stores --\n");
    EXPECT_NE(said.substr(0, stores).find(c.reason), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    EXPECT_EQ(said.substr(stores), "-- stores --\n");
  }
  chmod("game", 0755);
}

TEST_F(SaveFileTest, AStoreCutOffBeforeTheRenameLeavesTheOldFileWhole) {
  StartSaveFileRun();
  shell.volume = 10;
  saveFile.WriteSettings();
  saveFile.Store();
  std::vector<uint8_t> old = ReadSaveBytes(".000bin");

  shell.volume = 0;
  rankings.localNames[0][0] = "zzzzzzzzzz";
  saveFile.WriteSettings();
  saveFile.WriteLocalRanking();
  EXPECT_EQ(platform::StoreReplacing(saveFile.bank, saveFile.fileName, {.beforeRename = [] { return false; }}).outcome,
            platform::StoreOutcome::Failed);
  EXPECT_EQ(ReadSaveBytes(".000bin"), old);
  EXPECT_EQ(DirectoryEntries().size(), 2u);  // the abandoned temporary file sits beside it

  // One that another run of the game in this folder is still writing stays.
  int live = open(".000bin.new-L1ve00", O_CREAT | O_RDWR | O_CLOEXEC, 0600);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  StartSaveFileRun();
  EXPECT_TRUE(fs::exists(".000bin.new-L1ve00"));
  close(live);

  // The next start takes the old file and clears away only the crash's leftovers: regular files
  // of the names the store makes, and nothing else.
  fs::create_directory(".000bin.new-abcdef");
  WriteSaveBytes({1}, ".000bin.newer");
  WriteSaveBytes({2}, ".000bin.new-abc");
  WriteSaveBytes({3}, ".000bin.new-A1b2C3d");
  WriteSaveBytes({4}, ".000bin.new-A1-2C3");
  WriteSaveBytes({5}, ".000bin.new-Q9w8E7");
  StartSaveFileRun();
  EXPECT_EQ(shell.volume, 10);
  EXPECT_EQ(rankings.localNames[0][0], "kestrix   ");
  EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{".000bin", ".000bin.new-A1-2C3", ".000bin.new-A1b2C3d",
                                                          ".000bin.new-abc", ".000bin.new-abcdef", ".000bin.newer"}));
  saveFile.Store();
  EXPECT_EQ(ReadSaveBytes(".000bin"), old);
}

namespace {

// The pipes between a store held at its fresh temporary file and the run that waits for it.
int heldToParent[2] = {-1, -1};
int parentToHeld[2] = {-1, -1};

// Says once that the temporary file has its name, then waits until the parent lets it go on.
bool HoldTheFirstTemporary() {
  static bool held = false;
  if (held) return true;
  held = true;
  char byte = 1;
  return write(heldToParent[1], &byte, 1) == 1 && read(parentToHeld[0], &byte, 1) == 1;
}

}  // namespace

// A second run of the game starting in the folder while a first is storing clears what crashes
// left, never the first run's store.
TEST_F(SaveFileTest, ARunStartingDuringAnotherRunsStoreLeavesThatStoreWhole) {
  StartSaveFileRun();
  std::vector<uint8_t> stored = DefaultsWithVolume(8);
  ASSERT_EQ(pipe(heldToParent), 0);
  ASSERT_EQ(pipe(parentToHeld), 0);
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    close(heldToParent[0]);
    close(parentToHeld[1]);
    auto bank = std::make_shared<platform::ByteBufferData>();
    bank->bytes = stored;
    platform::StoreResult result = platform::StoreReplacing(bank, ".000bin", {.temporaryMade = HoldTheFirstTemporary});
    _exit(result.outcome == platform::StoreOutcome::Replaced ? 0 : 1);
  }
  close(heldToParent[1]);
  close(parentToHeld[0]);
  char byte = 0;
  bool held = read(heldToParent[0], &byte, 1) == 1;
  if (held) {
    StartSaveFileRun();
    EXPECT_EQ(write(parentToHeld[1], &byte, 1), 1);
  }
  close(parentToHeld[1]);
  close(heldToParent[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(held);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the held store failed";
  EXPECT_EQ(ReadSaveBytes(".000bin"), stored);
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{".000bin"});
}

TEST_F(SaveFileTest, StartUpLoadsTheFileAndTheExitStoresTheSettings) {
  std::vector<uint8_t> file = DefaultSaveBytes();
  PutSaveInt32(file, 1204, 41);
  PutSaveInt32(file, 1220, 6);
  PutSaveInt32(file, 1224, 2);
  WriteSaveBytes(file, ".000bin");
  StartUpGame();
  EXPECT_EQ(shell.volume, 6);
  EXPECT_EQ(shell.ballDesign, 2);
  EXPECT_EQ(rankings.playCount, 41);
  EXPECT_EQ(rankings.localScores[0][0], 10000);

  shell.volume = 8;
  rankings.playCount = 42;
  rankings.localScores[0][0] = 5;  // the rankings are stored only by their own screens
  ExitGame();
  std::vector<uint8_t> stored = ReadSaveBytes(".000bin");
  PutSaveInt32(file, 1204, 42);
  PutSaveInt32(file, 1220, 8);
  EXPECT_EQ(stored, file);
}

namespace {

// A player's short visit on whatever save file lies there: every girl's ranking
// panels on the title, the volume and ball buttons, a game with clicks and a
// sweeping paddle, then Escape. Gives whether a game was still under way at the
// end and the exit came from Escape.
bool PlayAVisit() {
  int ends = platform::headless::EndProgramCount();
  StartScriptedGame();
  RunPasses(Hold(600, 300, 2) + Hold(160, 300, 320) + Hold(90, 420, 20) + Hold(140, 540, 20));
  RunPasses(Click(470, 630) + Click(560, 630) + Click(300, 630) + Hold(600, 300, 2));
  RunPasses(Click(160, 300) + Hold(160, 300, 4));
  RunPasses(400, [](int pass) {
    PassInput input = At(20 + (pass * 7) % 600, 100);
    input.button = pass % 50 == 0;
    return input;
  });
  bool playing = shell.gameState >= NewGame && shell.gameState <= Play;
  RunPasses(PressKey(platform::KeyEscape));
  return playing && platform::headless::EndProgramCount() == ends + 1;
}

// Every byte of the file but the settings block, which the visit's buttons change.
std::vector<uint8_t> WithoutSettings(std::vector<uint8_t> bytes) {
  if (bytes.size() >= 1228) bytes.erase(bytes.begin() + 1204, bytes.begin() + 1228);
  return bytes;
}

// Every name byte from 0 to 255, and every number at the given extremes in turn.
std::vector<uint8_t> ExtremeFile(int32_t low, int32_t high) {
  std::vector<uint8_t> file = DefaultSaveBytes();
  for (int n = 0; n < 30; ++n) {
    PutLocalRow(file, n / 10, n % 10,
                {n % 2 ? low : high, std::string(10, ' '), n % 3 ? low : high, n % 2 ? high : low});
    for (int i = 0; i < 10; ++i) file[4 + 22 * n + 4 + i] = static_cast<uint8_t>(10 * n + i);
    PutSaveInt32(file, 664 + 18 * n, n % 2 ? high : low);
    for (int i = 0; i < 10; ++i) file[664 + 18 * n + 4 + i] = static_cast<uint8_t>(300 + 10 * n + i);
    PutSaveInt32(file, 664 + 18 * n + 14, n % 2 ? low : high);
  }
  for (int k = 0; k < 6; ++k) PutSaveInt32(file, 1204 + 4 * k, k % 2 ? low : high);
  return file;
}

}  // namespace

class SaveFileBadInputTest : public HeadlessTest {};

TEST_F(SaveFileBadInputTest, TheGamePlaysOnAnyFileAndKeepsItOrItsBytesAside) {
  std::mt19937 random(17);
  auto randomBytes = [&random](size_t size) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
  };
  std::vector<uint8_t> huge = DefaultSaveBytes();
  huge.resize(16 * 1024 * 1024 + 1, 0xA5);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool used;
  } cases[] = {
      {"empty", {}, false},
      {"short", randomBytes(1227), false},
      {"huge", huge, false},
      {"random, full size", randomBytes(1500), true},
      {"random, longer", randomBytes(5000), true},
      {"numbers at INT_MIN and INT_MAX", ExtremeFile(INT_MIN, INT_MAX), true},
      {"numbers at INT_MAX and INT_MIN", ExtremeFile(INT_MAX, INT_MIN), true},
      {"numbers at -1 and 0", ExtremeFile(-1, 0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    WriteSaveBytes(c.bytes);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(PlayAVisit());
    std::string said = testing::internal::GetCapturedStderr();
    if (c.used) {
      EXPECT_EQ(WithoutSettings(ReadSaveBytes()), WithoutSettings(c.bytes));
      EXPECT_EQ(said, "");
    } else {
      EXPECT_EQ(ReadSaveBytes(".000bin.bad"), c.bytes);
      EXPECT_EQ(WithoutSettings(ReadSaveBytes()), WithoutSettings(DefaultSaveBytes()));
      EXPECT_NE(said.find(".000bin.bad"), std::string::npos);
    }
  }
}

TEST_F(SaveFileBadInputTest, AReadOnlyFileOrDirectoryIsLeftAsItWas) {
  std::vector<uint8_t> file = WriteSaveWithVolume(".000bin", 6, 0444);
  EXPECT_TRUE(PlayAVisit());
  EXPECT_EQ(ReadSaveBytes(), file);
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{".000bin"});

  // A file of another user, in a folder the player may not write: only root can make one.
  if (geteuid() != 0) GTEST_SKIP() << "another user's file needs root to make; the read-only file passed";
  chmod(".000bin", 0644);
  chmod(".", 0555);
  bool played = RunUnprivileged([] {
    ResetWorld();
    return PlayAVisit() ? 1 : 0;
  });
  chmod(".", 0755);
  EXPECT_TRUE(played);
  EXPECT_EQ(ReadSaveBytes(), file);
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{".000bin"});
}

// The disk fills up: a small file system of its own where the machine lets us
// make one, and always a process that may not write more than 1000 bytes a file.
TEST_F(SaveFileBadInputTest, AFullDiskFailsEveryStoreAndKeepsTheOldFile) {
  std::vector<uint8_t> file = WriteSaveWithVolume(".000bin", 8, 0644);
  bool played = RunInProcess([] {
    rlimit small{1000, 1000};
    signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) return 0;
    ResetWorld();
    return PlayAVisit() ? 1 : 0;
  });
  EXPECT_TRUE(played);
  EXPECT_EQ(ReadSaveBytes(), file);
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{".000bin"});

  fs::create_directory("disk");
  // The file system lives in mounts of this process's own, so that nothing of it outlives the test.
  if (geteuid() != 0 || !OwnMounts() || mount("quobly-test", "disk", "tmpfs", 0, "size=16k") != 0) return;
  struct Unmount {
    ~Unmount() { umount2("disk", MNT_DETACH); }
  } unmount;
  ASSERT_EQ(chdir("disk"), 0);
  // Fills what is left, a kilobyte at a time.
  int fillers = 0;
  auto fill = [&fillers] {
    std::vector<char> kilobyte(1024, 'f');
    for (int n = 0; n < 64; ++n) {
      std::ofstream filler("filler" + std::to_string(fillers++), std::ios::binary);
      if (!filler.write(kilobyte.data(), 1024).flush()) break;
    }
  };
  WriteSaveBytes(file);
  WriteSaveBytes(std::vector<uint8_t>(1024, 0), "short");
  fill();
  EXPECT_TRUE(PlayAVisit());
  EXPECT_EQ(ReadSaveBytes(), file);

  // A short file still goes aside on a full disk; the defaults just cannot be stored.
  fs::rename("short", ".000bin");
  fill();
  TearDown();
  SetUp();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(PlayAVisit());
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadSaveBytes(".000bin.bad"), std::vector<uint8_t>(1024, 0));
  EXPECT_FALSE(fs::exists(".000bin"));
  for (const auto& entry : fs::directory_iterator("."))
    EXPECT_EQ(entry.path().filename().string().find(".000bin.new"), std::string::npos);
  ASSERT_EQ(chdir(workDir.path().c_str()), 0);
}
