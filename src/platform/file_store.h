#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "platform/byte_buffer.h"

// A file of the player's kept whole on the disk: read within bounds, moved aside
// when it cannot be used, and replaced so that a store cut off never leaves it
// half written. A file that cannot be replaced is rewritten in place, and there
// only a write that fails puts the old bytes back: a process killed in the middle
// of a rewrite longer than a page can leave the file part new, part old.
namespace platform {

// Follows symbolic links at the end of `path` to the name that really holds the
// file, which need not exist yet. A loop gives up and keeps the last name.
std::string ResolveLinks(std::string path);

// 0 when the file, seen as `info`, may be rewritten, else the errno that says
// why not: even a privileged player's read-only file stays as it was made.
int CannotWrite(const std::string& path, const struct stat& info);

enum class FileReadOutcome {
  Read,
  Missing,       // nothing lies at the place
  Unreadable,    // `error` says why
  LeadsNowhere,  // a link whose end does not exist
  NotRegular,
  TooShort,
  TooLong,
  Changing,  // its size changed while it was read
};

struct FileRead {
  FileReadOutcome outcome = FileReadOutcome::Missing;
  int error = 0;
  // Where a symbolic link at the place leads, empty when the place holds no link.
  std::string link;
  ByteBuffer bytes;  // only when read
};

// Reads the regular file at `path` when it holds `minimumSize` to `maximumSize`
// bytes. A FIFO, a device or a directory is never opened. A link is followed,
// and what is read is whatever regular file was opened in the end.
FileRead ReadRegularFile(const std::string& path, int64_t minimumSize, int64_t maximumSize);

// Renames `path` itself (a link, not what it points at) to the first free name
// of path.bad, path.bad1, path.bad2, ... without ever replacing one that
// exists. Empty when it cannot be moved.
std::string MoveAside(const std::string& path);

// Clears the temporary files of stores to `path` that a crash cut off, in the
// folder of `path` only: a folder a link leads to belongs to someone else.
void RemoveStaleTemporaries(const std::string& path);

enum class StoreOutcome { Failed, Replaced, RewrittenInPlace };

struct StoreResult {
  StoreOutcome outcome = StoreOutcome::Failed;
  int error = 0;  // the errno of the step that failed
  // What stands at the file's place when it is not a regular file (S_IFDIR, S_IFIFO, ...), else 0.
  mode_t foundKind = 0;
  // Rewritten in place: the errno that kept the file from being replaced whole.
  int replaceError = 0;
  // The file written or tried, links followed.
  std::string target;

  // Why the store failed, in the words of a message.
  std::string Reason() const;
};

// "a directory", "a FIFO", "a socket", ... for a file's mode.
const char* FileKindName(mode_t mode);

// Points where a test stops a store, each run when given; returning false
// abandons the store there, leaving what a crash would.
struct StorePauses {
  bool (*temporaryMade)() = nullptr;  // the temporary file has its name, not yet its lock
  bool (*beforeRename)() = nullptr;   // the temporary file holds every byte
};

// Writes the bytes to a fresh file beside `path` and renames it over `path`, so
// the old file stays whole until the new one is complete. A symbolic link is
// followed to a regular file and that file replaced; a link that leads nowhere
// is left alone. The new file keeps the old one's owner and permission bits; a
// file without write permission, or one that is not a regular file, is left
// alone and the store fails. Where the fresh file cannot be made (a folder that
// may not be written, no inode left) or cannot be renamed over the file (a
// sticky folder, a file mounted on its own) but the file may be written, it is
// rewritten in place, which a kill can cut in two (above).
StoreResult StoreReplacing(const ByteBuffer& bytes, const std::string& path, const StorePauses& pauses = {});

}  // namespace platform
