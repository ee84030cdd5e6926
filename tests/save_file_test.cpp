// ".000bin": its bytes, the blocks moved to and from the tables, and how it is stored.
#include "save/save_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "save/ranking_tables.h"
#include "shell/main_loop.h"
#include "shell/shell_values.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> DefaultFixture() { return ReadFile(std::string(QUOBLY_FIXTURE_DIR) + "/default_000bin.bin"); }

int32_t Int32At(const std::vector<uint8_t>& bytes, size_t offset) {
  return static_cast<int32_t>(uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 |
                              uint32_t(bytes[offset + 2]) << 16 | uint32_t(bytes[offset + 3]) << 24);
}

void PutInt32(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

std::vector<std::string> DirectoryEntries() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename().string());
  return names;
}

// A fresh run: a new SaveFile loads the file and fills fresh tables.
void StartRun() {
  rankings = RankingTables{};
  shell = ShellValues{};
  saveFile = SaveFile{};
  saveFile.LoadOrCreate();
  saveFile.ReadSettings();
  saveFile.ReadLocalRanking();
  saveFile.ReadNetRanking();
}

}  // namespace

class SaveFileTest : public HeadlessTest {};

TEST_F(SaveFileTest, FirstRunCreatesTheDefaultFileAndTables) {
  ASSERT_EQ(DefaultFixture().size(), 1500u);
  StartRun();
  std::vector<uint8_t> written = ReadFile(".000bin");
  EXPECT_EQ(written, DefaultFixture());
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
  StartRun();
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

  std::vector<uint8_t> bytes = ReadFile(".000bin");
  ASSERT_EQ(bytes.size(), 1500u);
  // Girl 2 row 9 lies last in each block; the settings follow the network rows.
  EXPECT_EQ(Int32At(bytes, 4 + 22 * 29), 1000003 * 29);
  EXPECT_EQ(std::string(bytes.begin() + 4 + 22 * 29 + 4, bytes.begin() + 4 + 22 * 29 + 14), "abcdefghij");
  EXPECT_EQ(Int32At(bytes, 4 + 22 * 29 + 18), INT_MAX);
  EXPECT_EQ(Int32At(bytes, 664 + 18 * 29 + 14), 129);
  EXPECT_EQ(Int32At(bytes, 1204), INT_MAX);
  EXPECT_EQ(Int32At(bytes, 1216), -4);
  EXPECT_EQ(Int32At(bytes, 1220), 8);
  EXPECT_EQ(Int32At(bytes, 1224), 4);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 1228, bytes.end()), std::vector<uint8_t>(272, 0));

  StartRun();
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
  StartRun();
  rankings.localNames[1][2] = "amy       ";
  rankings.netNames[0][0] = "zork";
  rankings.netNames[0][1] = "abcdefghijkl";
  rankings.netNames[0][2] = "";
  rankings.netNames[2][9] = std::string("\x00\x80\xfe z", 5) + "y";
  saveFile.WriteLocalRanking();
  saveFile.WriteNetRanking();
  saveFile.Store();
  StartRun();
  EXPECT_EQ(rankings.localNames[1][2], "amy       ");
  EXPECT_EQ(rankings.netNames[0][0], "zork" + std::string(6, '\xff'));
  EXPECT_EQ(rankings.netNames[0][1], "abcdefghij");
  EXPECT_EQ(rankings.netNames[0][2], std::string(10, '\xff'));
  EXPECT_EQ(rankings.netNames[2][9], std::string("\x00\x80\xfe zy", 6) + std::string(4, '\xff'));
}

TEST_F(SaveFileTest, AFileOfAtLeastAllItsFieldsIsUsedAndStoredBackUnchanged) {
  // A foreign header word and a longer file with its own tail are both kept.
  std::vector<uint8_t> file = DefaultFixture();
  PutInt32(file, 0, 0x12345678);
  file.resize(3000);
  for (size_t i = 1228; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 7);
  PutInt32(file, 1220, 6);
  WriteFile(".000bin", file);
  StartRun();
  EXPECT_EQ(shell.volume, 6);
  saveFile.WriteSettings();
  saveFile.WriteLocalRanking();
  saveFile.WriteNetRanking();
  saveFile.Store();
  EXPECT_EQ(ReadFile(".000bin"), file);

  // The shortest file that holds every field.
  file = DefaultFixture();
  file.resize(1228);
  PutInt32(file, 1224, 3);
  WriteFile(".000bin", file);
  StartRun();
  EXPECT_EQ(shell.ballDesign, 3);
  saveFile.Store();
  EXPECT_EQ(ReadFile(".000bin"), file);
}

TEST_F(SaveFileTest, GarbageOfAFullSizeIsTakenAsItIs) {
  std::vector<uint8_t> file(1500);
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 131 + 17);
  WriteFile(".000bin", file);
  StartRun();
  EXPECT_EQ(shell.volume, Int32At(file, 1220));
  EXPECT_EQ(rankings.localScores[0][0], Int32At(file, 4));
  EXPECT_EQ(rankings.localNames[0][0], std::string(file.begin() + 8, file.begin() + 18));
  EXPECT_EQ(ReadFile(".000bin"), file);
}

TEST_F(SaveFileTest, AFileTooShortOrTooLargeIsReplacedByTheDefaults) {
  std::vector<uint8_t> longFile = DefaultFixture();
  longFile.resize(64 * 1024 + 1, 1);
  PutInt32(longFile, 1220, 10);
  std::vector<uint8_t> shortFile = DefaultFixture();
  shortFile.resize(1227);
  PutInt32(shortFile, 1220, 10);
  for (const auto& file : {std::vector<uint8_t>{}, shortFile, longFile}) {
    SCOPED_TRACE(file.size());
    WriteFile(".000bin", file);
    StartRun();
    EXPECT_EQ(shell.volume, 2);
    EXPECT_EQ(ReadFile(".000bin"), DefaultFixture());
  }
}

TEST_F(SaveFileTest, ADirectoryInThePlaceOfTheFileGivesDefaultsAndAQuietFailedStore) {
  fs::create_directory(".000bin");
  fs::create_directory(".000bin/inside");
  StartRun();
  EXPECT_EQ(shell.volume, 2);
  EXPECT_EQ(rankings.localNames[2][9], "kestrix   ");
  shell.volume = 4;
  saveFile.WriteSettings();
  saveFile.Store();
  EXPECT_TRUE(fs::is_directory(".000bin/inside"));
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{".000bin"});  // no temporary file left
  EXPECT_EQ(shell.volume, 4);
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

  // Read-only permissions hold only for an unprivileged user.
  saveFile.fileName = "locked/.000bin";
  chmod("locked", 0555);
  saveFile.Store();
  if (geteuid() != 0) {
    EXPECT_TRUE(fs::is_empty("locked"));
  }
  chmod("locked", 0755);
}

TEST_F(SaveFileTest, AStoreCutOffBeforeTheRenameLeavesTheOldFileWhole) {
  StartRun();
  shell.volume = 10;
  saveFile.WriteSettings();
  saveFile.Store();
  std::vector<uint8_t> old = ReadFile(".000bin");

  shell.volume = 0;
  rankings.localNames[0][0] = "zzzzzzzzzz";
  saveFile.WriteSettings();
  saveFile.WriteLocalRanking();
  EXPECT_EQ(StoreReplacing(saveFile.bank, saveFile.fileName, [] { return false; }), 0);
  EXPECT_EQ(ReadFile(".000bin"), old);
  EXPECT_EQ(DirectoryEntries().size(), 2u);  // the abandoned temporary file sits beside it

  StartRun();
  EXPECT_EQ(shell.volume, 10);
  EXPECT_EQ(rankings.localNames[0][0], "kestrix   ");
  saveFile.Store();
  EXPECT_EQ(ReadFile(".000bin"), old);
}

TEST_F(SaveFileTest, StartUpLoadsTheFileAndTheExitStoresTheSettings) {
  std::vector<uint8_t> file = DefaultFixture();
  PutInt32(file, 1204, 41);
  PutInt32(file, 1220, 6);
  PutInt32(file, 1224, 2);
  WriteFile(".000bin", file);
  StartUpGame();
  EXPECT_EQ(shell.volume, 6);
  EXPECT_EQ(shell.ballDesign, 2);
  EXPECT_EQ(rankings.playCount, 41);
  EXPECT_EQ(rankings.localScores[0][0], 10000);

  shell.volume = 8;
  rankings.playCount = 42;
  rankings.localScores[0][0] = 5;  // the rankings are stored only by their own screens
  ExitGame();
  std::vector<uint8_t> stored = ReadFile(".000bin");
  PutInt32(file, 1204, 42);
  PutInt32(file, 1220, 8);
  EXPECT_EQ(stored, file);
}
