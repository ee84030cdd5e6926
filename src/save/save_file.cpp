#include "save/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "save/ranking_tables.h"
#include "shell/shell_values.h"

RankingTables rankings;
SaveFile saveFile;

using platform::ReadBufferByte;
using platform::ReadBufferInt32;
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
const char DefaultLocalName[] = "kestrix   ";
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

// A FIFO, a device or a directory is never opened, and only a size that can
// hold every field is taken.
platform::ByteBuffer LoadSaveImage(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  if (info.st_size < MinimumFileSize || info.st_size > MaximumFileSize) return nullptr;
  platform::ByteBuffer bank = platform::LoadByteBuffer(path);
  int size = platform::BufferSize(bank);
  if (size < MinimumFileSize || size > MaximumFileSize) return nullptr;
  return bank;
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

bool WriteAll(int fd, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, bytes, size);
    if (written < 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

int StoreReplacing(const platform::ByteBuffer& bytes, const std::string& path, bool (*beforeRename)()) {
  if (!bytes) return 0;
  // The random suffix keeps the temporary name apart from every name the game reads.
  std::string temporary = path + ".new-XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) return 0;
  mode_t mask = umask(0);
  umask(mask);
  bool ok = fchmod(fd, 0666 & ~mask) == 0;
  ok = ok && WriteAll(fd, bytes->bytes.data(), bytes->bytes.size());
  ok = ok && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (ok && beforeRename && !beforeRename()) return 0;
  ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temporary.c_str());
  return ok ? 1 : 0;
}

void SaveFile::LoadOrCreate() {
  bank = LoadSaveImage(fileName);
  if (bank) return;
  bank = DefaultImage();
  Store();
}

void SaveFile::ReadSettings() {
  rankings.playCount = ReadBufferInt32(bank, PlayCountOffset);
  for (int girl = 0; girl < GirlCount; ++girl)
    rankings.bestStages[girl] = ReadBufferInt32(bank, BestStagesOffset + 4 * girl);
  shell.volume = ReadBufferInt32(bank, VolumeOffset);
  shell.ballDesign = ReadBufferInt32(bank, BallDesignOffset);
}

void SaveFile::WriteSettings() {
  WriteBufferInt32(bank, PlayCountOffset, rankings.playCount);
  for (int girl = 0; girl < GirlCount; ++girl)
    WriteBufferInt32(bank, BestStagesOffset + 4 * girl, rankings.bestStages[girl]);
  WriteBufferInt32(bank, VolumeOffset, shell.volume);
  WriteBufferInt32(bank, BallDesignOffset, shell.ballDesign);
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

// A failed store is silent: the game goes on with its values in memory.
void SaveFile::Store() { StoreReplacing(bank, fileName); }
