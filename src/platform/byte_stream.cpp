#include "platform/byte_stream.h"

#include <utility>
#include <vector>

#include "platform/embedded_files.h"
#include "platform/http_stream.h"

namespace platform {
namespace {
std::vector<std::pair<std::string, StreamOpener>>& Schemes() {
  static std::vector<std::pair<std::string, StreamOpener>> schemes = {{"http::", OpenHttpStream}};
  return schemes;
}
}  // namespace

void RegisterStreamScheme(const std::string& prefix, StreamOpener opener) {
  for (auto& scheme : Schemes())
    if (scheme.first == prefix) {
      scheme.second = std::move(opener);
      return;
    }
  Schemes().emplace_back(prefix, std::move(opener));
}

ByteStream OpenByteStream(const std::string& name, bool readable, bool writable) {
  if (const EmbeddedFile* file = FindIncbin(name)) {
    if (writable) return nullptr;
    auto stream = std::make_shared<ByteStreamData>();
    stream->data = file->bytes;
    stream->size = file->size;
    return stream;
  }
  for (auto& scheme : Schemes())
    if (name.compare(0, scheme.first.size(), scheme.first) == 0)
      return scheme.second(name.substr(scheme.first.size()), readable, writable);
  return nullptr;
}

int IsStreamAtEnd(const ByteStream& stream) { return !stream || stream->position >= stream->size ? 1 : 0; }

std::string ReadStreamLine(const ByteStream& stream) {
  std::string line;
  if (!stream) return line;
  while (stream->position < stream->size) {
    char c = static_cast<char>(stream->data[stream->position++]);
    if (c == '\n' || c == '\0') break;
    if (c != '\r') line.push_back(c);
  }
  return line;
}

void CloseByteStream(ByteStream& stream) { stream.reset(); }

}  // namespace platform
