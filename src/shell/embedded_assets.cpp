#include "shell/embedded_assets.h"

#include <cstdint>

#include "platform/embedded_files.h"

namespace {
struct AssetRow {
  const char* name;
  const uint8_t* bytes;
  uint64_t size;
};
}  // namespace

// Written by the build: one row per file of images/ and sounds/, then a zero row.
extern "C" const AssetRow quobly_asset_table[];

void RegisterEmbeddedAssets() {
  for (const AssetRow* row = quobly_asset_table; row->name; ++row)
    platform::RegisterEmbeddedFile(row->name, row->bytes, static_cast<size_t>(row->size));
}
