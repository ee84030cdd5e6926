// One run through the title, name entry (twice), the title again and the ending, with a fixed
// seed: every draw and sound call of the chosen passes, compared with a reviewed record kept in
// tests/fixtures/screens.rec. A change to what any of these screens shows or plays shows up as
// the first line that differs. The record names pictures and frames, never their pixels.
//
// Remake the record when a change to the screens is meant (tests/fixtures/README.md):
//   QUOBLY_REMAKE_SCREEN_RECORD=1 build/test/quobly_tests --gtest_filter='ScreenRecordTest.*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game_script.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "playfield/play_values.h"
#include "save/ranking_tables.h"
#include "shared_state/shell_values.h"
#include "test_support.h"

namespace hl = platform::headless;

namespace {

const char RecordFile[] = QUOBLY_FIXTURE_DIR "/screens.rec";

std::string Fixed(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

std::string Picture(const hl::DrawRecord& draw) {
  if (!draw.image) return "-";
  const std::string& name = draw.image->name;
  const std::string prefix = "incbin::images/";
  return name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : name;
}

std::string Clip(const std::string& name) {
  const std::string prefix = "incbin::sounds/";
  return name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : name;
}

void WriteDraw(std::ostream& out, const hl::DrawRecord& draw) {
  const char* kind = draw.kind == hl::DrawKind::Frame ? "frame" : draw.kind == hl::DrawKind::Tiled ? "tiled" : "fill";
  const platform::DrawState& s = draw.state;
  out << kind << ' ' << Picture(draw) << ' ' << draw.frame << " at " << Fixed(draw.x) << ' ' << Fixed(draw.y);
  if (draw.kind == hl::DrawKind::Fill) out << " size " << Fixed(draw.width) << ' ' << Fixed(draw.height);
  out << " rot " << Fixed(s.rotation) << " scale " << Fixed(s.scaleX) << ' ' << Fixed(s.scaleY) << " alpha "
      << Fixed(s.alpha) << " rgb " << s.r << ' ' << s.g << ' ' << s.b
      << (s.blend == platform::SolidBlend ? " solid" : " alpha") << " clip " << s.clip.x << ' ' << s.clip.y << ' '
      << s.clip.width << ' ' << s.clip.height << '\n';
}

// Plays are numbered from 1 in the order this run starts them: the platform's own numbers run on
// from the tests before.
void WriteSound(std::ostream& out, const hl::SoundCall& call, std::map<uint64_t, int>& plays) {
  int play = 0;
  if (call.play != 0) play = plays.emplace(call.play, static_cast<int>(plays.size()) + 1).first->second;
  switch (call.kind) {
    case hl::SoundCallKind::Load: out << "sound load " << Clip(call.clip) << " flags " << call.flags; break;
    case hl::SoundCallKind::Start: out << "sound start " << Clip(call.clip) << " play " << play; break;
    case hl::SoundCallKind::Gain: out << "sound gain play " << play << ' ' << Fixed(call.gain); break;
    case hl::SoundCallKind::Unpause: out << "sound unpause play " << play; break;
    case hl::SoundCallKind::Halt: out << "sound halt play " << play; break;
  }
  out << '\n';
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The run, written as it goes: passes named with `label` are written whole, the others only run.
class ScreenRecordTest : public HeadlessTest {
 protected:
  std::ostringstream record;
  std::map<uint64_t, int> plays;

  void Run(const std::string& label, const GameScript& script) {
    for (const PassInput& in : script) {
      hl::ClearDraws();
      hl::ClearSoundCalls();
      int stateBefore = shell.gameState;
      ASSERT_EQ(RunPasses({in}), 1);
      if (label.empty()) continue;
      record << "pass " << label << " state " << stateBefore << " -> " << shell.gameState << '\n';
      for (const auto& call : hl::SoundCalls()) WriteSound(record, call, plays);
      for (const auto& draw : hl::Draws()) WriteDraw(record, draw);
    }
  }

  static PassInput Keys(int x, int y, std::vector<int> keys) {
    PassInput in = At(x, y);
    in.keys = std::move(keys);
    return in;
  }

  // A game that ended on `stage` with `score`, reached from the title's girl button as a player
  // does; the game itself is skipped.
  void LoseGame(int girlX, int girlY, int stage, int score) {
    Run("", {At(girlX, girlY)});
    Run("", HoldButton(girlX, girlY, 1));
    ASSERT_EQ(shell.gameState, NewGame);
    shell.stage = stage;
    play.score = score;
    ChangeState(GameOver);
    Run("", {At(700, 700)});  // records the game over
    ASSERT_EQ(shell.gameState, NameEntry);
  }
};

}  // namespace

TEST_F(ScreenRecordTest, TheTitleNameEntryAndEndingDrawAndPlayAsRecorded) {
  StartScriptedGame();
  Run("", {At(700, 700)});  // Startup
  ASSERT_EQ(shell.gameState, Title);

  // Tables whose every column differs, so a panel showing the wrong one shows in the record.
  for (int girl = 0; girl < GirlCount; ++girl)
    for (int row = 0; row < RankingRows; ++row) {
      rankings.localScores[girl][row] = 90000 - 7000 * row - 100 * girl;
      rankings.localNames[girl][row] = std::string(1, static_cast<char>('a' + row)) + "local    ";
      rankings.localNetRanks[girl][row] = row % 3 == 0 ? 40 + row : 0;
      rankings.netScores[girl][row] = 5000000 - 300000 * row - 1000 * girl;
      rankings.netNames[girl][row] = std::string(1, static_cast<char>('z' - row)) + "net";
    }
  // The HUD keeps the last game's values; lives and a phase text would show if a screen drew the
  // play screen's extras.
  shell.hiName = "hiname";
  shell.hiScore = 4321000;
  play.score = 1234560;
  play.bonus = 5550;
  play.lives = 5;
  play.playPhase = PhaseReady;
  play.phaseTimer = 200;

  Run("title plain", {At(700, 700), At(700, 700)});
  Run("title girl 0", {At(160, 300)});
  Run("title girl 1", {At(40, 400)});
  Run("title girl 2", {At(150, 560)});
  Run("title network button", {At(100, 630)});
  RunPassesUntil(
      At(40, 400), [] { return shell.stateFrame == 300; }, 600);
  Run("title girl 1 network panel", {At(40, 400)});

  // First name entry, on stage 2: "a", then "b", and Enter with "b" still held, so the screen is
  // left with a name typed and a key remembered.
  LoseGame(160, 300, 2, 85000);
  Run("name entry", {At(700, 700), Keys(700, 700, {'A'}), Keys(700, 700, {'A', 'B'})});
  Run("name entry enter", {Keys(700, 700, {'B', platform::KeyEnter})});
  ASSERT_EQ(shell.gameState, Title);
  Run("title again", {At(700, 700)});

  // Second name entry in the same run, on stage 1, "b" held from its first frame: it must start
  // from an empty name and no remembered key.
  LoseGame(40, 400, 1, 95000);
  Run("second name entry", {Keys(700, 700, {'B'}), Keys(700, 700, {'B'})});
  Run("", {Keys(700, 700, {platform::KeyEnter})});
  ASSERT_EQ(shell.gameState, Title);

  // The ending of a game of girl 2 that cleared its tenth stage, then its name entry.
  Run("", {At(150, 560)});
  Run("", HoldButton(150, 560, 1));
  ASSERT_EQ(shell.gameState, NewGame);
  shell.stage = 11;
  play.score = 99000;
  ChangeState(Ending);
  Run("ending", {At(700, 700), At(700, 700)});
  Run("ending click", {Hold(700, 700), HoldButton(700, 700, 1)[0]});
  ASSERT_EQ(shell.gameState, NameEntry);
  Run("name entry after the ending", {At(700, 700)});

  if (std::getenv("QUOBLY_REMAKE_SCREEN_RECORD")) {
    std::ofstream(RecordFile) << record.str();
    GTEST_SKIP() << "remade " << RecordFile << ": review it before committing";
  }
  std::ifstream file(RecordFile);
  ASSERT_TRUE(file) << RecordFile;
  std::stringstream kept;
  kept << file.rdbuf();
  std::vector<std::string> expected = Lines(kept.str()), actual = Lines(record.str());
  std::string pass;
  for (size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
    const std::string want = i < expected.size() ? expected[i] : "(end of record)";
    const std::string got = i < actual.size() ? actual[i] : "(end of run)";
    if (want.rfind("pass ", 0) == 0) pass = want;
    if (want != got) {
      const auto actualFile = std::filesystem::temp_directory_path() / "quobly_screens.rec.actual";
      std::ofstream(actualFile) << record.str();
      FAIL() << "line " << i + 1 << " in " << pass << "\n  recorded: " << want << "\n  now:      " << got
             << "\n(the whole run is in " << actualFile.string() << ")";
    }
  }
}
