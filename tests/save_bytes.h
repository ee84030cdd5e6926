#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// The bytes of ".000bin" as the screens' tests read and build them.
// Empty when the file cannot be read. One read, so that files of megabytes stay quick.
inline std::vector<uint8_t> ReadSaveBytes(const std::string& path = ".000bin") {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

inline void WriteSaveBytes(const std::vector<uint8_t>& bytes, const std::string& path = ".000bin") {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> DefaultSaveBytes() {
  return ReadSaveBytes(std::string(QUOBLY_FIXTURE_DIR) + "/default_000bin.bin");
}

inline int32_t SaveInt32At(const std::vector<uint8_t>& bytes, size_t offset) {
  return static_cast<int32_t>(uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 |
                              uint32_t(bytes[offset + 2]) << 16 | uint32_t(bytes[offset + 3]) << 24);
}

inline void PutSaveInt32(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

// One local ranking row: score, a name of ten bytes, stage, network rank.
struct LocalRowBytes {
  int32_t score;
  std::string name;
  int32_t stage;
  int32_t netRank;
  bool operator==(const LocalRowBytes&) const = default;
};

inline size_t LocalRowOffset(int girl, int row) { return 4 + 22 * static_cast<size_t>(10 * girl + row); }

inline void PutLocalRow(std::vector<uint8_t>& bytes, int girl, int row, const LocalRowBytes& value) {
  size_t at = LocalRowOffset(girl, row);
  PutSaveInt32(bytes, at, value.score);
  for (size_t i = 0; i < 10; ++i) bytes[at + 4 + i] = static_cast<uint8_t>(value.name[i]);
  PutSaveInt32(bytes, at + 14, value.stage);
  PutSaveInt32(bytes, at + 18, value.netRank);
}
