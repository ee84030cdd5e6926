#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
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

// Opens a stream for a scheme other than "incbin::"; "http::" is built in.
using StreamOpener = std::function<ByteStream(const std::string& rest, bool readable, bool writable)>;
void RegisterStreamScheme(const std::string& prefix, StreamOpener opener);

// "incbin::" + path opens an embedded file, "http::" + host + path fetches a
// reply body (http_stream.h); none when the name is unknown or the fetch fails.
ByteStream OpenByteStream(const std::string& name, bool readable, bool writable);
int IsStreamAtEnd(const ByteStream& stream);
// Bytes up to the next LF, NUL or end, with CR dropped.
std::string ReadStreamLine(const ByteStream& stream);
void CloseByteStream(ByteStream& stream);

}  // namespace platform
