// The ranking exchange against a server of the test's own: the requests on the
// wire, what each reply stores, the replies that store nothing, and the limits.
#include "save/net_ranking.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "address_sanitizer.h"
#include "game_script.h"
#include "loopback_server.h"
#include "platform/byte_stream.h"
#include "platform/http_stream.h"
#include "platform/input.h"
#include "save/ranking_tables.h"
#include "save/save_file.h"
#include "save_bytes.h"
#include "shared_state/shell_values.h"
#include "test_support.h"

#if QUOBLY_ADDRESS_SANITIZER
#include <dlfcn.h>
#include <sanitizer/asan_interface.h>
#endif

using Reply = LoopbackServer::Reply;
using After = LoopbackServer::After;

namespace {

// The requests go out girl 0 part 0, girl 0 part 1, girl 1 part 0, ... (request k); every value of
// a reply tells its k apart.
int TopScore(int k, int entry) { return 100000 * (k + 1) + entry; }
std::string TopName(int k, int entry) { return std::string("reply") + char('a' + k) + char('a' + entry); }
int TopStage(int k, int entry) { return 10 * k + entry; }
int Rank(int k, int i) { return 1000 * (k + 1) + i; }

// "OK" and the first `lines` lines of request k's full reply (35 lines).
std::string RankingBody(int k, int lines = 35, const std::string& end = "\n") {
  std::vector<std::string> all;
  for (int entry = 1; entry <= 10; ++entry) {
    all.push_back(std::to_string(TopScore(k, entry)));
    all.push_back(TopName(k, entry));
    all.push_back(std::to_string(TopStage(k, entry)));
  }
  for (int i = 0; i < 5; ++i) all.push_back(std::to_string(Rank(k, i)));
  std::string body = "OK" + end;
  for (int i = 0; i < lines; ++i) body += all[i] + end;
  return body;
}

// Where the whole reply to request k lands, written out: the girl, the first of the five local rows
// whose ranks it brings, and whether it brings her network top ten (the second part does).
struct ReplyPlace {
  int girl, firstRow;
  bool topTen;
};
constexpr ReplyPlace ReplyPlaces[6] = {
    {0, 0, false},  // request 0
    {0, 5, true},   // 1
    {1, 0, false},  // 2
    {1, 5, true},   // 3
    {2, 0, false},  // 4
    {2, 5, true},   // 5
};

// What a whole reply to request k stores.
void ApplyFullReply(RankingTables& tables, int k) {
  const ReplyPlace& at = ReplyPlaces[k];
  for (int entry = 1; at.topTen && entry <= 10; ++entry) {
    tables.netScores[at.girl][entry - 1] = TopScore(k, entry);
    tables.netNames[at.girl][entry - 1] = TopName(k, entry);
    tables.netStages[at.girl][entry - 1] = TopStage(k, entry);
  }
  for (int i = 0; i < 5; ++i) tables.localNetRanks[at.girl][at.firstRow + i] = Rank(k, i);
}

std::vector<Reply> Replies(const std::vector<std::string>& bodies) {
  std::vector<Reply> script;
  for (const std::string& body : bodies) script.push_back({HttpReply(body)});
  return script;
}

void ExpectTablesEqual(const RankingTables& got, const RankingTables& want) {
  for (int girl = 0; girl < GirlCount; ++girl)
    for (int row = 0; row < RankingRows; ++row) {
      SCOPED_TRACE(testing::Message() << "girl " << girl << " row " << row);
      EXPECT_EQ(got.netScores[girl][row], want.netScores[girl][row]);
      EXPECT_EQ(got.netNames[girl][row], want.netNames[girl][row]);
      EXPECT_EQ(got.netStages[girl][row], want.netStages[girl][row]);
      EXPECT_EQ(got.localNetRanks[girl][row], want.localNetRanks[girl][row]);
      EXPECT_EQ(got.localScores[girl][row], want.localScores[girl][row]);
    }
}

// Passes enough for any exchange to end: headless passes never wait, so this only stops a test
// that would otherwise run for ever.
constexpr int EnoughPasses = 50000000;

}  // namespace

class NetRankingTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    FreshTables();
  }
  void TearDown() override {
    rankingServerHost = builtHost;
    platform::SetHttpTimeLimit(platform::DefaultHttpTimeLimit);
    SetExchangeTimeLimit(DefaultExchangeTimeLimit);
    HeadlessTest::TearDown();
  }
  // The default file's tables, with known ranks so that a reply that sets them to 0 shows.
  void FreshTables() {
    StartSaveFileRun();
    for (auto& girl : rankings.localNetRanks)
      for (int& rank : girl) rank = 7;
  }
  // What the title's network button does up to the store.
  void ExchangeWith(const std::string& host) {
    rankingServerHost = host;
    BuildRankingQueries();
    netRanking.Exchange();
  }
  std::string builtHost = rankingServerHost;
};

TEST_F(NetRankingTest, SixRequestsCarryTheDefaultRowsInOrder) {
  LoopbackServer server(Replies({""}));
  ExchangeWith(server.Host());
  const std::string part0 =
      "00010000kestrix%20%20%20001"
      "00009000kestrix%20%20%20001"
      "00008000kestrix%20%20%20001"
      "00007000kestrix%20%20%20001"
      "00006000kestrix%20%20%20001";
  const std::string part1 =
      "00005000kestrix%20%20%20001"
      "00004000kestrix%20%20%20001"
      "00003000kestrix%20%20%20001"
      "00002000kestrix%20%20%20001"
      "00001000kestrix%20%20%20001";
  std::vector<std::string> want;
  for (int girl = 0; girl < 3; ++girl)
    for (const std::string& query : {part0, part1})
      want.push_back("GET /ptxnarvo/quobly/00netranking.php?RW=" + std::to_string(girl) + "&DQ=" + query +
                     " HTTP/1.0\r\nHost: " + server.Host() + "\r\n\r\n");
  EXPECT_EQ(server.Requests(), want);
  EXPECT_EQ(rankings.rankingQueries[2][1], part1);
}

// Every local row in its girl's request and in its place, each row unlike the others; built twice,
// as two clicks of the button do, so a query is made anew and not added to.
TEST_F(NetRankingTest, EachLocalRowTravelsInItsGirlsRequestInRowOrder) {
  for (int girl = 0; girl < GirlCount; ++girl)
    for (int row = 0; row < RankingRows; ++row) {
      rankings.localScores[girl][row] = 90000 - 1000 * row - 100 * girl;
      rankings.localNames[girl][row] = std::string(girl + 1, static_cast<char>('a' + row)) + std::string(9 - girl, ' ');
      rankings.localStages[girl][row] = row + 1 + 10 * girl;
    }
  BuildRankingQueries();
  LoopbackServer server(Replies({""}));
  ExchangeWith(server.Host());
  struct Request {
    int girl, part;
    std::string query;
  };
  // Written out by hand: 8 score digits, the name with each space as %20, 3 stage digits.
  // clang-format off
  const Request want[] = {
      {0, 0,
       "00090000a%20%20%20%20%20%20%20%20%20001"
       "00089000b%20%20%20%20%20%20%20%20%20002"
       "00088000c%20%20%20%20%20%20%20%20%20003"
       "00087000d%20%20%20%20%20%20%20%20%20004"
       "00086000e%20%20%20%20%20%20%20%20%20005"},
      {0, 1,
       "00085000f%20%20%20%20%20%20%20%20%20006"
       "00084000g%20%20%20%20%20%20%20%20%20007"
       "00083000h%20%20%20%20%20%20%20%20%20008"
       "00082000i%20%20%20%20%20%20%20%20%20009"
       "00081000j%20%20%20%20%20%20%20%20%20010"},
      {1, 0,
       "00089900aa%20%20%20%20%20%20%20%20011"
       "00088900bb%20%20%20%20%20%20%20%20012"
       "00087900cc%20%20%20%20%20%20%20%20013"
       "00086900dd%20%20%20%20%20%20%20%20014"
       "00085900ee%20%20%20%20%20%20%20%20015"},
      {1, 1,
       "00084900ff%20%20%20%20%20%20%20%20016"
       "00083900gg%20%20%20%20%20%20%20%20017"
       "00082900hh%20%20%20%20%20%20%20%20018"
       "00081900ii%20%20%20%20%20%20%20%20019"
       "00080900jj%20%20%20%20%20%20%20%20020"},
      {2, 0,
       "00089800aaa%20%20%20%20%20%20%20021"
       "00088800bbb%20%20%20%20%20%20%20022"
       "00087800ccc%20%20%20%20%20%20%20023"
       "00086800ddd%20%20%20%20%20%20%20024"
       "00085800eee%20%20%20%20%20%20%20025"},
      {2, 1,
       "00084800fff%20%20%20%20%20%20%20026"
       "00083800ggg%20%20%20%20%20%20%20027"
       "00082800hhh%20%20%20%20%20%20%20028"
       "00081800iii%20%20%20%20%20%20%20029"
       "00080800jjj%20%20%20%20%20%20%20030"},
  };
  // clang-format on
  ASSERT_EQ(server.Requests().size(), 6u);
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(server.Requests()[k], "GET /ptxnarvo/quobly/00netranking.php?RW=" + std::to_string(want[k].girl) +
                                        "&DQ=" + want[k].query + " HTTP/1.0\r\nHost: " + server.Host() + "\r\n\r\n");
    EXPECT_EQ(rankings.rankingQueries[want[k].girl][want[k].part], want[k].query);
  }
}

TEST_F(NetRankingTest, ANameIsCutOrFilledToTenAndAllButLettersAndDigitsEncoded) {
  struct Case {
    std::string name;
    std::string sent;
  } cases[] = {
      {"          ", "%20%20%20%20%20%20%20%20%20%20"},
      {"amy", "amy%20%20%20%20%20%20%20"},
      {"abcdefghijklmn", "abcdefghij"},
      {"r2d2      ", "r2d2%20%20%20%20%20%20"},
      {std::string("a&b=c%d\r\n\xe9", 10), "a%26b%3Dc%25d%0D%0A%E9"},
      {std::string("\0?+#/ZZ\x7f\x80\xff", 10), "%00%3F%2B%23%2F%5A%5A%7F%80%FF"},
  };
  for (const Case& c : cases) {
    rankings.localNames[1][6] = c.name;
    rankings.localScores[1][6] = 12345;
    rankings.localStages[1][6] = 11;
    BuildRankingQueries();
    EXPECT_EQ(rankings.rankingQueries[1][1].substr(27, 8 + c.sent.size() + 3), "00012345" + c.sent + "011") << c.sent;
  }
}

TEST_F(NetRankingTest, ANameFromTheSaveFileCannotSplitTheRequestOrAddKeys) {
  std::vector<uint8_t> file = ReadSaveBytes(".000bin");
  const char name[] = "a&b=c%d\r\n\xe9";
  std::copy(name, name + 10, file.begin() + 8);
  WriteSaveBytes(file);
  StartSaveFileRun();
  LoopbackServer server(Replies({""}));
  ExchangeWith(server.Host());
  ASSERT_EQ(server.Requests().size(), 6u);
  EXPECT_EQ(server.Requests()[0],
            "GET /ptxnarvo/quobly/00netranking.php?RW=0&DQ=00010000a%26b%3Dc%25d%0D%0A%E9001"
            "00009000kestrix%20%20%20001"
            "00008000kestrix%20%20%20001"
            "00007000kestrix%20%20%20001"
            "00006000kestrix%20%20%20001 HTTP/1.0\r\nHost: " +
                server.Host() + "\r\n\r\n");
}

// Each girl's rows written out: her network top ten from the reply to her second request (1, 3, 5:
// scores 100000 × (k + 1) + entry, names "reply" + the letters of k and the entry, stages
// 10 × k + entry), the ranks of her rows 0 to 4 from her first request (0, 2, 4) and of rows 5 to 9
// from her second (ranks 1000 × (k + 1) + i).
TEST_F(NetRankingTest, AFullReplyToEachPartFillsItsTables) {
  struct Row {
    int score;
    const char* name;
    int stage, rank;
  };
  // clang-format off
  const Row rows[GirlCount][RankingRows] = {
      {{200001, "replybb", 11, 1000}, {200002, "replybc", 12, 1001}, {200003, "replybd", 13, 1002},
       {200004, "replybe", 14, 1003}, {200005, "replybf", 15, 1004}, {200006, "replybg", 16, 2000},
       {200007, "replybh", 17, 2001}, {200008, "replybi", 18, 2002}, {200009, "replybj", 19, 2003},
       {200010, "replybk", 20, 2004}},
      {{400001, "replydb", 31, 3000}, {400002, "replydc", 32, 3001}, {400003, "replydd", 33, 3002},
       {400004, "replyde", 34, 3003}, {400005, "replydf", 35, 3004}, {400006, "replydg", 36, 4000},
       {400007, "replydh", 37, 4001}, {400008, "replydi", 38, 4002}, {400009, "replydj", 39, 4003},
       {400010, "replydk", 40, 4004}},
      {{600001, "replyfb", 51, 5000}, {600002, "replyfc", 52, 5001}, {600003, "replyfd", 53, 5002},
       {600004, "replyfe", 54, 5003}, {600005, "replyff", 55, 5004}, {600006, "replyfg", 56, 6000},
       {600007, "replyfh", 57, 6001}, {600008, "replyfi", 58, 6002}, {600009, "replyfj", 59, 6003},
       {600010, "replyfk", 60, 6004}},
  };
  // clang-format on
  std::vector<std::string> bodies;
  for (int k = 0; k < 6; ++k) bodies.push_back(RankingBody(k));
  LoopbackServer server(Replies(bodies));
  RankingTables want = rankings;
  for (int girl = 0; girl < GirlCount; ++girl)
    for (int row = 0; row < RankingRows; ++row) {
      const Row& r = rows[girl][row];
      want.netScores[girl][row] = r.score;
      want.netNames[girl][row] = r.name;
      want.netStages[girl][row] = r.stage;
      want.localNetRanks[girl][row] = r.rank;
    }
  ExchangeWith(server.Host());
  ExpectTablesEqual(rankings, want);
}

// Each case is the reply to one request k (ReplyPlaces says where it lands); the others get an
// empty body.
TEST_F(NetRankingTest, WhatAReplyStoresAndWhatItLeaves) {
  using Change = std::function<void(RankingTables&)>;
  struct Case {
    const char* what;
    int k;
    std::string body;
    Change change;
  } cases[] = {
      {"part 0 stores only its ranks", 0, RankingBody(0), [](RankingTables& t) { ApplyFullReply(t, 0); }},
      {"part 1", 3, RankingBody(3), [](RankingTables& t) { ApplyFullReply(t, 3); }},
      {"lines after the 36th are not read", 5, RankingBody(5) + "1\n2\n3\n",
       [](RankingTables& t) { ApplyFullReply(t, 5); }},
      {"exactly 30 lines give ranks 0", 1, RankingBody(1, 30),
       [](RankingTables& t) {
         ApplyFullReply(t, 1);
         for (int row = 5; row < 10; ++row) t.localNetRanks[0][row] = 0;
       }},
      {"32 lines", 1, RankingBody(1, 32),
       [](RankingTables& t) {
         ApplyFullReply(t, 1);
         t.localNetRanks[0][7] = t.localNetRanks[0][8] = t.localNetRanks[0][9] = 0;
       }},
      {"7 lines: entries 1, 2 and the score of 3", 3, RankingBody(3, 7),
       [](RankingTables& t) {
         t.netScores[1][0] = 400001;
         t.netNames[1][0] = "replydb";
         t.netStages[1][0] = 31;
         t.netScores[1][1] = 400002;
         t.netNames[1][1] = "replydc";
         t.netStages[1][1] = 32;
         t.netScores[1][2] = 400003;
       }},
      {"CR LF line ends", 3, RankingBody(3, 35, "\r\n"), [](RankingTables& t) { ApplyFullReply(t, 3); }},
      {"NUL line ends", 3, RankingBody(3, 35, std::string(1, '\0')), [](RankingTables& t) { ApplyFullReply(t, 3); }},
      {"binary and hexadecimal numbers", 1, "OK\n%101\nbin\n$1F\n",
       [](RankingTables& t) {
         t.netScores[0][0] = 5;
         t.netNames[0][0] = "bin";
         t.netStages[0][0] = 31;
       }},
      {"no digits, and too many", 1, "OK\nnone\n\n99999999999\n-99999999999\n",
       [](RankingTables& t) {
         t.netScores[0][0] = 0;
         t.netNames[0][0] = "";
         t.netStages[0][0] = INT_MAX;
         t.netScores[0][1] = INT_MIN;
       }},
      {"a name of 14 characters", 1, "OK\n1\nfourteenletter\n2\n",
       [](RankingTables& t) {
         t.netScores[0][0] = 1;
         t.netNames[0][0] = "fourteenletter";
         t.netStages[0][0] = 2;
       }},
      {"lower case", 1, "ok\n" + RankingBody(1).substr(3), [](RankingTables&) {}},
      {"a blank after OK", 1, "OK \n" + RankingBody(1).substr(3), [](RankingTables&) {}},
      {"a blank before OK", 1, " OK\n" + RankingBody(1).substr(3), [](RankingTables&) {}},
      {"an empty first line", 1, "\n" + RankingBody(1), [](RankingTables&) {}},
      {"an empty body", 1, "", [](RankingTables&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshTables();
    std::vector<std::string> bodies(6);
    bodies[c.k] = c.body;
    LoopbackServer server(Replies(bodies));
    RankingTables want = rankings;
    c.change(want);
    ExchangeWith(server.Host());
    ExpectTablesEqual(rankings, want);
  }
}

TEST_F(NetRankingTest, AfterAnExchangeTheFileHoldsTheNetworkTablesButNotTheRanks) {
  LoopbackServer server(Replies({RankingBody(0), "OK\n1\nfourteenletter\n2\n"}));
  ExchangeWith(server.Host());
  ASSERT_EQ(rankings.localNetRanks[0][4], Rank(0, 4));
  saveFile.WriteNetRanking();
  saveFile.Store();
  std::vector<uint8_t> file = ReadSaveBytes(".000bin");
  EXPECT_EQ(SaveInt32At(file, 664), 1);
  EXPECT_EQ(std::string(file.begin() + 668, file.begin() + 678), "fourteenle");
  EXPECT_EQ(SaveInt32At(file, 678), 2);
  for (int n = 0; n < 30; ++n) EXPECT_EQ(SaveInt32At(file, 4 + 22 * n + 18), 0) << n;
  StartSaveFileRun();
  EXPECT_EQ(rankings.netNames[0][0], "fourteenle");
  EXPECT_EQ(rankings.netNames[2][0], "fourteenle");
  EXPECT_EQ(rankings.localNetRanks[0][0], 0);
}

TEST_F(NetRankingTest, ANameLineOfAnyLengthIsTakenWholeAndTheLinesAfterItRead) {
  const std::string longName = "abcdefghij" + std::string(290, 'z');
  std::string body = RankingBody(1);
  body.replace(body.find(TopName(1, 2)), TopName(1, 2).size(), longName);
  std::vector<std::string> bodies(6);
  bodies[1] = body;
  LoopbackServer server(Replies(bodies));
  RankingTables want = rankings;
  ApplyFullReply(want, 1);
  want.netNames[0][1] = longName;
  ExchangeWith(server.Host());
  ExpectTablesEqual(rankings, want);
  saveFile.WriteNetRanking();
  saveFile.Store();
  StartSaveFileRun();
  EXPECT_EQ(rankings.netNames[0][1], "abcdefghij");
}

TEST_F(NetRankingTest, AServerThatNeverAnswersGivesUpThatRequestOnly) {
  platform::SetHttpTimeLimit(1000);  // room for a loaded machine; the held reply costs one limit
  std::vector<Reply> script;
  for (int k = 0; k < 6; ++k) script.push_back({HttpReply(RankingBody(k))});
  script[0] = {"", After::Hold};                         // accepts and never answers
  script[3] = {HttpReply(RankingBody(3)), After::Hold};  // a whole reply, never closed
  LoopbackServer server(script);
  RankingTables want = rankings;
  for (int k : {1, 2, 4, 5}) ApplyFullReply(want, k);
  ExchangeWith(server.Host());
  ExpectTablesEqual(rankings, want);
  EXPECT_EQ(server.Requests().size(), 6u);
}

// A server that keeps the connection open after a whole reply: the length its header gives ends
// the body, where waiting for the close would spend each request's whole limit and lose its reply.
TEST_F(NetRankingTest, TheLengthTheHeaderGivesEndsAReplyTheServerHoldsOpen) {
  auto held = [](const std::string& lengthLines, const std::string& body) {
    return Reply{"HTTP/1.1 200 OK\r\nConnection: keep-alive\r\n" + lengthLines + "\r\n" + body, After::Hold};
  };
  auto length = [](int k, int lines = 35) { return std::to_string(RankingBody(k, lines).size()); };
  LoopbackServer server({
      held("Content-Length: " + length(0) + "\r\n", RankingBody(0)),
      held("content-length:" + length(1) + "\r\n", RankingBody(1)),
      held("CONTENT-LENGTH: \t" + length(2) + " \r\n", RankingBody(2)),
      held("Content-Length: " + length(3, 30) + "\r\n", RankingBody(3)),  // the ranks lie past its end
      held("Content-Length: " + length(4) + "\r\nContent-Length: " + length(4) + "\r\n", RankingBody(4)),
      held("Content-Length: " + length(5) + "\n", RankingBody(5)),
  });
  RankingTables want = rankings;
  for (int k = 0; k < 6; ++k) ApplyFullReply(want, k);
  for (int row = 5; row < 10; ++row) want.localNetRanks[1][row] = 0;
  ExchangeWith(server.Host());
  ExpectTablesEqual(rankings, want);
  EXPECT_EQ(server.Requests().size(), 6u);
}

TEST_F(NetRankingTest, AFloodIsCutAtTheCap) {
  constexpr size_t Flood = 64 << 20;
  // A valid reply followed by megabytes, and a first top line that never ends.
  LoopbackServer server({{HttpReply(RankingBody(0)), After::Flood, Flood, '\n'},
                         {HttpReply("OK\n123"), After::Flood, Flood, '7'},
                         {"HTTP/1.0 200 OK\r\n", After::Flood, Flood, 'h'},
                         {HttpReply("")}});
  RankingTables want = rankings;
  ApplyFullReply(want, 0);
  want.netScores[0][0] = INT_MAX;  // the digits of the top line, up to the cap
  ExchangeWith(server.Host());
  ExpectTablesEqual(rankings, want);
  std::vector<size_t> sent = server.BytesSent();
  ASSERT_EQ(sent.size(), 6u);
  for (int k = 0; k < 3; ++k) EXPECT_LT(sent[k], Flood) << k;
}

TEST_F(NetRankingTest, NoServerMeansSixFailuresAndNothingChanged) {
  RankingTables want = rankings;
  ExchangeWith("127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()));
  ExpectTablesEqual(rankings, want);
}

TEST_F(NetRankingTest, AResetOrGarbageChangesNothingAndTheNextRequestFollows) {
  LoopbackServer server({{"", After::Reset},
                         {"\x16\x03\x01garbage\r\n\r\n\xff\xfe"},
                         {"HTTP/1.0 200 OK\r\n" + RankingBody(2)},  // no end to its header
                         {HttpReply(RankingBody(3))},
                         {HttpReply(RankingBody(4))},
                         {HttpReply(RankingBody(5))}});
  RankingTables want = rankings;
  ApplyFullReply(want, 3);
  ApplyFullReply(want, 4);
  ApplyFullReply(want, 5);
  ExchangeWith(server.Host());
  ExpectTablesEqual(rankings, want);
}

TEST_F(NetRankingTest, AHostNameIsLookedUpAndEachOfItsAddressesTried) {
  LoopbackServer server(Replies({RankingBody(0)}));
  std::string port = server.Host().substr(server.Host().find(':'));
  ExchangeWith("localhost" + port);
  ASSERT_EQ(server.Requests().size(), 6u);
  EXPECT_NE(server.Requests()[5].find("\r\nHost: localhost" + port + "\r\n\r\n"), std::string::npos);
  EXPECT_EQ(rankings.localNetRanks[2][5], Rank(0, 0));
}

TEST_F(NetRankingTest, TheTitleGoesOnAfterTheButtonMeetsABadServer) {
  platform::SetHttpTimeLimit(1000);  // room for a loaded machine; the held reply costs one limit
  LoopbackServer server({{"", After::Reset},
                         {"\x16\x03\x01garbage\r\n\r\n\xff\xfe"},
                         {"", After::Hold},
                         {HttpReply(RankingBody(3))},
                         {HttpReply(RankingBody(4)), After::Flood, 8 << 20, '\n'},
                         {HttpReply(std::string(1 << 20, 'O'))}});
  rankingServerHost = server.Host();
  StartScriptedGame();
  RunPasses(Hold(600, 300, 3));
  rankings.localScores[1][7] = 424242;  // the button sends the rows as they are at its click
  int presents = platform::headless::PresentCount();
  RunPasses(Click(120, 630));
  int passes = RunPassesUntil(
      Hold(600, 300), [] { return !netRanking.ExchangeRunning(); }, EnoughPasses);
  ASSERT_GT(passes, 0);
  ASSERT_EQ(server.Requests().size(), 6u);
  EXPECT_NE(server.Requests()[3].find("RW=1&DQ=00005000kestrix%20%20%2000100004000kestrix%20%20%2000100424242kestrix"),
            std::string::npos)
      << server.Requests()[3];
  EXPECT_EQ(shell.gameState, Title);
  EXPECT_EQ(platform::headless::PresentCount(), presents + 2 + passes);
  EXPECT_EQ(rankings.netNames[1][9], TopName(3, 10));
  EXPECT_EQ(rankings.localNetRanks[2][0], Rank(4, 0));
  std::vector<uint8_t> file = ReadSaveBytes();
  EXPECT_EQ(std::string(file.begin() + 664 + 18 * 19 + 4, file.begin() + 664 + 18 * 19 + 14),
            TopName(3, 10) + std::string(3, '\xff'));
}

TEST_F(NetRankingTest, TheTitleGoesOnDrawingWhileASilentServerSpendsTheWholeBudget) {
  SetExchangeTimeLimit(400);                   // for all six requests; one alone may take 4 s
  LoopbackServer server({{"", After::Hold}});  // every connection accepted, never answered
  rankingServerHost = server.Host();
  StartScriptedGame();
  RunPasses(Hold(600, 300, 3));
  RankingTables want = rankings;
  std::vector<uint8_t> stored = ReadSaveBytes();
  const int design = shell.ballDesign;

  RunPasses(Click(120, 630));
  // Clicks on the ball-design button every other pass: none acts until the exchange has ended.
  int presents = platform::headless::PresentCount();
  int passes = RunPassesUntil(
      [](int pass) {
        PassInput in = At(315, 630);
        in.button = pass % 2 == 1;
        return in;
      },
      [&] { return shell.ballDesign != design; }, EnoughPasses);
  ASSERT_GT(passes, 0);
  EXPECT_GT(passes, 4);  // frames came while the server held the first request
  EXPECT_EQ(platform::headless::PresentCount(), presents + passes);
  EXPECT_EQ(shell.ballDesign, design + 1);
  EXPECT_FALSE(netRanking.ExchangeRunning());
  // The first request spent the budget; the five after it failed at once, unsent. (A connection
  // that sends nothing may come from another test's process that took this port for a free one.)
  std::vector<std::string> requests = server.Requests();
  EXPECT_LE(std::count_if(requests.begin(), requests.end(), [](const std::string& r) { return !r.empty(); }), 1);
  ExpectTablesEqual(rankings, want);
  EXPECT_EQ(ReadSaveBytes(), stored);
}

TEST_F(NetRankingTest, EscapeDuringTheExchangeQuitsAtOnceAndStoresNoneOfIt) {
  platform::SetHttpTimeLimit(300);
  LoopbackServer server({{HttpReply(RankingBody(0))}, {"", After::Hold}});  // a whole reply, then silence
  rankingServerHost = server.Host();
  StartScriptedGame();
  RunPasses(Hold(600, 300, 3));
  RankingTables want = rankings;
  std::vector<uint8_t> stored = ReadSaveBytes();

  RunPasses(Click(120, 630));
  ASSERT_GT(RunPassesUntil(
                Hold(600, 300), [&] { return server.Requests().size() >= 2; }, EnoughPasses),
            0);
  ASSERT_TRUE(netRanking.ExchangeRunning());
  int ends = platform::headless::EndProgramCount();
  EXPECT_EQ(RunPasses(PressKey(platform::KeyEscape)), 0);  // the loop ends before another pass
  EXPECT_EQ(platform::headless::EndProgramCount(), ends + 1);
  // The first reply had come, but an exchange that did not end changes nothing.
  ExpectTablesEqual(rankings, want);
  EXPECT_EQ(ReadSaveBytes(), stored);
}

// A destroyed object whose destructor frees nothing (a short string, a table of numbers) keeps its
// bytes, so a thread that reads it after the exit reads what it read before and no sanitizer sees
// it. The destructor of each static object of the game's code and the tests' is registered through
// __cxa_atexit; in the AddressSanitizer build this file's own __cxa_atexit below hands the C library,
// in its place, a call that runs it and then, once the test below has armed it in the child it ends,
// poisons the whole object, as freed memory is poisoned. (A static array is destroyed by one call
// that names no object, and is left as it is; so are the objects of the shared libraries.)
#if QUOBLY_ADDRESS_SANITIZER
namespace {

struct ExitCall {
  void (*destroy)(void*);
  void* object;
};
ExitCall exitCalls[1 << 14];  // zero before any constructor runs, and nothing to destroy
std::atomic<size_t> exitCallCount = 0;
std::atomic<bool> poisonAtExit = false;

void PoisonWhatTheExitDestroys() { poisonAtExit = true; }

void DestroyThenPoison(void* call) {
  const ExitCall& c = *static_cast<const ExitCall*>(call);
  c.destroy(c.object);
  if (!poisonAtExit || !c.object) return;
  char name[64];
  void* start = nullptr;
  size_t size = 0;
  const char* kind = __asan_locate_address(c.object, name, sizeof name, &start, &size);
  if (kind && std::strcmp(kind, "global") == 0) __asan_poison_memory_region(start, size);
}

}  // namespace

extern "C" int __cxa_atexit(void (*destroy)(void*), void* object, void* dso) {
  using Register = int (*)(void (*)(void*), void*, void*);
  static const auto next = reinterpret_cast<Register>(dlsym(RTLD_NEXT, "__cxa_atexit"));
  const size_t k = exitCallCount++;
  if (k >= std::size(exitCalls)) return next(destroy, object, dso);
  exitCalls[k] = {destroy, object};
  return next(DestroyThenPoison, &exitCalls[k], dso);
}
#else
namespace {
void PoisonWhatTheExitDestroys() {}
}  // namespace
#endif

namespace {

// Armed by the test below in the child it ends: registered before any static object is made, this
// runs after the exit has destroyed them all, and lets the exchange's thread go on from there.
LoopbackServer* serverAfterExit = nullptr;
const std::vector<std::string>* requestsAfterExit = nullptr;

void FinishTheExchangeAfterTheExit() {
  if (!serverAfterExit) return;
  serverAfterExit->EndHolds();
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (serverAfterExit->Requests().size() < requestsAfterExit->size() && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::yield();
  bool intact = serverAfterExit->Requests() == *requestsAfterExit;
  if (!intact) fprintf(stderr, "the requests after the exit are not those of the exchange\n");
  _exit(intact ? 0 : 3);
}

__attribute__((constructor(101))) void RunLastAtExit() { std::atexit(FinishTheExchangeAfterTheExit); }

}  // namespace

// Escape while a request waits, then the exit the real backend makes: the exchange's thread runs on
// after every static object is gone and sends the rest of its requests intact. In the
// AddressSanitizer build each static object the exit destroys is poisoned once its destructor has
// run (see PoisonWhatTheExitDestroys above), so the thread's read of one, even of a short string
// whose bytes its destructor leaves in place, is reported and fails the test; the other builds
// check only that the thread goes on and sends what it had to.
TEST_F(NetRankingTest, AnExchangeTheQuitCutsOffGoesOnSafelyPastTheExit) {
  EXPECT_EXIT(
      {
        PoisonWhatTheExitDestroys();
        auto* server = new LoopbackServer({{"", After::Hold}, {HttpReply("OK\n")}});
        rankingServerHost = server->Host();
        StartScriptedGame();
        RunPasses(Hold(600, 300, 3));
        RunPasses(Click(120, 630));
        RunPassesUntil(
            Hold(600, 300), [&] { return !server->Requests().empty(); }, EnoughPasses);
        auto* requests = new std::vector<std::string>;
        for (const std::string& name : RankingRequestNames())
          requests->push_back("GET " + name.substr(name.find('/')) + " HTTP/1.0\r\nHost: " + server->Host() +
                              "\r\n\r\n");
        requestsAfterExit = requests;
        serverAfterExit = server;
        RunPasses(PressKey(platform::KeyEscape));
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST(HttpStream, ANameThatCannotMakeAValidRequestOpensNothing) {
  LoopbackServer server({{HttpReply("OK\n")}});
  std::string host = server.Host();
  for (const std::string& rest : {host.substr(0, host.find(':')) + ":0/x", std::string("127.0.0.1:65536/x"),
                                  std::string("127.0.0.1:8o/x"), std::string("/x"), std::string(":80/x"), host + "/a b",
                                  host + "/a\r\nX: 1", host + "/\xe9", std::string("[::1/x"), std::string("[::1]x/x")})
    EXPECT_FALSE(platform::OpenByteStream("http::" + rest, true, true)) << rest;
  EXPECT_TRUE(server.Requests().empty());
  platform::ByteStream stream = platform::OpenByteStream("http::" + host, true, true);
  ASSERT_TRUE(stream);
  EXPECT_EQ(platform::ReadStreamLine(stream), "OK");
  EXPECT_EQ(server.Requests(), std::vector<std::string>{"GET / HTTP/1.0\r\nHost: " + host + "\r\n\r\n"});
}

TEST(HttpStream, TheBodyFollowsTheFirstEmptyLineWithinTheCaps) {
  std::string longLine(1000, 'a');
  std::string overHeader = "HTTP/1.0 200 OK\r\n" + std::string(platform::HttpHeaderCap, 'h') + "\r\n\r\nOK\n";
  std::string bigBody(platform::HttpBodyCap + 10, '\n');
  const std::string status = "HTTP/1.0 200 OK\r\n";
  struct Case {
    std::string raw;
    std::string body;
  };
  std::vector<Case> cases = {
      {"HTTP/1.0 200 OK\r\nA: b\r\n\r\nOK\r\n1", "OK\r\n1"},
      {"HTTP/1.0 404 Not Found\n\nOK\n", "OK\n"},
      {"HTTP/1.0 200 OK\r\n\r\r\nOK", "OK"},
      {"\r\nOK\n", "OK\n"},
      {"HTTP/1.0 200 OK\r\nOK\n", ""},
      {"HTTP/1.0 200 OK\r\n\r\nOK\n" + longLine + "\nc\n", "OK\n" + longLine + "\nc\n"},
      {"\n" + std::string(platform::HttpBodyCap + 10, 'a'), std::string(platform::HttpBodyCap, 'a')},
      {overHeader, ""},
      {"\n" + bigBody, bigBody.substr(0, platform::HttpBodyCap)},
      {status + "Content-Length: 4\r\n\r\nOK\n1\n2", "OK\n1"},
      {status + "X: 1\r\ncontent-LENGTH:\t4 \r\n\r\nOK\n1\n2", "OK\n1"},
      {status + "Content-Length: 4\r\nContent-Length: 0004\r\n\r\nOK\n1\n2", "OK\n1"},
      {status + "Content-Length: 0\r\n\r\nOK\n", ""},
      {status + "Content-Length: 99999999999999999999999\r\n\r\n" + bigBody, bigBody.substr(0, platform::HttpBodyCap)},
  };
  // A length that is malformed, or disagrees with another, is no length: the body runs to the end.
  for (const char* lines : {"Content-Length: +4", "Content-Length: 4x", "Content-Length: 4 4", "Content-Length: 0x4",
                            "Content-Length: -1", "Content-Length:", "Content-Length : 4", "X-Content-Length: 4",
                            "Content-Length: 4\r\nContent-Length: 5", "Content-Length: 4\r\nContent-Length: x"})
    cases.push_back({status + lines + "\r\n\r\nOK\n1\n2", "OK\n1\n2"});
  cases.push_back({"Content-Length: 4\r\n\r\nOK\n1\n2", "OK\n1\n2"});  // a status line, not a header line
  for (const Case& c : cases) {
    std::vector<uint8_t> body = platform::HttpReplyBody(reinterpret_cast<const uint8_t*>(c.raw.data()), c.raw.size());
    EXPECT_EQ(std::string(body.begin(), body.end()), c.body) << c.raw.substr(0, 60);
  }
}
