/*
 * Opens read-only streams by name, either embedded files or HTTP reply bodies, and reads them line
 * by line by advancing the stream's position.
 */
#include "platform/byte_stream.h"

#include "platform/embedded_files.h"
#include "platform/http_stream.h"

namespace platform {
namespace {
constexpr const char HttpPrefix[] = "http::";
}  // namespace

ByteStream OpenByteStream(const std::string& name, bool readable, bool writable) {
  if (const EmbeddedFile* file = FindIncbin(name)) {
    // Embedded content is viewed in place, so a writable open gets no stream.
    if (writable) return nullptr;
    auto stream = std::make_shared<ByteStreamData>();
    stream->data = file->bytes;
    stream->size = file->size;
    return stream;
  }
  // sizeof counts the terminating NUL, hence the minus one; the name after the prefix goes to the
  // HTTP opener.
  if (name.compare(0, sizeof HttpPrefix - 1, HttpPrefix) == 0)
    return OpenHttpStream(name.substr(sizeof HttpPrefix - 1), readable, writable);
  return nullptr;
}

int IsStreamAtEnd(const ByteStream& stream) { return !stream || stream->position >= stream->size ? 1 : 0; }

std::string ReadStreamLine(const ByteStream& stream) {
  std::string line;
  if (!stream) return line;
  while (stream->position < stream->size) {
    char c = static_cast<char>(stream->data[stream->position++]);
    // A NUL ends a line just as LF does; e.g. "ab\r\ncd" reads as "ab" and then "cd".
    if (c == '\n' || c == '\0') break;
    if (c != '\r') line.push_back(c);
  }
  return line;
}

void CloseByteStream(ByteStream& stream) { stream.reset(); }

}  // namespace platform
