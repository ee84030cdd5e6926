#include "save/save_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "save/ranking_tables.h"
#include "shared_state/shell_values.h"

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
// that exists but cannot be used, with the reason. `link` is where a symbolic
// link at that place points, empty when the place holds no link.
struct Found {
  bool exists = false;
  std::string link;
  platform::ByteBuffer bank;
  std::string problem;
};

std::string CannotBeRead(int error) { return std::string("cannot be read (") + std::strerror(error) + ")"; }

// A FIFO, a device or a directory is never opened for reading. A link is
// followed, and what is read is whatever regular file was opened in the end.
Found InspectSaveFile(const std::string& path) {
  Found found;
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) {
    found.exists = errno != ENOENT && errno != ENOTDIR;
    found.problem = CannotBeRead(errno);
    return found;
  }
  found.exists = true;
  if (S_ISLNK(info.st_mode)) found.link = ResolveLinks(path);
  if (stat(path.c_str(), &info) != 0) {
    found.problem = errno == ENOENT ? "does not exist" : CannotBeRead(errno);
    return found;
  }
  int fd = -1;
  if (S_ISREG(info.st_mode)) {
    fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (found.link.empty() ? O_NOFOLLOW : 0));
    if (fd < 0) {
      found.problem = CannotBeRead(errno);
      return found;
    }
    if (fstat(fd, &info) != 0) info.st_mode = 0;
  }
  if (!S_ISREG(info.st_mode)) {
    if (fd >= 0) close(fd);
    found.problem = "is not a regular file";
    return found;
  }
  if (info.st_size < MinimumFileSize || info.st_size > MaximumFileSize) {
    close(fd);
    found.problem = info.st_size < MinimumFileSize
                        ? "is shorter than " + std::to_string(MinimumFileSize) + " bytes"
                        : "is larger than " + std::to_string(MaximumFileSize / (1024 * 1024)) + " MiB";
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
    found.problem = CannotBeRead(error);
  } else if (size != static_cast<size_t>(info.st_size)) {
    found.problem = "changed its size while it was read";
  } else {
    bank->bytes.resize(size);
    found.bank = bank;
  }
  return found;
}

// Renames `path` itself (a link, not what it points at) to the first free name
// of path.bad, path.bad1, path.bad2, ... without ever replacing one that
// exists. Empty when it cannot be moved.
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

// A store's temporary file is the file's name, ".new-" and six letters or digits from mkstemp.
constexpr char TemporarySuffix[] = ".new-";
constexpr size_t TemporaryRandomLength = 6;

bool IsTemporaryName(const std::string& name, const std::string& base) {
  std::string prefix = base + TemporarySuffix;
  if (name.size() != prefix.size() + TemporaryRandomLength || name.compare(0, prefix.size(), prefix) != 0) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Temporary files of a store that a crash cut off, in the game's own folder
// only: a folder a link leads to belongs to someone else.
void RemoveStaleTemporaries(const std::string& path) {
  std::string directory = DirectoryOf(path);
  std::string base = BaseName(path);
  DIR* dir = opendir(directory.c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (!IsTemporaryName(name, base)) continue;
    std::string stale = directory == "." ? name : directory + name;
    struct stat info;
    if (lstat(stale.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    int fd = open(stale.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    // Another run of the game in the same folder holds a lock on the file it is still writing.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) unlink(stale.c_str());
    close(fd);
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

// The file may be rewritten: even a privileged player's read-only file stays as it was made.
bool MayWrite(const std::string& path, const struct stat& info) {
  if ((info.st_mode & 0222) == 0) {
    errno = EACCES;
    return false;
  }
  return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// Rewrites the regular file `path`, seen as `old`, in place. The new bytes go
// over the old before the rest is cut off, so that a store stopped half-way
// (a full disk, a crash) loses as little as it can.
bool WriteInPlace(const platform::ByteBuffer& bytes, const std::string& path, const struct stat& old) {
  int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat opened;
  bool ok =
      fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_dev == old.st_dev && opened.st_ino == old.st_ino;
  if (!ok) errno = ESTALE;
  ok = ok && WriteAll(fd, bytes->bytes.data(), bytes->bytes.size());
  ok = ok && ftruncate(fd, static_cast<off_t>(bytes->bytes.size())) == 0;
  ok = ok && fsync(fd) == 0;
  int error = errno;
  ok = close(fd) == 0 && ok;
  if (!ok) errno = error;
  return ok;
}

}  // namespace

int StoreReplacing(const platform::ByteBuffer& bytes, const std::string& path, bool (*beforeRename)()) {
  if (!bytes) return 0;
  std::string target = ResolveLinks(path);
  struct stat old;
  bool replacing = lstat(target.c_str(), &old) == 0;
  // A link that leads nowhere makes no file outside the game's folder.
  if (!replacing && (errno != ENOENT || target != path)) return 0;
  if (replacing) {
    if (!S_ISREG(old.st_mode)) {
      errno = EISDIR;
      return 0;
    }
    if (!MayWrite(target, old)) return 0;
  }
  // The random suffix keeps the temporary name apart from every name the game reads.
  std::string temporary = target + TemporarySuffix + std::string(TemporaryRandomLength, 'X');
  int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    // A folder that may not be written around a file that may: the file can only be rewritten in place.
    if (replacing && (errno == EACCES || errno == EPERM)) return WriteInPlace(bytes, target, old) ? StoredInPlace : 0;
    return 0;
  }
  // Held until the rename, so that another run starting in this folder does not clear it away.
  bool ok = flock(fd, LOCK_EX) == 0;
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
  ok = ok && fchmod(fd, mode) == 0;
  ok = ok && WriteAll(fd, bytes->bytes.data(), bytes->bytes.size());
  ok = ok && fsync(fd) == 0;
  if (ok && beforeRename && !beforeRename()) {
    close(fd);
    return 0;
  }
  ok = ok && std::rename(temporary.c_str(), target.c_str()) == 0;
  int error = errno;
  close(fd);  // the bytes are on the disk already
  if (!ok) {
    unlink(temporary.c_str());
    errno = error;
  }
  return ok ? 1 : 0;
}

void SaveFile::LoadOrCreate() {
  RemoveStaleTemporaries(fileName);
  Found found = InspectSaveFile(fileName);
  bank = found.bank;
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
  if (found.exists) {
    // A player's file is never overwritten, and what a link leads to is never touched: the
    // file, or else the link itself, goes aside before the defaults are stored.
    std::string what = found.link.empty() ? fileName + " " + found.problem
                                          : fileName + " links to " + found.link + ", which " + found.problem;
    std::string aside = MoveAside(fileName);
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
  int stored = StoreReplacing(bank, fileName);
  if (stored == StoredInPlace && !saidInPlace) {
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
