#pragma once
#include <string>

#include "shared_state/game_dimensions.h"

constexpr int RankingRows = 10;
// A new local row's name until a name is typed: seven letters padded to the ten a name holds.
inline constexpr char DefaultLocalName[] = "kestrix   ";

// The local and network top tens of each girl, and the kept settings. Row 0 is
// the best; every integer starts 0 and every text empty until the save file is read.
struct RankingTables {
  int localScores[GirlCount][RankingRows] = {};
  std::string localNames[GirlCount][RankingRows];  // always 10 characters once read
  int localStages[GirlCount][RankingRows] = {};
  int localNetRanks[GirlCount][RankingRows] = {};  // the server's rank of the row, 0 for none
  int netScores[GirlCount][RankingRows] = {};
  std::string netNames[GirlCount][RankingRows];
  int netStages[GirlCount][RankingRows] = {};
  std::string rankingQueries[GirlCount][2];
  int bestStages[GirlCount] = {};
  int playCount = 0;
};

extern RankingTables rankings;
