// The title while a ranking exchange waits on a server that accepts and never answers, on SDL's
// dummy driver with the game's own pacing: frames presented a second, the longest pass, and how
// long the exchange takes in all. And a whole exchange with a server that keeps each connection
// open after its reply.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "loopback_server.h"
#include "platform/headless.h"
#include "platform/lifecycle.h"
#include "platform/sdl_backend.h"
#include "save/net_ranking.h"
#include "save/ranking_tables.h"
#include "scoped_work_dir.h"
#include "shared_state/shell_values.h"
#include "shell/main_loop.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void PushButton(bool down) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&event);
}

// The save file the run writes stays in a folder of its own.
}  // namespace

static void BM_TitleDuringASilentExchange(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  ScopedWorkDir folder;  // start-up loads and stores ".000bin"
  LoopbackServer server({{"", LoopbackServer::After::Hold}});
  const std::string builtHost = rankingServerHost;
  rankingServerHost = server.Host();
  double frames = 0, seconds = 0, longestPass = 0;
  for (auto _ : state) {
    platform::StartPlatform(platform::Backend::Sdl);
    StartUpGame();
    while (shell.gameState != Title || platform::headless::PresentCount() < 3) RunPass();
    // The dummy window is the logical picture, so its pixels are the game's: the network button.
    SDL_WarpMouseInWindow(static_cast<SDL_Window*>(platform::sdl::DisplayWindow()), 120, 630);
    RunPass();
    PushButton(true);
    Clock::time_point start = Clock::now();
    RunPass();
    PushButton(false);
    int first = platform::headless::PresentCount();
    while (netRanking.ExchangeRunning()) {
      Clock::time_point passStart = Clock::now();
      RunPass();
      longestPass = std::max(longestPass, SecondsSince(passStart));
    }
    seconds = SecondsSince(start);
    frames = platform::headless::PresentCount() - first;
    platform::StopPlatform();
  }
  rankingServerHost = builtHost;
  state.counters["frames_per_second"] = frames / seconds;
  state.counters["exchange_seconds"] = seconds;
  state.counters["longest_pass_ms"] = 1000 * longestPass;
}
BENCHMARK(BM_TitleDuringASilentExchange)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// Every reply gives its body's length and the server then keeps the connection, as a keep-alive
// server does: each request should end with its reply, not with its time limit.
static void BM_ExchangeWithAServerThatKeepsTheConnection(benchmark::State& state) {
  std::string body = "OK\n";
  for (int line = 0; line < 35; ++line) body += "1\n";
  LoopbackServer server({{"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body,
                          LoopbackServer::After::Hold}});
  const std::string builtHost = rankingServerHost;
  rankingServerHost = server.Host();
  rankings = RankingTables{};
  for (auto _ : state) {
    BuildRankingQueries();
    netRanking.Exchange();
  }
  rankingServerHost = builtHost;
  if (rankings.localNetRanks[2][9] != 1) state.SkipWithError("the replies were not stored");
}
BENCHMARK(BM_ExchangeWithAServerThatKeepsTheConnection)->Unit(benchmark::kMillisecond)->UseRealTime();
