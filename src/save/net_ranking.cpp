#include "save/net_ranking.h"

#include <condition_variable>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/http_stream.h"
#include "platform/text.h"
#include "save/ranking_tables.h"

NetRanking netRanking;
std::string rankingServerHost = QUOBLY_RANKING_HOST;

namespace {

const char RankingPath[] = "/ptxnarvo/quobly/00netranking.php";
constexpr std::string_view HttpScheme = "http::";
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

namespace {
int exchangeTimeLimit = DefaultExchangeTimeLimit;
}

void SetExchangeTimeLimit(int milliseconds) {
  exchangeTimeLimit = milliseconds > 0 ? milliseconds : DefaultExchangeTimeLimit;
}

int ExchangeTimeLimit() { return exchangeTimeLimit; }

RankingRequests RankingRequestNames() {
  RankingRequests names;
  for (int girl = 0; girl < GirlCount; ++girl)
    for (int part = 0; part < 2; ++part)
      names[static_cast<size_t>(2 * girl + part)] = std::string(HttpScheme) + rankingServerHost + RankingPath +
                                                    "?RW=" + platform::IntToText(girl) +
                                                    "&DQ=" + rankings.rankingQueries[girl][part];
  return names;
}

RankingReplies SendRankingRequests(const RankingRequests& names, std::chrono::steady_clock::time_point deadline) {
  RankingReplies replies;
  for (size_t k = 0; k < names.size(); ++k)
    if (names[k].compare(0, HttpScheme.size(), HttpScheme) == 0)
      replies[k] = platform::OpenHttpStreamBy(names[k].substr(HttpScheme.size()), deadline);
  return replies;
}

void ReadRankingReplies(RankingReplies& replies) {
  for (size_t k = 0; k < replies.size(); ++k) {
    if (!replies[k]) continue;
    ReadRankingReply(replies[k], static_cast<int>(k) / 2, static_cast<int>(k) % 2);
    platform::CloseByteStream(replies[k]);
  }
}

// Shared by the game's thread and the exchange's own, which may outlive the game's interest in it
// (Escape during an exchange): it keeps the replies until they are taken or dropped.
struct NetRanking::Pending {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  RankingReplies replies;
};

void NetRanking::StartExchange() {
  if (pending_) return;
  auto pending = std::make_shared<Pending>();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ExchangeTimeLimit());
  // The game may exit while the thread still runs: it holds everything it reads, and reads no static
  // object but constants that are never destroyed.
  auto work = [pending, names = RankingRequestNames(), deadline] {
    RankingReplies replies = SendRankingRequests(names, deadline);
    std::lock_guard<std::mutex> lock(pending->mutex);
    pending->replies = std::move(replies);
    pending->finished = true;
    pending->done.notify_all();
  };
  try {
    std::thread(work).detach();
  } catch (const std::system_error&) {
    // No thread to spare: every request fails, as with no network.
    pending->finished = true;
  }
  pending_ = pending;
}

bool NetRanking::TakeReplies() {
  if (!pending_) return false;
  RankingReplies replies;
  {
    std::lock_guard<std::mutex> lock(pending_->mutex);
    if (!pending_->finished) return false;
    replies = std::move(pending_->replies);
  }
  pending_.reset();
  ReadRankingReplies(replies);
  return true;
}

void NetRanking::Exchange() {
  StartExchange();
  {
    std::unique_lock<std::mutex> lock(pending_->mutex);
    pending_->done.wait(lock, [this] { return pending_->finished; });
  }
  TakeReplies();
}
