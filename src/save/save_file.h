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
