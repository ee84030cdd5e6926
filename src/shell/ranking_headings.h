#pragma once
#include "save/ranking_tables.h"

// The heading over each girl's ranking tables, on the title and in the name entry.
inline constexpr const char* RankingHeadings[GirlCount] = {"rona round", "delu round", "pema round"};
