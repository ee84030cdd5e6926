// Whole recorded games replayed over the real main loop, on the headless backend and on SDL's dummy
// driver: each must pass through the recorded state changes and reach the recorded end, save file
// included. A change to the game that alters play shows here; remake the recordings with
// quobly_record (see tests/fixtures/README.md) only when the change is meant.
//
// On SDL every frame is drawn in software, some 4 ms of CPU a frame on these machines: the ten-stage
// game (64,000 passes, four minutes) is replayed there by scripts/test, beside the sanitizer build,
// and by bench/peak_memory.sh, not in each test run; the sanitizer build, several times slower at
// drawing, replays on the headless backend only.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "address_sanitizer.h"
#include "platform/lifecycle.h"
#include "recording.h"
#include "test_support.h"

namespace {

struct ReplayCase {
  const char* file;
  platform::Backend backend;
};

// "game_lost.rec" on SDL gives "LostOnSdl".
std::string CaseName(const ::testing::TestParamInfo<ReplayCase>& info) {
  std::string file = info.param.file;
  std::string name = file.substr(5, file.find('.') - 5);
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name + (info.param.backend == platform::Backend::Sdl ? "OnSdl" : "Headless");
}

std::string DescribeChange(const std::vector<StateChange>& changes, size_t i) {
  if (i >= changes.size()) return "none";
  return "state " + std::to_string(changes[i].gameState) + " after pass " + std::to_string(changes[i].pass);
}

class RecordedGameTest : public ::testing::TestWithParam<ReplayCase> {
 protected:
  void SetUp() override {
#if QUOBLY_ADDRESS_SANITIZER
    if (GetParam().backend == platform::Backend::Sdl)
      GTEST_SKIP() << "drawn in software: too slow under the sanitizers";
#endif
    platform::StartPlatform(GetParam().backend);
    ResetWorld();
  }
  void TearDown() override { platform::StopPlatform(); }
  ScopedWorkDir workDir;
};

}  // namespace

TEST_P(RecordedGameTest, ReachesTheRecordedEnd) {
  std::string error;
  auto recording = ReadRecordingFile(std::string(QUOBLY_FIXTURE_DIR) + "/" + GetParam().file, &error);
  ASSERT_TRUE(recording) << error;
  std::vector<StateChange> states = Replay(*recording);
  // The first change that differs says where the replay left the recorded game.
  size_t i = 0;
  while (i < states.size() && i < recording->states.size() && states[i] == recording->states[i]) ++i;
  EXPECT_EQ(states.size(), recording->states.size());
  EXPECT_EQ(i, recording->states.size()) << "replayed " << DescribeChange(states, i) << ", recorded "
                                         << DescribeChange(recording->states, i);
  EXPECT_EQ(Describe(CurrentEndState()), Describe(recording->end));
}

INSTANTIATE_TEST_SUITE_P(Recordings, RecordedGameTest,
                         ::testing::Values(ReplayCase{"game_full.rec", platform::Backend::Headless},
                                           ReplayCase{"game_lost.rec", platform::Backend::Headless},
                                           ReplayCase{"game_lost.rec", platform::Backend::Sdl},
                                           ReplayCase{"game_paused.rec", platform::Backend::Headless},
                                           ReplayCase{"game_paused.rec", platform::Backend::Sdl}),
                         CaseName);
