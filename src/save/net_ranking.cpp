#include "save/net_ranking.h"

#include "platform/text.h"
#include "save/ranking_tables.h"

NetRanking netRanking;
std::string rankingServerHost = QUOBLY_RANKING_HOST;

namespace {

const char RankingPath[] = "/ptxnarvo/quobly/00netranking.php";
constexpr int RowsPerQuery = 5;
constexpr int TopRowLines = 3 * RankingRows;
constexpr int NameLength = 10;

// The last `width` characters of zeros followed by the decimal text.
std::string ZeroFilled(int value, size_t width) {
  std::string text = std::string(width, '0') + platform::IntToText(value);
  return text.substr(text.size() - width);
}

// Only letters and digits travel as they are, so no name can add query keys
// or break the request line; a space is "%20".
std::string QueryName(const std::string& name) {
  static const char hex[] = "0123456789ABCDEF";
  std::string field = (name + std::string(NameLength, ' ')).substr(0, NameLength);
  std::string out;
  for (char c : field) {
    auto code = static_cast<unsigned char>(c);
    if ((code >= 'a' && code <= 'z') || (code >= '0' && code <= '9')) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(hex[code >> 4]);
      out.push_back(hex[code & 15]);
    }
  }
  return out;
}

std::string QueryRow(int girl, int row) {
  return ZeroFilled(rankings.localScores[girl][row], 8) + QueryName(rankings.localNames[girl][row]) +
         ZeroFilled(rankings.localStages[girl][row], 3);
}

}  // namespace

void BuildRankingQueries() {
  for (int girl = 0; girl < GirlCount; ++girl)
    for (int part = 0; part < 2; ++part) {
      std::string& query = rankings.rankingQueries[girl][part];
      query.clear();
      for (int row = RowsPerQuery * part; row < RowsPerQuery * (part + 1); ++row) query += QueryRow(girl, row);
    }
}

void ReadRankingReply(const platform::ByteStream& reply, int girl, int queryPart) {
  if (platform::IsStreamAtEnd(reply)) return;
  if (platform::ReadStreamLine(reply) != "OK") return;
  int line = 0;
  while (line < TopRowLines && !platform::IsStreamAtEnd(reply)) {
    std::string text = platform::ReadStreamLine(reply);
    int entry = line / 3;
    if (queryPart == 1) {
      switch (line % 3) {
        case 0: rankings.netScores[girl][entry] = platform::TextToInt(text); break;
        case 1: rankings.netNames[girl][entry] = text; break;
        default: rankings.netStages[girl][entry] = platform::TextToInt(text); break;
      }
    }
    ++line;
  }
  if (line < TopRowLines) return;
  // Past the end a rank line reads empty, which is rank 0.
  for (int i = 0; i < RowsPerQuery; ++i)
    rankings.localNetRanks[girl][RowsPerQuery * queryPart + i] = platform::TextToInt(platform::ReadStreamLine(reply));
}

void NetRanking::Exchange() {
  for (int girl = 0; girl < GirlCount; ++girl)
    for (int part = 0; part < 2; ++part) {
      std::string name = "http::" + rankingServerHost + RankingPath + "?RW=" + platform::IntToText(girl) +
                         "&DQ=" + rankings.rankingQueries[girl][part];
      platform::ByteStream reply = platform::OpenByteStream(name, true, true);
      if (!reply) continue;
      ReadRankingReply(reply, girl, part);
      platform::CloseByteStream(reply);
    }
}
