#include "save/net_ranking.h"

NetRanking netRanking;

// The exchange arrives with the network work; until then it changes nothing.
void NetRanking::Exchange() {}

void BuildRankingQueries() {}
