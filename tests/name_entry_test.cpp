// Name entry: where the score goes, what is typed, and what reaches the save file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/input.h"
#include "playfield/play_values.h"
#include "rig/girl_images.h"
#include "rig/girl_rig.h"
#include "save/ranking_tables.h"
#include "save_bytes.h"
#include "screen_text.h"
#include "shared_state/effects_and_music.h"
#include "shared_state/shared_images.h"
#include "shared_state/shell_values.h"
#include "shell/input_state.h"
#include "shell/main_loop.h"
#include "test_support.h"

namespace hl = platform::headless;

namespace {

// Every case writes and reads only this girl's slot of the ranking tables. The other girls' rows
// stay as DefaultSaveBytes gives them.
constexpr int Girl = 1;

// Girl 1's table as the test's file holds it: each row told apart by every field.
std::vector<LocalRowBytes> StartingRows() {
  // Row r gets score 10000 - 1000r, name "row" plus letter r padded to ten characters, stage r + 1
  // and last field 20 + r. For example, row 3 is {7000, "rowd      ", 4, 23}.
  std::vector<LocalRowBytes> rows;
  for (int r = 0; r < 10; ++r)
    rows.push_back({10000 - 1000 * r, std::string("row") + static_cast<char>('a' + r) + "      ", r + 1, 20 + r});
  return rows;
}

std::vector<uint8_t> FileWithRows(const std::vector<LocalRowBytes>& rows) {
  // The file starts from DefaultSaveBytes and only girl 1's ten rows are overwritten, so a
  // comparison against it also checks that no other girl's rows changed.
  std::vector<uint8_t> bytes = DefaultSaveBytes();
  for (int r = 0; r < 10; ++r) PutLocalRow(bytes, Girl, r, rows[r]);
  return bytes;
}

std::vector<LocalRowBytes> RowsWith(int at, const LocalRowBytes& row) {
  std::vector<LocalRowBytes> rows = StartingRows();
  // Inserting at `at` and then dropping the old last row keeps the table at ten rows. With at = 5,
  // rows 0 to 4 stay, old rows 5 to 8 shift to 6 to 9, and "rowj" (1000) falls off.
  rows.insert(rows.begin() + at, row);
  rows.pop_back();
  return rows;
}

// The keys held in one pass: letters by their capital, '<' Backspace, '!' Enter.
void HoldKeys(const std::string& keys) {
  // Every letter key is set each pass, held or released, so a pass with an empty string releases
  // them all and the next press counts as new.
  for (int key = platform::FirstLetterKey; key <= platform::LastLetterKey; ++key)
    hl::SetKey(key, keys.find(static_cast<char>(key)) != std::string::npos);
  hl::SetKey(platform::KeyBackspace, keys.find('<') != std::string::npos);
  hl::SetKey(platform::KeyEnter, keys.find('!') != std::string::npos);
}

// Row 0 is drawn at y 170 and each later row 45 lower, so row 9 is at 575.
float RowY(int row) { return 170.0f + 45 * row; }

class NameEntryTest : public HeadlessTest {
 protected:
  // A game of girl 1 that ended on `stage` with `score`, before name entry's first pass.
  void Finish(int score, int stage, const std::vector<LocalRowBytes>& rows = StartingRows()) {
    // Restarting the headless platform clears its keys, draw list and present count, so each case
    // in a loop starts from zero.
    platform::StopPlatform();
    platform::StartPlatform(platform::Backend::Headless);
    ResetWorld();
    // The file is written before StartUpGame so that startup loads these rows into the tables.
    WriteSaveBytes(FileWithRows(rows));
    StartUpGame();
    RunPass();  // Startup
    shell.selectedGirl = Girl;
    shell.stage = stage;
    play.score = score;
    // Score and stage are set before the state change, and name entry acts on them only at the
    // next RunPass.
    ChangeState(NameEntry);
  }

  void Pass(const std::string& keys = "") {
    HoldKeys(keys);
    // Draws are cleared before the pass, so ShownName and LetterTexts see only what this pass
    // drew.
    hl::ClearDraws();
    RunPass();
  }

  // The letters drawn on a ranking row in the last pass; empty when none.
  std::string ShownName(int row) {
    for (const TextRow& text : LetterRows())
      if (text.y == RowY(row) && text.x == 395) return text.text;
    return "";
  }
};

}  // namespace

TEST_F(NameEntryTest, TheScoreGoesBelowEqualScoresAndIsStoredUnderTheDefaultNameThenTheTypedOne) {
  struct Case {
    const char* what;
    int score;
    int row;
  };
  // A score equal to a row goes below it: 6000 ties row 4 and lands on row 5. 1001 beats row 9's
  // 1000 by one point and takes its place.
  const Case cases[] = {{"a tie with row 4 goes below it", 6000, 5},
                        {"above every row", 20000, 0},
                        {"only above row 9", 1500, 9},
                        {"one point above row 9", 1001, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Finish(c.score, 4);
    Pass();
    // The first pass already stores the score in the file under the default name, with the stage
    // and a net rank of 0, before any key is typed.
    EXPECT_EQ(ReadSaveBytes(), FileWithRows(RowsWith(c.row, {c.score, "kestrix   ", 4, 0})));
    EXPECT_EQ(shell.gameState, NameEntry);
    EXPECT_EQ(hl::PresentCount(), 1);
    // The table holds an empty name for the row being typed even though the file holds the default
    // one.
    EXPECT_EQ(rankings.localNames[Girl][c.row], "");
    EXPECT_EQ(ShownName(c.row), "");
    // The rows around it keep their own names.
    EXPECT_EQ(ShownName(c.row == 0 ? 1 : 0), "rowa");

    // Keys act after the frame is shown, so the letter appears in the next one.
    Pass("Z");
    // The Z pressed in this pass is not drawn in this pass's frame.
    EXPECT_EQ(ShownName(c.row), "");
    Pass();
    EXPECT_EQ(ShownName(c.row), "z");
    Pass("!");
    EXPECT_EQ(ReadSaveBytes(), FileWithRows(RowsWith(c.row, {c.score, "z         ", 4, 0})));
    EXPECT_EQ(shell.gameState, Title);
    EXPECT_EQ(shell.stateFrame, 0);
    // Leaving for the title releases the girl's head image and stops every voice.
    EXPECT_FALSE(girlPartImages[SlotHeadLeft]);
    EXPECT_EQ(hl::VoicesInUse(), 0);
  }
}

TEST_F(NameEntryTest, AScoreThatMissesTheTableStoresItUnchangedAndShowsTheTitleWithoutAFrame) {
  // 1000 ties row 9 and so goes below it, off the table. 0 misses as well.
  for (int score : {1000, 0}) {
    SCOPED_TRACE(score);
    Finish(score, 2);
    // The exchange's network ranks reach the file with this store.
    rankings.localNetRanks[Girl][3] = 77;
    std::filesystem::remove(".000bin");
    Pass();
    std::vector<LocalRowBytes> rows = StartingRows();
    rows[3].netRank = 77;
    EXPECT_EQ(ReadSaveBytes(), FileWithRows(rows));
    // The missing score goes straight to the title in the same pass, with nothing drawn or
    // presented. The title's first frame comes one pass later.
    EXPECT_EQ(hl::PresentCount(), 0);
    EXPECT_TRUE(hl::Draws().empty());
    EXPECT_EQ(shell.gameState, Title);
    EXPECT_EQ(shell.stateFrame, 0);
    Pass();
    EXPECT_EQ(hl::PresentCount(), 1);
  }
}

TEST_F(NameEntryTest, DrawsTheHeadingsTheNumberedRowsAndTheBlinkingPrompt) {
  Finish(20000, 4);
  Pass();
  std::vector<std::string> texts = LetterTexts();
  // The new score takes row 0 and pushes "rowj" out. Row 0's empty typed name draws no letters, so
  // rows a to i follow the headings.
  std::vector<std::string> expected = {"local ranking", "delu round"};
  for (int r = 0; r < 9; ++r) expected.push_back(std::string("row") + static_cast<char>('a' + r));
  expected.push_back("enter your name with your keyboard");
  EXPECT_EQ(texts, expected);  // row 0 is the empty typed name

  // The row numbers fill the last two score cells, with a leading zero.
  for (int r = 0; r < 10; ++r) {
    std::vector<std::pair<float, int>> cells;
    for (const auto& draw : hl::Draws())
      if (draw.image == sharedImages.scoreFontImage && draw.y == RowY(r) && draw.x < 135)
        cells.push_back({draw.x, draw.frame});
    // The cell at x 61 holds the tens digit and the one at x 82 the units, so row 0 shows 0,1 and
    // row 9 shows 1,0.
    EXPECT_EQ(cells, (std::vector<std::pair<float, int>>{{61.0f, (r + 1) / 10}, {82.0f, (r + 1) % 10}})) << r;
  }
  for (int frame = 2; frame <= 64; ++frame) {
    Pass();
    bool shown = LetterTexts().back() == "enter your name with your keyboard";
    // The prompt blinks on a 64-frame cycle: visible on frames 1 to 31, hidden on 32 to 63, and
    // visible again at 64.
    ASSERT_EQ(shown, frame < 32 || frame == 64) << frame;
  }
}

TEST_F(NameEntryTest, LettersTypeOnceAPressOneAFrameAndTenAtMost) {
  struct Case {
    const char* what;
    std::vector<std::string> passes;
    std::string name;
  };
  // One letter is typed per pass at most, and a held key types only once until released. With two
  // held keys the lower letter code goes first: K before Q, A before Z.
  const Case cases[] = {
      {"a held key types once", {"A", "A", "A", "A"}, "a"},
      {"pressed again it types again", {"A", "A", "", "A"}, "aa"},
      {"two held keys take turns", {"AB", "AB", "AB", "AB", "AB"}, "ababa"},
      {"two held keys stop at ten", std::vector<std::string>(14, "QK"), "kqkqkqkqkq"},
      {"the lower code goes first", {"ZA", "", "ZA"}, "aa"},
      {"ten letters at most", {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"}, "abcdefghij"},
      {"a held backspace removes one", {"A", "B", "C", "<", "<", "<"}, "ab"},
      {"each backspace press removes one", {"A", "B", "C", "<", "", "<"}, "a"},
      {"backspace on one letter", {"A", "<"}, ""},
      {"backspace on none, then ten letters",
       {"<", "", "<", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K"},
       "abcdefghij"},
      {"keys outside the letters do nothing", {"1", " ", "A"}, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Finish(20000, 4);
    for (const std::string& keys : c.passes) Pass(keys);
    EXPECT_EQ(input.nameText, c.name);
    EXPECT_EQ(input.nameLength, static_cast<int>(c.name.size()));
    // One more pass is needed because a typed letter appears only in the next frame.
    Pass();
    EXPECT_EQ(ShownName(0), c.name);
    EXPECT_EQ(shell.gameState, NameEntry);
  }
}

TEST_F(NameEntryTest, EnterStoresTheNamePaddedToTenEvenWhenNothingIsTyped) {
  struct Case {
    const char* what;
    std::vector<std::string> passes;
    const char* stored;
    int presents;
  };
  // Each pass in name entry presents one frame, the Enter pass included, so the present count
  // equals the number of passes.
  const Case cases[] = {{"a typed name", {"", "A", "", "B", "!"}, "ab        ", 5},
                        {"nothing typed", {"", "", "!"}, "          ", 3},
                        {"enter held at entry", {"!"}, "          ", 1},
                        {"a letter with enter in one pass", {"Q!"}, "q         ", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Finish(20000, 6);
    for (const std::string& keys : c.passes) Pass(keys);
    EXPECT_EQ(hl::PresentCount(), c.presents);
    EXPECT_EQ(shell.gameState, Title);
    // The typed name is padded with spaces to ten, and an empty name is stored as ten spaces.
    EXPECT_EQ(ReadSaveBytes(), FileWithRows(RowsWith(0, {20000, c.stored, 6, 0})));
  }
}

TEST_F(NameEntryTest, ABlankNameShowsAsTheDefaultInALaterEntry) {
  std::vector<LocalRowBytes> rows = StartingRows();
  // With a blank name on row 2, a score of 9500 lands on row 1, and the blank row shifts to row 3,
  // where it is drawn as the default name.
  rows[2].name = "          ";
  Finish(9500, 4, rows);
  Pass();
  EXPECT_EQ(ShownName(0), "rowa");
  EXPECT_EQ(ShownName(1), "");  // the row being typed
  EXPECT_EQ(ShownName(3), "kestrix");
  EXPECT_EQ(ShownName(4), "rowd");
}

TEST_F(NameEntryTest, StartsTheStagesPoseSequenceAndKeepsTheEndingsAfterTheTenthStage) {
  // The stage set-up's sequence for girl 1; after the ending she keeps her closing one.
  const int sequenceOfStage[12] = {0, 7, 8, 7, 8, 7, 8, 9, 10, 11, 12, 92};
  for (int stage = 1; stage <= 11; ++stage) {
    SCOPED_TRACE(stage);
    Finish(20000, stage);
    // Sequence 92 is started beforehand so that stage 11 can show it is kept, while stages 1 to 10
    // show it is replaced.
    girlRig.StartSequence(92);
    Pass();
    GirlRig expected;
    expected.StartSequence(sequenceOfStage[stage]);
    EXPECT_EQ(girlRig.sequencePoses, expected.sequencePoses);
    EXPECT_EQ(girlRig.sequenceDurations, expected.sequenceDurations);
    // A score of 20000 tops the table, so row 0 records the stage the game ended on.
    EXPECT_EQ(rankings.localStages[Girl][0], stage);
    EXPECT_TRUE(girlPartImages[SlotHeadLeft]);
    EXPECT_EQ(currentMusic, 1);
    EXPECT_TRUE(mainMusicChannel);
  }
}
