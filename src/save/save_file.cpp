#include "save/save_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_store.h"
#include "save/ranking_tables.h"
#include "shared_state/shell_values.h"

RankingTables rankings;
SaveFile saveFile;

using platform::FileRead;
using platform::FileReadOutcome;
using platform::MayWrite;
using platform::ReadBufferByte;
using platform::ReadBufferInt32;
using platform::ResolveLinks;
using platform::WriteBufferByte;
using platform::WriteBufferInt32;
using namespace save_layout;

namespace {

// Field offsets inside a row.
constexpr int RowScore = 0;
constexpr int RowName = 4;
constexpr int RowStage = 14;
constexpr int RowNetRank = 18;

// The settings block, one int32 each.
constexpr int PlayCountOffset = SettingsOffset + 0;
constexpr int BestStagesOffset = SettingsOffset + 4;
constexpr int VolumeOffset = SettingsOffset + 16;
constexpr int BallDesignOffset = SettingsOffset + 20;

constexpr int DefaultVolume = 2;
const char DefaultNetName[] = "no records";

int LocalRow(int girl, int row) { return LocalRankingOffset + LocalRowSize * (RankingRows * girl + row); }
int NetRow(int girl, int row) { return NetRankingOffset + NetRowSize * (RankingRows * girl + row); }

std::string ReadName(const platform::ByteBuffer& bank, int offset) {
  std::string name(NameLength, ' ');
  for (int i = 0; i < NameLength; ++i) name[i] = static_cast<char>(ReadBufferByte(bank, offset + i));
  return name;
}

// Characters after the tenth are dropped; a shorter text is padded with 255.
void WriteName(const platform::ByteBuffer& bank, int offset, const std::string& name) {
  for (int i = 0; i < NameLength; ++i) {
    int code = i < static_cast<int>(name.size()) ? static_cast<unsigned char>(name[i]) : 255;
    WriteBufferByte(bank, offset + i, code);
  }
}

// What went wrong with a file that lies at the save file's place, in the words of a message.
std::string Problem(const platform::FileRead& found) {
  switch (found.outcome) {
    case platform::FileReadOutcome::LeadsNowhere: return "does not exist";
    case platform::FileReadOutcome::NotRegular: return "is not a regular file";
    case platform::FileReadOutcome::TooShort: return "is shorter than " + std::to_string(MinimumFileSize) + " bytes";
    case platform::FileReadOutcome::TooLong:
      return "is larger than " + std::to_string(MaximumFileSize / (1024 * 1024)) + " MiB";
    case platform::FileReadOutcome::Changing: return "changed its size while it was read";
    case platform::FileReadOutcome::Unreadable:
      return std::string("cannot be read (") + std::strerror(found.error) + ")";
    case platform::FileReadOutcome::Read:
    case platform::FileReadOutcome::Missing: break;
  }
  return "";
}

platform::ByteBuffer DefaultImage() {
  platform::ByteBuffer bank = platform::CreateByteBuffer(FileSize);
  WriteBufferInt32(bank, HeaderWordOffset, HeaderWordValue);
  for (int girl = 0; girl < GirlCount; ++girl)
    for (int row = 0; row < RankingRows; ++row) {
      int at = LocalRow(girl, row);
      WriteBufferInt32(bank, at + RowScore, 10000 - 1000 * row);
      WriteName(bank, at + RowName, DefaultLocalName);
      WriteBufferInt32(bank, at + RowStage, 1);
      WriteBufferInt32(bank, at + RowNetRank, 0);
    }
  for (int girl = 0; girl < GirlCount; ++girl)
    for (int row = 0; row < RankingRows; ++row) {
      int at = NetRow(girl, row);
      WriteBufferInt32(bank, at + RowScore, 0);
      WriteName(bank, at + RowName, DefaultNetName);
      WriteBufferInt32(bank, at + RowStage, 1);
    }
  WriteBufferInt32(bank, PlayCountOffset, 0);
  for (int girl = 0; girl < GirlCount; ++girl) WriteBufferInt32(bank, BestStagesOffset + 4 * girl, 0);
  WriteBufferInt32(bank, VolumeOffset, DefaultVolume);
  WriteBufferInt32(bank, BallDesignOffset, 0);
  return bank;  // the reserved tail stays zero
}

}  // namespace

void SaveFile::LoadOrCreate() {
  platform::RemoveStaleTemporaries(fileName);
  FileRead found = platform::ReadRegularFile(fileName, MinimumFileSize, MaximumFileSize);
  bank = found.bytes;
  if (bank) {
    // Said now rather than lost without a word at every store.
    std::string target = ResolveLinks(fileName);
    struct stat info;
    if (stat(target.c_str(), &info) == 0 && !MayWrite(target, info)) {
      saidStoreFailed = true;
      std::fprintf(stderr, "quobly: %s cannot be written (%s); nothing of this run will be kept\n", target.c_str(),
                   (info.st_mode & 0222) == 0 ? "read-only" : std::strerror(errno));
    }
    return;
  }
  if (found.outcome != FileReadOutcome::Missing) {
    // A player's file is never overwritten, and what a link leads to is never touched: the
    // file, or else the link itself, goes aside before the defaults are stored.
    std::string problem = Problem(found);
    std::string what =
        found.link.empty() ? fileName + " " + problem : fileName + " links to " + found.link + ", which " + problem;
    std::string aside = platform::MoveAside(fileName);
    if (aside.empty()) {
      storeRefused = true;
      std::fprintf(stderr, "quobly: %s, and cannot be moved aside; it is left alone and nothing is stored\n",
                   what.c_str());
    } else {
      std::fprintf(stderr, "quobly: %s; %s kept as %s, starting from the defaults\n", what.c_str(),
                   found.link.empty() ? "it is" : "the link is", aside.c_str());
    }
  }
  bank = DefaultImage();
  Store();
}

namespace {
// A hand-edited file may hold any setting: the game uses the nearest real one, and the file keeps
// what it held while the setting in use is still the one it reads as.
int ReadSetting(const platform::ByteBuffer& bank, int offset, int last) {
  return std::clamp(ReadBufferInt32(bank, offset), 0, last);
}
void WriteSetting(const platform::ByteBuffer& bank, int offset, int last, int value) {
  if (value != ReadSetting(bank, offset, last)) WriteBufferInt32(bank, offset, value);
}
}  // namespace

void SaveFile::ReadSettings() {
  rankings.playCount = ReadBufferInt32(bank, PlayCountOffset);
  for (int girl = 0; girl < GirlCount; ++girl)
    rankings.bestStages[girl] = ReadBufferInt32(bank, BestStagesOffset + 4 * girl);
  shell.volume = ReadSetting(bank, VolumeOffset, LoudestVolume);
  shell.ballDesign = ReadSetting(bank, BallDesignOffset, LastBallDesign);
}

void SaveFile::WriteSettings() {
  WriteBufferInt32(bank, PlayCountOffset, rankings.playCount);
  for (int girl = 0; girl < GirlCount; ++girl)
    WriteBufferInt32(bank, BestStagesOffset + 4 * girl, rankings.bestStages[girl]);
  WriteSetting(bank, VolumeOffset, LoudestVolume, shell.volume);
  WriteSetting(bank, BallDesignOffset, LastBallDesign, shell.ballDesign);
}

void SaveFile::ReadLocalRanking() {
  for (int girl = 0; girl < GirlCount; ++girl)
    for (int row = 0; row < RankingRows; ++row) {
      int at = LocalRow(girl, row);
      rankings.localScores[girl][row] = ReadBufferInt32(bank, at + RowScore);
      rankings.localNames[girl][row] = ReadName(bank, at + RowName);
      rankings.localStages[girl][row] = ReadBufferInt32(bank, at + RowStage);
      rankings.localNetRanks[girl][row] = ReadBufferInt32(bank, at + RowNetRank);
    }
}

void SaveFile::WriteLocalRanking() {
  for (int girl = 0; girl < GirlCount; ++girl)
    for (int row = 0; row < RankingRows; ++row) {
      int at = LocalRow(girl, row);
      WriteBufferInt32(bank, at + RowScore, rankings.localScores[girl][row]);
      WriteName(bank, at + RowName, rankings.localNames[girl][row]);
      WriteBufferInt32(bank, at + RowStage, rankings.localStages[girl][row]);
      WriteBufferInt32(bank, at + RowNetRank, rankings.localNetRanks[girl][row]);
    }
}

void SaveFile::ReadNetRanking() {
  for (int girl = 0; girl < GirlCount; ++girl)
    for (int row = 0; row < RankingRows; ++row) {
      int at = NetRow(girl, row);
      rankings.netScores[girl][row] = ReadBufferInt32(bank, at + RowScore);
      rankings.netNames[girl][row] = ReadName(bank, at + RowName);
      rankings.netStages[girl][row] = ReadBufferInt32(bank, at + RowStage);
    }
}

void SaveFile::WriteNetRanking() {
  for (int girl = 0; girl < GirlCount; ++girl)
    for (int row = 0; row < RankingRows; ++row) {
      int at = NetRow(girl, row);
      WriteBufferInt32(bank, at + RowScore, rankings.netScores[girl][row]);
      WriteName(bank, at + RowName, rankings.netNames[girl][row]);
      WriteBufferInt32(bank, at + RowStage, rankings.netStages[girl][row]);
    }
}

// A store that fails says so once a run; the game goes on with its values in memory.
void SaveFile::Store() {
  if (storeRefused) return;
  int stored = platform::StoreReplacing(bank, fileName);
  if (stored == platform::StoredInPlace && !saidInPlace) {
    saidInPlace = true;
    std::fprintf(stderr,
                 "quobly: the folder of %s cannot be written, so it is rewritten in place, not replaced whole\n",
                 ResolveLinks(fileName).c_str());
  } else if (stored == 0 && !saidStoreFailed) {
    saidStoreFailed = true;
    std::fprintf(stderr, "quobly: %s cannot be written (%s); the values of this run are kept only while it lasts\n",
                 ResolveLinks(fileName).c_str(), std::strerror(errno));
  }
}
