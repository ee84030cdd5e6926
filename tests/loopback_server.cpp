/*
 * A small HTTP server for tests, run on its own thread over a loopback listener whose port the
 * system picks. The constructor opens the listener and two pipes, then starts Serve, which accepts
 * one connection at a time and hands each one to Answer along with its scripted reply. Answer
 * reads the request, records it, then sends through SendAll and finishes as the reply's After
 * says. Writing to the wake pipe stops every poll in the thread. requests_ and sent_ are shared
 * with the test thread under mutex_.
 */
#include "loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace {

// Binding port 0 lets the kernel choose, and getsockname reads the chosen port back. On any
// failure the socket is closed, -1 is returned and port is left untouched.
int OpenListener(int& port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

}  // namespace

LoopbackServer::LoopbackServer(std::vector<Reply> script) : script_(std::move(script)) {
  listener_ = OpenListener(port_);
  if (listener_ < 0 || pipe(wake_) != 0 || pipe(endHolds_) != 0) throw std::runtime_error("no loopback server");
  thread_ = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer() {
  // A byte on the wake pipe sets revents on every poll in the thread, whichever wait it is blocked
  // in.
  if (write(wake_[1], "x", 1) != 1) {
    // The thread also stops when the pipe closes.
  }
  close(wake_[1]);
  // The thread is joined before the descriptors it polls are closed, so it never polls a closed or
  // reused descriptor.
  thread_.join();
  close(wake_[0]);
  close(endHolds_[0]);
  close(endHolds_[1]);
  close(listener_);
}

std::string LoopbackServer::Host() const { return "127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> LoopbackServer::Requests() {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::vector<size_t> LoopbackServer::BytesSent() {
  std::lock_guard<std::mutex> lock(mutex_);
  return sent_;
}

void LoopbackServer::EndHolds() {
  // The byte stays in the pipe, so every later hold ends at once as well.
  if (write(endHolds_[1], "x", 1) != 1) throw std::runtime_error("holds cannot be ended");
}

int LoopbackServer::UnusedPort() {
  int port = 0;
  int fd = OpenListener(port);
  if (fd >= 0) close(fd);  // nothing listens there once it is closed
  return port;
}

// With a script of two replies, connections after the first get reply 1 again because of the
// clamp. An empty script answers with a default Reply, which sends no bytes and then closes.
void LoopbackServer::Serve() {
  for (size_t served = 0;; ++served) {
    pollfd waits[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    // On EINTR the revents stay zero from the initialiser, so the pass only loops again.
    if (poll(waits, 2, -1) < 0 && errno != EINTR) return;
    // The wake pipe is checked before the listener, so a shutdown wins over a waiting connection.
    if (waits[1].revents) return;
    if (!(waits[0].revents & POLLIN)) continue;
    int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The zero entry is pushed before Answer runs, so SendAll's sent_.back() is this
      // connection's count.
      sent_.push_back(0);
    }
    Answer(connection, script_.empty() ? Reply{} : script_[std::min(served, script_.size() - 1)]);
  }
}

void LoopbackServer::Answer(int connection, const Reply& reply) {
  // The request ends at its empty line; a client that sends no more is not waited for past its close.
  std::string request;
  char chunk[4096];
  // Reading stops at the blank line after the headers, at 64 KiB, on wake, or when the client
  // closes or fails. Whatever has arrived by then is recorded.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    pollfd waits[2] = {{connection, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(waits, 2, -1) < 0 || waits[1].revents) break;
    ssize_t n = recv(connection, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    request.append(chunk, static_cast<size_t>(n));
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(request);
  }
  size_t sent = 0;
  // sent already counts the reply bytes, so floodBytes is the total on the connection. For
  // example, 100 reply bytes and floodBytes 70000 give filler chunks of 65536 and then 4364.
  bool open = SendAll(connection, reply.bytes.data(), reply.bytes.size(), sent);
  if (reply.after == After::Flood) {
    std::string filler(65536, reply.filler);
    while (open && sent < reply.floodBytes)
      open = SendAll(connection, filler.data(), std::min(filler.size(), reply.floodBytes - sent), sent);
  }
  if (reply.after == After::Hold) {
    // Until the client gives up and closes, holds are ended, or the test ends.
    for (;;) {
      pollfd waits[3] = {{connection, POLLIN, 0}, {wake_[0], POLLIN, 0}, {endHolds_[0], POLLIN, 0}};
      if (poll(waits, 3, -1) < 0 || waits[1].revents || waits[2].revents) break;
      // Incoming data is read and dropped. A return of 0 means the client closed.
      if (recv(connection, chunk, sizeof chunk, 0) <= 0) break;
    }
  }
  if (reply.after == After::Reset) {
    // Lingering switched on with a zero timeout makes the close below reset the connection instead
    // of ending it normally.
    linger abort{1, 0};
    setsockopt(connection, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  }
  close(connection);
}

bool LoopbackServer::SendAll(int connection, const char* bytes, size_t size, size_t& sent) {
  for (size_t done = 0; done < size;) {
    pollfd waits[2] = {{connection, POLLOUT, 0}, {wake_[0], POLLIN, 0}};
    if (poll(waits, 2, -1) < 0 || waits[1].revents) return false;
    // MSG_NOSIGNAL makes a send to a departed client fail with an error instead of raising
    // SIGPIPE.
    ssize_t n = send(connection, bytes + done, size - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
    sent += static_cast<size_t>(n);
    // The count is published after every send, so BytesSent shows progress while a flood is still
    // running.
    std::lock_guard<std::mutex> lock(mutex_);
    sent_.back() = sent;
  }
  return true;
}

std::string HttpReply(const std::string& body) { return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body; }
