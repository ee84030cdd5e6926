/*
 * Declares the shared byte buffer and its bounds-checked accessors; copies of a ByteBuffer point
 * at one vector, so a write through any copy is seen by all.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

struct ByteBufferData {
  std::vector<uint8_t> bytes;
};
using ByteBuffer = std::shared_ptr<ByteBufferData>;

ByteBuffer CreateByteBuffer(int size);

// Accesses outside the buffer read 0 and write nothing.
int ReadBufferByte(const ByteBuffer& buffer, int64_t offset);
void WriteBufferByte(const ByteBuffer& buffer, int64_t offset, int value);
int ReadBufferInt32(const ByteBuffer& buffer, int64_t offset);
void WriteBufferInt32(const ByteBuffer& buffer, int64_t offset, int value);

}  // namespace platform
