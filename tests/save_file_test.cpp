// ".000bin": its bytes, the blocks moved to and from the tables, and how it is stored.
#include "save/save_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "game_script.h"
#include "platform/input.h"
#include "save/ranking_tables.h"
#include "save_bytes.h"
#include "shell/main_loop.h"
#include "shell/shell_values.h"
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

std::vector<std::string> DirectoryEntries() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename().string());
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
  WriteSaveBytes({9}, "saves/quobly.sav.new-A1b2C3");  // a crashed store beside the target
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
  std::vector<std::string> saves;
  for (const auto& entry : fs::directory_iterator("saves")) saves.push_back(entry.path().filename().string());
  EXPECT_EQ(saves, std::vector<std::string>{"quobly.sav"});

  // A link to nothing yet makes its target.
  fs::remove(".000bin");
  fs::create_symlink("saves/fresh.sav", ".000bin");
  StartSaveFileRun();
  EXPECT_TRUE(fs::is_symlink(".000bin"));
  EXPECT_EQ(ReadSaveBytes("saves/fresh.sav"), DefaultSaveBytes());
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

TEST_F(SaveFileTest, AStoreIntoADirectoryThatCannotBeWrittenIsSilent) {
  fs::create_directory("locked");
  saveFile = SaveFile{};
  saveFile.fileName = "locked/missing/.000bin";
  saveFile.LoadOrCreate();
  saveFile.ReadSettings();
  EXPECT_EQ(shell.volume, 2);
  saveFile.Store();
  EXPECT_TRUE(fs::is_empty("locked"));

  chmod("locked", 0555);
  int volume = RunUnprivileged([] {
    rankings = RankingTables{};
    saveFile = SaveFile{};
    saveFile.fileName = "locked/.000bin";
    saveFile.LoadOrCreate();
    saveFile.ReadSettings();
    saveFile.Store();
    return shell.volume;
  });
  EXPECT_EQ(volume, 2);
  EXPECT_TRUE(fs::is_empty("locked"));
  chmod("locked", 0755);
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
  EXPECT_EQ(StoreReplacing(saveFile.bank, saveFile.fileName, [] { return false; }), 0);
  EXPECT_EQ(ReadSaveBytes(".000bin"), old);
  EXPECT_EQ(DirectoryEntries().size(), 2u);  // the abandoned temporary file sits beside it

  // The next start takes the old file and clears away only the crash's leftovers.
  fs::create_directory(".000bin.new-dir");
  WriteSaveBytes({1}, ".000bin.newer");
  StartSaveFileRun();
  EXPECT_EQ(shell.volume, 10);
  EXPECT_EQ(rankings.localNames[0][0], "kestrix   ");
  std::vector<std::string> left = DirectoryEntries();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".000bin", ".000bin.new-dir", ".000bin.newer"}));
  saveFile.Store();
  EXPECT_EQ(ReadSaveBytes(".000bin"), old);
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
  if (geteuid() != 0 || mount("quobly-test", "disk", "tmpfs", 0, "size=16k") != 0) return;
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
