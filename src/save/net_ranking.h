#pragma once
#include <string>

#include "platform/byte_stream.h"

// Exchanges the local rankings with the ranking server.
class NetRanking {
 public:
  virtual ~NetRanking() = default;
  virtual void Exchange();
};

extern NetRanking netRanking;

// The server's "host" or "host:port", fixed when the game is built.
extern std::string rankingServerHost;

// Fills rankingQueries from the local tables, ready for an exchange.
void BuildRankingQueries();

// Takes one reply to the request of `girl` and `queryPart` into the tables.
void ReadRankingReply(const platform::ByteStream& reply, int girl, int queryPart);
