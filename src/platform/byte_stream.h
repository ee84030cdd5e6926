#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct ByteStreamData {
  // A stream holds its whole content; an embedded file is viewed in place.
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t position = 0;
  std::vector<uint8_t> owned;
};
using ByteStream = std::shared_ptr<ByteStreamData>;

// "incbin::" + path opens an embedded file, "http::" + host + path fetches a
// reply body (http_stream.h); none when the name is unknown or the fetch fails.
ByteStream OpenByteStream(const std::string& name, bool readable, bool writable);
int IsStreamAtEnd(const ByteStream& stream);
// Bytes up to the next LF, NUL or end, with CR dropped.
std::string ReadStreamLine(const ByteStream& stream);
void CloseByteStream(ByteStream& stream);

}  // namespace platform
