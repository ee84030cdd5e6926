#include "save/save_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <span>

#include "platform/file_store.h"
#include "save/ranking_tables.h"
#include "shared_state/shell_values.h"

RankingTables rankings;
SaveFile saveFile;

using platform::FileRead;
using platform::FileReadOutcome;
using platform::ReadBufferByte;
using platform::ReadBufferInt32;
using platform::WriteBufferByte;
using platform::WriteBufferInt32;
using namespace save_layout;

namespace {

constexpr int DefaultVolume = 2;
constexpr char DefaultNetName[] = "no records";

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

using NumberTable = int (RankingTables::*)[GirlCount][RankingRows];
using NameTable = std::string (RankingTables::*)[GirlCount][RankingRows];

// One field of a ranking row: where it lies in the row, the table that holds it (a number or a
// name), and what a created file holds there (row 0's number, changing by `step` each row down).
// Reading, writing and creating walk the same fields, so none can be kept one way only.
struct RowField {
  int offset;
  NumberTable numbers;
  NameTable names;
  int created;
  int step;
  const char* createdName;
};

// clang-format off
constexpr RowField LocalRowFields[] = {
    {0,  &RankingTables::localScores,   nullptr,                    10000, -1000, nullptr},
    {4,  nullptr,                       &RankingTables::localNames, 0,     0,     DefaultLocalName},
    {14, &RankingTables::localStages,   nullptr,                    1,     0,     nullptr},
    {18, &RankingTables::localNetRanks, nullptr,                    0,     0,     nullptr},
};
constexpr RowField NetRowFields[] = {
    {0,  &RankingTables::netScores,     nullptr,                    0,     0,     nullptr},
    {4,  nullptr,                       &RankingTables::netNames,   0,     0,     DefaultNetName},
    {14, &RankingTables::netStages,     nullptr,                    1,     0,     nullptr},
};
// clang-format on

// The rows of one ranking block lie girl by girl, each girl's rows 0 to 9 in order.
struct RowBlock {
  int start;
  int rowSize;
  std::span<const RowField> fields;
};
constexpr RowBlock LocalRanking{LocalRankingOffset, LocalRowSize, LocalRowFields};
constexpr RowBlock NetRanking{NetRankingOffset, NetRowSize, NetRowFields};

// Each field is a number or a name, and the fields lie one after another and fill the row.
constexpr bool FillsItsRows(const RowBlock& block) {
  int at = 0;
  for (const RowField& field : block.fields) {
    if (field.offset != at || !field.names == !field.numbers) return false;
    at += field.names ? NameLength : 4;
  }
  return at == block.rowSize;
}
static_assert(FillsItsRows(LocalRanking) && FillsItsRows(NetRanking));

// A kept setting, one int32: where it lies, the value in use, the range the game uses it in,
// and what a created file holds.
struct Setting {
  int offset;
  int* value;
  int lowest;
  int highest;
  int created;
};

// clang-format off
constexpr Setting Settings[] = {
    {SettingsOffset + 0,  &rankings.playCount,     INT_MIN, INT_MAX,        0},
    {SettingsOffset + 4,  &rankings.bestStages[0], INT_MIN, INT_MAX,        0},
    {SettingsOffset + 8,  &rankings.bestStages[1], INT_MIN, INT_MAX,        0},
    {SettingsOffset + 12, &rankings.bestStages[2], INT_MIN, INT_MAX,        0},
    {SettingsOffset + 16, &shell.volume,           0,       LoudestVolume,  DefaultVolume},
    {SettingsOffset + 20, &shell.ballDesign,       0,       LastBallDesign, 0},
};
// clang-format on
constexpr bool SettingsFillTheirBlock() {
  int at = SettingsOffset;
  for (const Setting& setting : Settings) {
    if (setting.offset != at) return false;
    at += 4;
  }
  return at == ReservedTailOffset;
}
static_assert(SettingsFillTheirBlock());

// From the bank to the tables, from the tables to the bank, or a created file's values to the bank.
enum class Way { Read, Write, Create };

void MoveRows(const platform::ByteBuffer& bank, const RowBlock& block, Way way) {
  for (int girl = 0; girl < GirlCount; ++girl)
    for (int row = 0; row < RankingRows; ++row)
      for (const RowField& field : block.fields) {
        int at = block.start + block.rowSize * (RankingRows * girl + row) + field.offset;
        if (field.names) {
          std::string& name = (rankings.*field.names)[girl][row];
          if (way == Way::Read) name = ReadName(bank, at);
          if (way == Way::Write) WriteName(bank, at, name);
          if (way == Way::Create) WriteName(bank, at, field.createdName);
        } else {
          int& number = (rankings.*field.numbers)[girl][row];
          if (way == Way::Read) number = ReadBufferInt32(bank, at);
          if (way == Way::Write) WriteBufferInt32(bank, at, number);
          if (way == Way::Create) WriteBufferInt32(bank, at, field.created + field.step * row);
        }
      }
}

// A hand-edited file may hold any setting: the game uses the nearest real one, and the file keeps
// what it held while the setting in use is still the one it reads as.
void MoveSettings(const platform::ByteBuffer& bank, Way way) {
  for (const Setting& setting : Settings) {
    int stored = std::clamp(ReadBufferInt32(bank, setting.offset), setting.lowest, setting.highest);
    if (way == Way::Read) *setting.value = stored;
    if (way == Way::Write && *setting.value != stored) WriteBufferInt32(bank, setting.offset, *setting.value);
    if (way == Way::Create) WriteBufferInt32(bank, setting.offset, setting.created);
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
  MoveRows(bank, LocalRanking, Way::Create);
  MoveRows(bank, NetRanking, Way::Create);
  MoveSettings(bank, Way::Create);
  return bank;  // the reserved tail stays zero
}

}  // namespace

void SaveFile::LoadOrCreate() {
  platform::RemoveStaleTemporaries(fileName);
  FileRead found = platform::ReadRegularFile(fileName, MinimumFileSize, MaximumFileSize);
  bank = found.bytes;
  if (bank) {
    // Said now rather than lost without a word at every store. The read has followed any link already.
    const std::string& target = found.link.empty() ? fileName : found.link;
    struct stat info;
    int error = stat(target.c_str(), &info) == 0 ? platform::CannotWrite(target, info) : 0;
    if (error) {
      saidStoreFailed = true;
      std::fprintf(stderr, "quobly: %s cannot be written (%s); nothing of this run will be kept\n", target.c_str(),
                   (info.st_mode & 0222) == 0 ? "read-only" : std::strerror(error));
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

void SaveFile::ReadSettings() { MoveSettings(bank, Way::Read); }
void SaveFile::WriteSettings() { MoveSettings(bank, Way::Write); }
void SaveFile::ReadLocalRanking() { MoveRows(bank, LocalRanking, Way::Read); }
void SaveFile::WriteLocalRanking() { MoveRows(bank, LocalRanking, Way::Write); }
void SaveFile::ReadNetRanking() { MoveRows(bank, NetRanking, Way::Read); }
void SaveFile::WriteNetRanking() { MoveRows(bank, NetRanking, Way::Write); }

// A store that fails says so once a run; the game goes on with its values in memory.
void SaveFile::Store() {
  if (storeRefused) return;
  platform::StoreResult stored = platform::StoreReplacing(bank, fileName);
  if (stored.outcome == platform::StoreOutcome::RewrittenInPlace && !saidInPlace) {
    saidInPlace = true;
    std::string why =
        stored.replaceError == EACCES ? "its folder cannot be written" : std::strerror(stored.replaceError);
    std::fprintf(stderr, "quobly: %s cannot be replaced whole (%s), so it is rewritten in place\n",
                 stored.target.c_str(), why.c_str());
  } else if (stored.outcome == platform::StoreOutcome::Failed && !saidStoreFailed) {
    saidStoreFailed = true;
    std::fprintf(stderr, "quobly: %s cannot be written (%s); the values of this run are kept only while it lasts\n",
                 stored.target.c_str(), stored.Reason().c_str());
  }
}
