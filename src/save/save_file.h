#pragma once
#include <string>

#include "platform/byte_buffer.h"

// The layout of ".000bin": integers are 32-bit signed little-endian.
namespace save_layout {
constexpr int FileSize = 1500;
constexpr int HeaderWordOffset = 0;
constexpr int HeaderWordValue = 110;
constexpr int LocalRankingOffset = 4;
constexpr int LocalRowSize = 22;
constexpr int NetRankingOffset = 664;
constexpr int NetRowSize = 18;
constexpr int SettingsOffset = 1204;
constexpr int ReservedTailOffset = 1228;
constexpr int NameLength = 10;
// The shortest file that holds every field; the cap only keeps a stray huge file out of memory.
constexpr int MinimumFileSize = ReservedTailOffset;
constexpr int MaximumFileSize = 16 * 1024 * 1024;
}  // namespace save_layout

// Moves the settings and rankings between the shared tables and the image of
// ".000bin", and writes that image back whole.
class SaveFile {
 public:
  virtual ~SaveFile() = default;
  virtual void LoadOrCreate();
  virtual void ReadSettings();
  virtual void WriteSettings();
  virtual void ReadLocalRanking();
  virtual void WriteLocalRanking();
  virtual void ReadNetRanking();
  virtual void WriteNetRanking();
  virtual void Store();

  platform::ByteBuffer bank;
  std::string fileName = ".000bin";
  // Set when a file that could not be used could not be moved aside either:
  // storing would destroy it, so nothing is stored this run.
  bool storeRefused = false;
  // Each warning about stores is given once a run.
  bool saidInPlace = false;
  bool saidStoreFailed = false;
};

extern SaveFile saveFile;

// Writes the bytes to a fresh file beside `path` and renames it over `path`, so
// the old file stays whole until the new one is complete. A symbolic link is
// followed to a regular file and that file replaced; a link that leads nowhere
// is left alone. The new file keeps the old one's owner and permission bits; a
// file without write permission, or one that is not a regular file, is left
// alone and the store fails. Where the fresh file cannot be made (a folder that
// may not be written) but the file may be written, it is rewritten in place.
// `beforeRename`, when given, runs between the two steps; returning false
// abandons the store there, leaving the temporary file as a crash would.
// 1 when the file was replaced, StoredInPlace when it was rewritten in place,
// 0 when the store failed, with errno saying why.
constexpr int StoredInPlace = 2;
int StoreReplacing(const platform::ByteBuffer& bytes, const std::string& path, bool (*beforeRename)() = nullptr);
