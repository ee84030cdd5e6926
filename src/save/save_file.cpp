#include "save/save_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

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

// Follows symbolic links at the end of `path` to the name that really holds the
// file, which need not exist yet. A loop gives up and keeps the last name.
std::string ResolveLinks(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
    std::string target(static_cast<size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1, '\0');
    ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<size_t>(length) >= target.size()) break;
    target.resize(static_cast<size_t>(length));
    size_t slash = path.find_last_of('/');
    if (target[0] != '/' && slash != std::string::npos) target = path.substr(0, slash + 1) + target;
    path = target;
  }
  return path;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What lies at the save file's place: nothing, a usable image, or something
// that exists but cannot be used, with the reason.
struct Found {
  bool exists = false;
  platform::ByteBuffer bank;
  std::string problem;
};

// A FIFO, a device or a directory is never opened for reading.
Found InspectSaveFile(const std::string& path) {
  Found found;
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    found.exists = errno != ENOENT && errno != ENOTDIR;
    found.problem = std::string("cannot be read (") + std::strerror(errno) + ")";
    return found;
  }
  found.exists = true;
  if (!S_ISREG(info.st_mode)) {
    found.problem = "is not a regular file";
    return found;
  }
  if (info.st_size < MinimumFileSize) {
    found.problem = "is shorter than " + std::to_string(MinimumFileSize) + " bytes";
    return found;
  }
  if (info.st_size > MaximumFileSize) {
    found.problem = "is larger than " + std::to_string(MaximumFileSize / (1024 * 1024)) + " MiB";
    return found;
  }
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    found.problem = std::string("cannot be read (") + std::strerror(errno) + ")";
    return found;
  }
  auto bank = std::make_shared<platform::ByteBufferData>();
  // One byte more than the file has shows a file that grows while it is read.
  bank->bytes.resize(static_cast<size_t>(info.st_size) + 1);
  size_t size = 0;
  int error = 0;
  while (size < bank->bytes.size()) {
    ssize_t got = read(fd, bank->bytes.data() + size, bank->bytes.size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    size += static_cast<size_t>(got);
  }
  close(fd);
  if (error != 0) {
    found.problem = std::string("cannot be read (") + std::strerror(error) + ")";
  } else if (size != static_cast<size_t>(info.st_size)) {
    found.problem = "changed its size while it was read";
  } else {
    bank->bytes.resize(size);
    found.bank = bank;
  }
  return found;
}

// Renames `path` to the first free name of path.bad, path.bad1, path.bad2, ...
// without ever replacing one that exists. Empty when it cannot be moved.
std::string MoveAside(const std::string& path) {
  for (int n = 0; n < 10000; ++n) {
    std::string aside = path + ".bad" + (n == 0 ? std::string() : std::to_string(n));
    if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) return "";
    // A file system without the no-replace rename: look first, then rename.
    struct stat info;
    if (lstat(aside.c_str(), &info) == 0) continue;
    return std::rename(path.c_str(), aside.c_str()) == 0 ? aside : "";
  }
  return "";
}

// Temporary files of a store that a crash cut off.
void RemoveStaleTemporaries(const std::string& path) {
  std::string directory = DirectoryOf(path);
  std::string prefix = BaseName(path) + ".new-";
  DIR* dir = opendir(directory.c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string stale = directory == "." ? name : directory + name;
    struct stat info;
    if (lstat(stale.c_str(), &info) == 0 && S_ISREG(info.st_mode)) unlink(stale.c_str());
  }
  closedir(dir);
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
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

int StoreReplacing(const platform::ByteBuffer& bytes, const std::string& path, bool (*beforeRename)()) {
  if (!bytes) return 0;
  std::string target = ResolveLinks(path);
  struct stat old;
  bool replacing = stat(target.c_str(), &old) == 0;
  if (replacing) {
    if (!S_ISREG(old.st_mode)) return 0;
    // Even a privileged player's read-only file stays as it was made.
    if ((old.st_mode & 0222) == 0 || faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return 0;
  }
  // The random suffix keeps the temporary name apart from every name the game reads.
  std::string temporary = target + ".new-XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) return 0;
  mode_t mode;
  if (replacing) {
    // Only a privileged store can give the file back to its owner; a failure leaves it ours.
    if (fchown(fd, old.st_uid, old.st_gid) != 0) errno = 0;
    mode = old.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  bool ok = fchmod(fd, mode) == 0;
  ok = ok && WriteAll(fd, bytes->bytes.data(), bytes->bytes.size());
  ok = ok && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (ok && beforeRename && !beforeRename()) return 0;
  ok = ok && std::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) unlink(temporary.c_str());
  return ok ? 1 : 0;
}

void SaveFile::LoadOrCreate() {
  std::string target = ResolveLinks(fileName);
  RemoveStaleTemporaries(fileName);
  if (target != fileName) RemoveStaleTemporaries(target);
  Found found = InspectSaveFile(target);
  bank = found.bank;
  if (bank) return;
  if (found.exists) {
    // A player's file is never overwritten: it goes aside before the defaults are stored.
    std::string aside = MoveAside(target);
    if (aside.empty()) {
      storeRefused = true;
      std::fprintf(stderr, "quobly: %s %s and cannot be moved aside; it is left alone and nothing is stored\n",
                   target.c_str(), found.problem.c_str());
    } else {
      std::fprintf(stderr, "quobly: %s %s; kept as %s, starting from the defaults\n", target.c_str(),
                   found.problem.c_str(), aside.c_str());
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

// A failed store is silent: the game goes on with its values in memory.
void SaveFile::Store() {
  if (!storeRefused) StoreReplacing(bank, fileName);
}
