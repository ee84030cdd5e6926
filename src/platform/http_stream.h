#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/byte_stream.h"

// "http::" streams: one HTTP/1.0 GET whose whole reply body becomes the stream.
namespace platform {

// A reply needs far less; more than this is taken as a reply cut short. A body
// line may run to the body's cap.
constexpr size_t HttpHeaderCap = 64 * 1024;
constexpr size_t HttpBodyCap = 64 * 1024;
constexpr int DefaultHttpTimeLimit = 4000;

// How long one request may take in all, name lookup included, in milliseconds;
// a request that runs out of time gives no stream.
void SetHttpTimeLimit(int milliseconds);

// `rest` is "host[:port]/path?query" (port 80 when none is given).
ByteStream OpenHttpStream(const std::string& rest, bool readable, bool writable);
// The same, given up at `deadline` if that comes before the time limit; safe on any thread.
ByteStream OpenHttpStreamBy(const std::string& rest, std::chrono::steady_clock::time_point deadline);

// The body of a raw reply as the stream holds it: what follows the first empty
// line of the header, within the caps and the length the header gives, if any.
std::vector<uint8_t> HttpReplyBody(const uint8_t* raw, size_t size);

}  // namespace platform
