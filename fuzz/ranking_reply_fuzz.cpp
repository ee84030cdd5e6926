// Any reply bytes, to any of the six requests: the body stays within its caps
// and the reply touches only the tables of its own girl and part.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/byte_stream.h"
#include "platform/http_stream.h"
#include "save/net_ranking.h"
#include "save/ranking_tables.h"

namespace {

void Require(bool holds) {
  if (!holds) __builtin_trap();
}

RankingTables Known() {
  RankingTables tables;
  for (int girl = 0; girl < GirlCount; ++girl)
    for (int row = 0; row < RankingRows; ++row) {
      tables.netScores[girl][row] = -1;
      tables.netNames[girl][row] = "untouched";
      tables.netStages[girl][row] = -1;
      tables.localNetRanks[girl][row] = -1;
    }
  return tables;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses one of six requests; e.g. byte 5 gives request 5, which is girl 2, part
  // 1.
  int request = data[0] % 6;
  int girl = request / 2, part = request % 2;
  // The reply is every byte after the one that chose the request.
  std::vector<uint8_t> body = platform::HttpReplyBody(data + 1, size - 1);
  Require(body.size() <= platform::HttpBodyCap);

  auto stream = std::make_shared<platform::ByteStreamData>();
  // The stream owns its copy of the body; data and size are taken from it only after it is filled.
  stream->owned = body;
  stream->data = stream->owned.data();
  stream->size = stream->owned.size();
  // Built once and copied in before each run, so every cell starts at a marker (-1 or "untouched")
  // that a write from the reply would change.
  static const RankingTables known = Known();
  rankings = known;
  ReadRankingReply(stream, girl, part);

  for (int g = 0; g < GirlCount; ++g)
    for (int row = 0; row < RankingRows; ++row) {
      // Only part 1 may write the girl's scores, names and stages; ranks may change only where row
      // / 5 equals the part, so rows 0 to 4 for part 0 and rows 5 to 9 for part 1.
      bool ownTop = g == girl && part == 1;
      bool ownRank = g == girl && row / 5 == part;
      Require(rankings.netNames[g][row].size() < platform::HttpBodyCap);
      if (!ownTop) {
        Require(rankings.netScores[g][row] == -1 && rankings.netStages[g][row] == -1);
        Require(rankings.netNames[g][row] == "untouched");
      }
      if (!ownRank) Require(rankings.localNetRanks[g][row] == -1);
    }
  return 0;
}
