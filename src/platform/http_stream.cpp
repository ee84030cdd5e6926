#include "platform/http_stream.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Set by tests on the game's thread, read by the thread of a ranking exchange, which may run on
// while the program exits: an atomic int has nothing for the exit to destroy.
std::atomic<int> timeLimit = DefaultHttpTimeLimit;

struct Target {
  std::string host;     // as sent in the Host line
  std::string address;  // as looked up
  std::string port = "80";
  std::string path;
};

bool ParseTarget(const std::string& rest, Target& target) {
  // Nothing that could end the request line or add a header gets onto the wire.
  for (char c : rest)
    if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7F) return false;
  size_t slash = rest.find('/');
  target.host = rest.substr(0, slash);
  target.path = slash == std::string::npos ? "/" : rest.substr(slash);
  std::string hostPort = target.host;
  size_t colon = hostPort.rfind(':');
  if (!hostPort.empty() && hostPort[0] == '[') {
    size_t close = hostPort.find(']');
    if (close == std::string::npos) return false;
    target.address = hostPort.substr(1, close - 1);
    if (close + 1 < hostPort.size()) {
      if (hostPort[close + 1] != ':') return false;
      target.port = hostPort.substr(close + 2);
    }
  } else if (colon != std::string::npos) {
    target.address = hostPort.substr(0, colon);
    target.port = hostPort.substr(colon + 1);
  } else {
    target.address = hostPort;
  }
  if (target.address.empty() || target.port.empty() || target.port.size() > 5) return false;
  if (!std::all_of(target.port.begin(), target.port.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  int port = std::stoi(target.port);
  return port >= 1 && port <= 65535;
}

int MillisecondsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for the socket; false once the deadline has passed.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    int left = MillisecondsLeft(deadline);
    if (left <= 0) return false;
    pollfd entry{fd, events, 0};
    int ready = poll(&entry, 1, left);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

struct AddressList {
  addrinfo* list = nullptr;
  ~AddressList() {
    if (list) freeaddrinfo(list);
  }
};

// A lookup that does not answer in time is left to finish on its own thread.
bool LookUp(const Target& target, Clock::time_point deadline, AddressList& found) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
  if (getaddrinfo(target.address.c_str(), target.port.c_str(), &hints, &found.list) == 0) return true;
  found.list = nullptr;

  struct Pending {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    addrinfo* list = nullptr;
  };
  auto pending = std::make_shared<Pending>();
  hints.ai_flags = AI_NUMERICSERV | AI_ADDRCONFIG;
  try {
    std::thread([pending, hints, address = target.address, port = target.port] {
      addrinfo* list = nullptr;
      if (getaddrinfo(address.c_str(), port.c_str(), &hints, &list) != 0) list = nullptr;
      std::lock_guard<std::mutex> lock(pending->mutex);
      if (pending->abandoned) {
        if (list) freeaddrinfo(list);
      } else {
        pending->list = list;
      }
      pending->finished = true;
      pending->done.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return false;
  }
  std::unique_lock<std::mutex> lock(pending->mutex);
  if (!pending->done.wait_until(lock, deadline, [&] { return pending->finished; })) {
    pending->abandoned = true;
    return false;
  }
  found.list = pending->list;
  return found.list != nullptr;
}

int Connect(const addrinfo* list, Clock::time_point deadline) {
  for (const addrinfo* at = list; at; at = at->ai_next) {
    int fd = socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol);
    if (fd < 0) continue;
    if (connect(fd, at->ai_addr, at->ai_addrlen) == 0) return fd;
    if (errno == EINPROGRESS && WaitFor(fd, POLLOUT, deadline)) {
      int error = 0;
      socklen_t length = sizeof error;
      if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) return fd;
    }
    close(fd);
  }
  return -1;
}

bool SendAll(int fd, const std::string& bytes, Clock::time_point deadline) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// Finds the end of the header, the byte after its first empty line (CR bytes
// do not count), over bytes fed in as they come.
struct HeaderScan {
  size_t scanned = 0;
  bool lineEmpty = true;
  size_t end = 0;
  void Feed(const uint8_t* raw, size_t size) {
    for (; !end && scanned < size; ++scanned) {
      if (raw[scanned] == '\n') {
        if (lineEmpty) end = scanned + 1;
        lineEmpty = true;
      } else if (raw[scanned] != '\r') {
        lineEmpty = false;
      }
    }
  }
};

bool IsBlank(uint8_t c) { return c == ' ' || c == '\t' || c == '\r'; }
uint8_t Lower(uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c - 'A' + 'a') : c; }

// The body's length as a Content-Length header line gives it, within the body cap. Only a value
// of decimal digits counts, with blanks around it; a header without one, or with one that is
// malformed or disagrees with another, has none, and its body runs until the server closes.
size_t BodyLength(const uint8_t* raw, size_t headerEnd) {
  constexpr std::string_view Name = "content-length:";
  size_t length = HttpBodyCap;
  bool found = false;
  // The status line first, then the header lines; the empty line ends them.
  size_t lineStart = std::find(raw, raw + headerEnd, '\n') - raw + 1;
  while (lineStart < headerEnd) {
    size_t lineEnd = std::find(raw + lineStart, raw + headerEnd, '\n') - raw;
    const uint8_t* at = raw + lineStart;
    const uint8_t* end = raw + lineEnd;
    lineStart = lineEnd + 1;
    if (static_cast<size_t>(end - at) < Name.size() ||
        !std::equal(Name.begin(), Name.end(), at, [](char n, uint8_t c) { return n == Lower(c); }))
      continue;
    at += Name.size();
    while (at < end && IsBlank(*at)) ++at;
    while (end > at && IsBlank(end[-1])) --end;
    if (at == end || !std::all_of(at, end, [](uint8_t c) { return c >= '0' && c <= '9'; })) return HttpBodyCap;
    size_t value = 0;
    for (; at < end && value <= HttpBodyCap; ++at) value = 10 * value + (*at - '0');
    value = std::min(value, HttpBodyCap);
    if (found && value != length) return HttpBodyCap;
    found = true;
    length = value;
  }
  return length;
}

// Reads until the body's length has come, the server closes, a cap is reached or
// a reset ends the reply; false when time runs out first.
bool ReceiveReply(int fd, std::vector<uint8_t>& raw, Clock::time_point deadline) {
  uint8_t chunk[16384];
  HeaderScan header;
  size_t bodyLength = HttpBodyCap;
  for (;;) {
    size_t limit = header.end ? header.end + bodyLength : HttpHeaderCap;
    if (raw.size() >= limit) return true;
    ssize_t n = recv(fd, chunk, std::min(sizeof chunk, limit - raw.size()), 0);
    if (n > 0) {
      raw.insert(raw.end(), chunk, chunk + n);
      bool headerOpen = !header.end;
      header.Feed(raw.data(), raw.size());
      if (headerOpen && header.end) bodyLength = BodyLength(raw.data(), header.end);
    } else if (n == 0) {
      return true;
    } else if (errno == EINTR) {
      continue;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!WaitFor(fd, POLLIN, deadline)) return false;
    } else {
      return true;  // a reset: what came is a reply cut short
    }
  }
}

}  // namespace

void SetHttpTimeLimit(int milliseconds) { timeLimit = milliseconds > 0 ? milliseconds : DefaultHttpTimeLimit; }

std::vector<uint8_t> HttpReplyBody(const uint8_t* raw, size_t size) {
  HeaderScan header;
  header.Feed(raw, std::min(size, HttpHeaderCap));
  size_t start = header.end;
  if (start == 0) return {};
  size_t end = std::min(size, start + BodyLength(raw, start));
  return std::vector<uint8_t>(raw + start, raw + end);
}

ByteStream OpenHttpStream(const std::string& rest, bool, bool) {
  return OpenHttpStreamBy(rest, Clock::time_point::max());
}

ByteStream OpenHttpStreamBy(const std::string& rest, Clock::time_point deadline) {
  Target target;
  if (!ParseTarget(rest, target)) return nullptr;
  deadline = std::min(deadline, Clock::now() + std::chrono::milliseconds(timeLimit.load()));
  if (Clock::now() >= deadline) return nullptr;
  AddressList addresses;
  if (!LookUp(target, deadline, addresses)) return nullptr;
  int fd = Connect(addresses.list, deadline);
  if (fd < 0) return nullptr;
  std::string request = "GET " + target.path + " HTTP/1.0\r\nHost: " + target.host + "\r\n\r\n";
  std::vector<uint8_t> raw;
  bool complete = SendAll(fd, request, deadline) && ReceiveReply(fd, raw, deadline);
  close(fd);
  if (!complete) return nullptr;
  auto stream = std::make_shared<ByteStreamData>();
  stream->owned = HttpReplyBody(raw.data(), raw.size());
  stream->data = stream->owned.data();
  stream->size = stream->owned.size();
  return stream;
}

}  // namespace platform
