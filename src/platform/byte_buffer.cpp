/*
 * Gives byte and 32-bit little-endian access to a shared byte vector. Every accessor first checks
 * its range through one helper, so a null buffer or an out-of-range offset reads 0 and writes
 * nothing.
 */
#include "platform/byte_buffer.h"

namespace platform {
namespace {
bool InBuffer(const ByteBuffer& buffer, int64_t offset, int64_t length) {
  // A null buffer, a negative offset or a span past the end all fail; e.g. offset 6 with length 4
  // on 8 bytes fails, as 10 > 8.
  return buffer && offset >= 0 && offset + length <= static_cast<int64_t>(buffer->bytes.size());
}
}  // namespace

ByteBuffer CreateByteBuffer(int size) {
  auto buffer = std::make_shared<ByteBufferData>();
  // A zero or negative size gives an empty buffer, where every access misses.
  buffer->bytes.assign(size > 0 ? static_cast<size_t>(size) : 0, 0);
  return buffer;
}

int ReadBufferByte(const ByteBuffer& buffer, int64_t offset) {
  if (!InBuffer(buffer, offset, 1)) return 0;
  return buffer->bytes[static_cast<size_t>(offset)];
}

void WriteBufferByte(const ByteBuffer& buffer, int64_t offset, int value) {
  if (!InBuffer(buffer, offset, 1)) return;
  // Only the low 8 bits are kept, so 0x1FF stores 0xFF.
  buffer->bytes[static_cast<size_t>(offset)] = static_cast<uint8_t>(value & 0xFF);
}

int ReadBufferInt32(const ByteBuffer& buffer, int64_t offset) {
  if (!InBuffer(buffer, offset, 4)) return 0;
  const uint8_t* p = buffer->bytes.data() + offset;
  // Least significant byte first: the bytes 01 02 00 00 read as 0x0201, which is 513.
  uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  return static_cast<int>(v);
}

void WriteBufferInt32(const ByteBuffer& buffer, int64_t offset, int value) {
  if (!InBuffer(buffer, offset, 4)) return;
  uint8_t* p = buffer->bytes.data() + offset;
  // Going through uint32 keeps a negative value's bits, so -1 writes four 0xFF bytes.
  uint32_t v = static_cast<uint32_t>(value);
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

}  // namespace platform
