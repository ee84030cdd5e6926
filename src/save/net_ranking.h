#pragma once
#include <array>
#include <chrono>
#include <memory>
#include <string>

#include "platform/byte_stream.h"

// The six requests of an exchange together end within this many milliseconds, each within the
// platform's limit for one request as well; a request that would start later fails at once.
constexpr int DefaultExchangeTimeLimit = 7500;
void SetExchangeTimeLimit(int milliseconds);
int ExchangeTimeLimit();

// The six requests and replies of an exchange, in the order sent: girl 0 part 0, girl 0 part 1, ...
constexpr int ExchangeRequests = 6;
using RankingRequests = std::array<std::string, ExchangeRequests>;
using RankingReplies = std::array<platform::ByteStream, ExchangeRequests>;  // none where a request failed

// Exchanges the local rankings with the ranking server. The requests go out on a thread of their
// own, so the game goes on drawing and reading input meanwhile; their replies reach the tables on
// the game's thread, all in one step, once every request is done.
class NetRanking {
 public:
  virtual ~NetRanking() = default;
  // The whole exchange, returning when its replies are in the tables.
  virtual void Exchange();
  // Sends the requests of the current rankingQueries; nothing when an exchange already runs.
  void StartExchange();
  bool ExchangeRunning() const { return pending_ != nullptr; }
  // Once every request is done, takes the replies into the tables; true in the call that does.
  bool TakeReplies();

 private:
  struct Pending;
  std::shared_ptr<Pending> pending_;
};

extern NetRanking netRanking;

// The server's "host" or "host:port", fixed when the game is built.
extern std::string rankingServerHost;

// Fills rankingQueries from the local tables, ready for an exchange.
void BuildRankingQueries();

// The stream names of the six requests, from rankingServerHost and rankingQueries.
RankingRequests RankingRequestNames();

// Sends the requests one after the other and gives their replies; a request that would start at
// or after the deadline is not sent. Touches no game value and no object that the program's exit
// destroys, so it may run on any thread, and on while the program exits.
RankingReplies SendRankingRequests(const RankingRequests& names, std::chrono::steady_clock::time_point deadline);

// Takes one reply to the request of `girl` and `queryPart` into the tables.
void ReadRankingReply(const platform::ByteStream& reply, int girl, int queryPart);
// Takes the six replies, in order.
void ReadRankingReplies(RankingReplies& replies);
