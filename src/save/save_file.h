#pragma once
#include <string>

#include "platform/byte_buffer.h"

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
};

extern SaveFile saveFile;
