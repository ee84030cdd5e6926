#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct ByteBufferData {
  std::vector<uint8_t> bytes;
};
using ByteBuffer = std::shared_ptr<ByteBufferData>;

// None when the file cannot be read.
ByteBuffer LoadByteBuffer(const std::string& path);
ByteBuffer CreateByteBuffer(int size);
// 1 when the whole buffer was written, else 0.
int SaveByteBuffer(const ByteBuffer& buffer, const std::string& path);
int BufferSize(const ByteBuffer& buffer);

// Accesses outside the buffer read 0 and write nothing.
int ReadBufferByte(const ByteBuffer& buffer, int64_t offset);
void WriteBufferByte(const ByteBuffer& buffer, int64_t offset, int value);
int ReadBufferInt32(const ByteBuffer& buffer, int64_t offset);
void WriteBufferInt32(const ByteBuffer& buffer, int64_t offset, int value);

}  // namespace platform
