#pragma once
#include <string>

constexpr int GirlCount = 3;
constexpr int RankingRows = 10;

// The local and network top tens of each girl, and the kept settings.
struct RankingTables {
  int localScores[GirlCount][RankingRows] = {};
  std::string localNames[GirlCount][RankingRows];
  int localStages[GirlCount][RankingRows] = {};
  int localNetRanks[GirlCount][RankingRows] = {};
  int netScores[GirlCount][RankingRows] = {};
  std::string netNames[GirlCount][RankingRows];
  int netStages[GirlCount][RankingRows] = {};
  std::string rankingQueries[GirlCount][2];
  int bestStages[GirlCount] = {};
  int playCount = 0;
};

extern RankingTables rankings;
