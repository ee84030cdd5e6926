#pragma once
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A small HTTP server of the tests' own on 127.0.0.1, on a port the system
// picks. It takes one connection at a time, reads the request up to its empty
// line, records it and answers with the next scripted reply (the last one
// again once the script runs out).
class LoopbackServer {
 public:
  enum class After {
    Close,  // send the bytes, then close
    Hold,   // send the bytes, then keep the connection open until the client leaves or EndHolds
    Reset,  // send the bytes, then reset the connection
    Flood,  // send the bytes, then filler bytes until `floodBytes` in all or the client leaves
  };
  struct Reply {
    std::string bytes;
    After after = After::Close;
    size_t floodBytes = 0;
    char filler = 'x';
  };

  explicit LoopbackServer(std::vector<Reply> script);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // "127.0.0.1:port"
  std::string Host() const;
  std::vector<std::string> Requests();
  // Bytes sent on each connection so far.
  std::vector<size_t> BytesSent();
  // From now on a held connection is closed, as After::Close closes it.
  void EndHolds();

  // A loopback port on which nothing listens.
  static int UnusedPort();

 private:
  void Serve();
  void Answer(int connection, const Reply& reply);
  bool SendAll(int connection, const char* bytes, size_t size, size_t& sent);

  std::vector<Reply> script_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  int endHolds_[2] = {-1, -1};
  int port_ = 0;
  std::mutex mutex_;
  std::vector<std::string> requests_;
  std::vector<size_t> sent_;
  std::thread thread_;
};

// A whole reply: a status line, one header line, then the body as given.
std::string HttpReply(const std::string& body);
