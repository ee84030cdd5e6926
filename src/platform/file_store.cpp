#include "platform/file_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace platform {
namespace {

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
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

// 0, or the errno of the write that failed.
int WriteAll(int fd, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return written < 0 ? errno : EIO;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return 0;
}

// Reads from `fd` until `capacity` bytes are in or the file ends; 0, or the errno of the read that
// failed. `got` says how many came.
int ReadUpTo(int fd, uint8_t* into, size_t capacity, size_t& got) {
  got = 0;
  while (got < capacity) {
    ssize_t n = read(fd, into + got, capacity - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return 0;
}

// After a rewrite in place cut off, writes the old bytes back, as far as it can: they need no
// more room than they had.
void PutBack(int fd, const std::vector<uint8_t>& kept) {
  if (lseek(fd, 0, SEEK_SET) != 0 || WriteAll(fd, kept.data(), kept.size()) != 0) return;
  [[maybe_unused]] int cut = ftruncate(fd, static_cast<off_t>(kept.size()));
}

// Rewrites the regular file `path`, seen as `old`, in place. Room for a longer file is taken
// before a byte is written, and a write that fails part-way puts the old bytes back, so the old
// file stays whole wherever the disk lets it; a kill between two pages of the write leaves them
// mixed. 0, or the errno that says why it failed.
int WriteInPlace(const ByteBuffer& bytes, const std::string& path, const struct stat& old) {
  int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  const std::vector<uint8_t>& fresh = bytes->bytes;
  struct stat opened;
  int error = fstat(fd, &opened) != 0 ? errno : 0;
  if (!error && (!S_ISREG(opened.st_mode) || opened.st_dev != old.st_dev || opened.st_ino != old.st_ino))
    error = ESTALE;
  std::vector<uint8_t> kept;
  if (!error && static_cast<off_t>(fresh.size()) > opened.st_size) {
    if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(fresh.size())) != 0) error = errno;
    if (error == EOPNOTSUPP) error = 0;  // a file system that cannot promise room
  }
  if (!error) {
    kept.resize(static_cast<size_t>(opened.st_size));
    size_t got = 0;
    error = ReadUpTo(fd, kept.data(), kept.size(), got);
    kept.resize(got);
  }
  if (!error && lseek(fd, 0, SEEK_SET) != 0) error = errno;
  if (!error && (error = WriteAll(fd, fresh.data(), fresh.size())) != 0) PutBack(fd, kept);
  if (!error && ftruncate(fd, static_cast<off_t>(fresh.size())) != 0) error = errno;
  if (!error && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && !error) error = errno;
  return error;
}

// Makes a store's temporary file beside `target` and locks it; the lock is held
// until the rename, so that another run starting in this folder does not clear
// the file away. That run may clear it between the making and the locking: the
// name is then gone once the lock is ours, and a fresh file is made. The open
// file, or -1 with `error` saying why.
int MakeLockedTemporary(const std::string& target, const StorePauses& pauses, std::string& temporary, int& error) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    // The random suffix keeps the temporary name apart from every name the game reads.
    temporary = target + TemporarySuffix + std::string(TemporaryRandomLength, 'X');
    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
      error = errno;
      return -1;
    }
    if (pauses.temporaryMade && !pauses.temporaryMade()) {
      close(fd);
      error = ECANCELED;
      return -1;
    }
    if (flock(fd, LOCK_EX) != 0) {
      error = errno;
      close(fd);
      unlink(temporary.c_str());
      return -1;
    }
    struct stat made, named;
    if (fstat(fd, &made) == 0 && lstat(temporary.c_str(), &named) == 0 && made.st_dev == named.st_dev &&
        made.st_ino == named.st_ino)
      return fd;
    close(fd);  // the name is gone, or another file's now: neither is ours to remove
  }
  error = ENOENT;
  return -1;
}

}  // namespace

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

int CannotWrite(const std::string& path, const struct stat& info) {
  if ((info.st_mode & 0222) == 0) return EACCES;
  return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

FileRead ReadRegularFile(const std::string& path, int64_t minimumSize, int64_t maximumSize) {
  FileRead found;
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) {
    found.error = errno;
    found.outcome = errno == ENOENT || errno == ENOTDIR ? FileReadOutcome::Missing : FileReadOutcome::Unreadable;
    return found;
  }
  if (S_ISLNK(info.st_mode)) found.link = ResolveLinks(path);
  if (stat(path.c_str(), &info) != 0) {
    found.error = errno;
    found.outcome = errno == ENOENT ? FileReadOutcome::LeadsNowhere : FileReadOutcome::Unreadable;
    return found;
  }
  int fd = -1;
  if (S_ISREG(info.st_mode)) {
    fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (found.link.empty() ? O_NOFOLLOW : 0));
    if (fd < 0) {
      found.error = errno;
      found.outcome = FileReadOutcome::Unreadable;
      return found;
    }
    if (fstat(fd, &info) != 0) info.st_mode = 0;
  }
  if (!S_ISREG(info.st_mode)) {
    if (fd >= 0) close(fd);
    found.outcome = FileReadOutcome::NotRegular;
    return found;
  }
  if (info.st_size < minimumSize || info.st_size > maximumSize) {
    close(fd);
    found.outcome = info.st_size < minimumSize ? FileReadOutcome::TooShort : FileReadOutcome::TooLong;
    return found;
  }
  auto bytes = std::make_shared<ByteBufferData>();
  // One byte more than the file has shows a file that grows while it is read.
  bytes->bytes.resize(static_cast<size_t>(info.st_size) + 1);
  size_t size = 0;
  int error = ReadUpTo(fd, bytes->bytes.data(), bytes->bytes.size(), size);
  close(fd);
  if (error != 0) {
    found.error = error;
    found.outcome = FileReadOutcome::Unreadable;
  } else if (size != static_cast<size_t>(info.st_size)) {
    found.outcome = FileReadOutcome::Changing;
  } else {
    bytes->bytes.resize(size);
    found.bytes = bytes;
    found.outcome = FileReadOutcome::Read;
  }
  return found;
}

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

const char* FileKindName(mode_t mode) {
  switch (mode & S_IFMT) {
    case S_IFREG: return "a regular file";
    case S_IFDIR: return "a directory";
    case S_IFIFO: return "a FIFO";
    case S_IFSOCK: return "a socket";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    case S_IFLNK: return "a symbolic link";
    default: return "a file of an unknown kind";
  }
}

std::string StoreResult::Reason() const {
  if (foundKind != 0) return std::string("it is ") + FileKindName(foundKind) + ", not a regular file";
  return std::strerror(error);
}

namespace {

// Errors of making the temporary file, or of renaming it over the file, after which the file
// itself may still be rewritten: a folder the player may not write, a sticky folder where the
// file is another user's, a file that is a mount point of its own (a container's volume), a
// file system out of inodes.
bool InPlaceMayServe(int error, bool renaming) {
  if (renaming) return error == EBUSY || error == EPERM;
  return error == EACCES || error == EPERM || error == ENOSPC || error == EDQUOT;
}

}  // namespace

StoreResult StoreReplacing(const ByteBuffer& bytes, const std::string& path, const StorePauses& pauses) {
  StoreResult result;
  auto fail = [&result](int error) {
    result.error = error;
    return result;
  };
  if (!bytes) return fail(EINVAL);
  result.target = ResolveLinks(path);
  const std::string& target = result.target;
  struct stat old;
  bool replacing = lstat(target.c_str(), &old) == 0;
  if (!replacing) {
    int error = errno;
    // A link that leads nowhere makes no file outside the game's folder.
    if (error != ENOENT || target != path) return fail(error);
  } else if (!S_ISREG(old.st_mode)) {
    result.foundKind = old.st_mode & S_IFMT;
    return fail(S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
  } else if (int error = CannotWrite(target, old)) {
    return fail(error);
  }
  auto rewriteInPlace = [&](int whyNotReplaced) {
    result.replaceError = whyNotReplaced;
    int error = WriteInPlace(bytes, target, old);
    if (error) return fail(error);
    result.outcome = StoreOutcome::RewrittenInPlace;
    return result;
  };
  std::string temporary;
  int error = 0;
  int fd = MakeLockedTemporary(target, pauses, temporary, error);
  if (fd < 0) return replacing && InPlaceMayServe(error, false) ? rewriteInPlace(error) : fail(error);
  mode_t mode;
  if (replacing) {
    // Only a privileged store can give the file back to its owner; a failure leaves it ours.
    [[maybe_unused]] bool givenBack = fchown(fd, old.st_uid, old.st_gid) == 0;
    mode = old.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  if (!error && fchmod(fd, mode) != 0) error = errno;
  if (!error) error = WriteAll(fd, bytes->bytes.data(), bytes->bytes.size());
  if (!error && fsync(fd) != 0) error = errno;
  if (!error && pauses.beforeRename && !pauses.beforeRename()) {
    close(fd);
    return fail(ECANCELED);
  }
  bool renaming = !error;
  if (renaming && std::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  close(fd);  // the bytes are on the disk already
  if (error) {
    unlink(temporary.c_str());
    return renaming && replacing && InPlaceMayServe(error, true) ? rewriteInPlace(error) : fail(error);
  }
  result.outcome = StoreOutcome::Replaced;
  return result;
}

}  // namespace platform
