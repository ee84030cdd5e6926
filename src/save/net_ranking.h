#pragma once

// Exchanges the local rankings with the ranking server.
class NetRanking {
 public:
  virtual ~NetRanking() = default;
  virtual void Exchange();
};

extern NetRanking netRanking;

// Fills rankingQueries from the local tables, ready for an exchange.
void BuildRankingQueries();
