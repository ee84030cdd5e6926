// The title screen through real main-loop passes: what it draws, what the pointer
// hovers, and what each click does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game_script.h"
#include "loopback_server.h"
#include "platform/headless.h"
#include "platform/sound.h"
#include "playfield/play_values.h"
#include "rig/girl_images.h"
#include "save/net_ranking.h"
#include "save/ranking_tables.h"
#include "save/save_file.h"
#include "save_bytes.h"
#include "shared_state/effects_and_music.h"
#include "shared_state/shared_images.h"
#include "shared_state/shell_values.h"
#include "test_support.h"

namespace hl = platform::headless;

namespace {

struct Drawn {
  int frame;
  float x, y;
  bool operator==(const Drawn&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Drawn& d) {
  return out << "{" << d.frame << "@" << d.x << "," << d.y << "}";
}

std::string Picture(const hl::DrawRecord& draw) {
  const std::string& name = draw.image ? draw.image->name : std::string();
  const std::string prefix = "incbin::images/";
  return name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : name;
}

// The draws of one picture in the last pass.
std::vector<Drawn> DrawsOf(const std::string& picture) {
  std::vector<Drawn> drawn;
  for (const auto& draw : hl::Draws())
    if (Picture(draw) == picture) drawn.push_back({draw.frame, draw.x, draw.y});
  return drawn;
}

// The words the letter font wrote, one entry per row and scale: "x,y:letters".
std::vector<std::string> Words() {
  std::vector<std::string> words;
  float y = -1, scale = -1;
  for (const auto& draw : hl::Draws()) {
    if (draw.image != sharedImages.alphaFontImage || draw.y == 220) continue;  // 220: the HUD's name
    if (draw.y != y || draw.state.scaleX != scale) {
      words.push_back(std::to_string(static_cast<int>(draw.x)) + "," + std::to_string(static_cast<int>(draw.y)) + ":");
      y = draw.y;
      scale = draw.state.scaleX;
    }
    words.back() += static_cast<char>('a' + draw.frame);
  }
  return words;
}

int SavedInt(int offset) {
  std::ifstream file(".000bin", std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (offset + 4 > static_cast<int>(bytes.size())) return -1;
  int32_t value;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

class TitleScreenTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    StartScriptedGame();
    RunPasses({At(700, 700)});  // Startup, the pointer over no item
    ASSERT_EQ(shell.gameState, Title);
    ASSERT_EQ(shell.stateFrame, 0);
  }

  // One title pass with the pointer at (x, y), its draws kept for the test.
  void Pass(int x, int y, bool button = false) {
    hl::ClearDraws();
    PassInput in = At(x, y);
    in.button = button;
    RunPasses({in});
  }
  // A click as a player makes it: the button goes down in this pass.
  void ClickAt(int x, int y) {
    Pass(x, y);
    Pass(x, y, true);
  }
};

}  // namespace

TEST_F(TitleScreenTest, EntryStartsTheTitleMusicShowsAGirlAndDrawsEveryStepInOrder) {
  Pass(700, 700);
  EXPECT_EQ(shell.stateFrame, 2);  // 1 on entry, then the frame's own step
  EXPECT_EQ(play.scrollX, 1);
  EXPECT_EQ(play.scrollY, 1);
  EXPECT_EQ(currentMusic, 1);
  EXPECT_TRUE(mainMusicChannel);
  EXPECT_GE(shell.selectedGirl, 0);
  EXPECT_LE(shell.selectedGirl, 2);
  EXPECT_TRUE(girlPartImages[0]);

  // Each run of one picture once, girl parts taken together.
  std::vector<std::string> runs;
  for (const auto& draw : hl::Draws()) {
    std::string picture = Picture(draw);
    if (picture.rfind("girl", 0) == 0) picture = "girl";
    if (runs.empty() || runs.back() != picture) runs.push_back(picture);
  }
  EXPECT_EQ(runs,
            std::vector<std::string>({"StageBG.png", "girl", "title.png", "selector.png", "selector2.png", "ball1.png",
                                      "selector2.png", "bubble1.png", "alphafont.png", "decotop.png", "decoleft.png",
                                      "decoright.png", "decobottom.png", "alphafont.png", "scorefont.png"}));
  const auto& tiles = hl::Draws().front();
  EXPECT_EQ(tiles.kind, hl::DrawKind::Tiled);
  EXPECT_EQ(tiles.frame, shell.selectedGirl);
  EXPECT_EQ(tiles.x, 0);  // the offsets before this frame's step
  EXPECT_EQ(tiles.state.blend, platform::SolidBlend);
}

TEST_F(TitleScreenTest, TheLogoRocksWithTheScrollClock) {
  struct Case {
    int scrollBefore;
    float rotation;
  };
  Pass(700, 700);
  for (Case c : {Case{63, -8}, Case{0, -7.5f}, Case{31, 8}, Case{15, 0}, Case{47, 0}}) {
    play.scrollX = c.scrollBefore;
    Pass(700, 700);
    SCOPED_TRACE(c.scrollBefore);
    std::vector<hl::DrawRecord> logos;
    for (const auto& draw : hl::Draws())
      if (Picture(draw) == "title.png") logos.push_back(draw);
    ASSERT_EQ(logos.size(), 1u);
    EXPECT_EQ(logos[0].state.rotation, c.rotation);
    EXPECT_EQ((Drawn{logos[0].frame, logos[0].x, logos[0].y}), (Drawn{0, 200, 140}));
  }
}

TEST_F(TitleScreenTest, TheGirlShownIsTheOneDrawnAtEachEntry) {
  for (int girl : {2, 1, 0}) {
    SCOPED_TRACE(girl);
    std::vector<std::pair<int, int>> asked;
    hl::ScriptRandom([&](int a, int b) {
      asked.push_back({a, b});
      return a == 0 && b == 2 ? girl : a;
    });
    shell.stateFrame = 0;  // entered again, as after a name entry
    Pass(700, 700);
    hl::ScriptRandom(nullptr);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0], std::make_pair(0, 2));
    EXPECT_EQ(shell.selectedGirl, girl);
    EXPECT_EQ(hl::Draws().front().frame, girl);  // her background tile
    const std::string folder = "girl" + std::to_string(girl + 1) + "/";
    EXPECT_EQ(Picture(hl::Draws()[1]).rfind(folder, 0), 0u) << Picture(hl::Draws()[1]);
  }
}

TEST_F(TitleScreenTest, TheLastRegionHoldingThePointerIsHovered) {
  // Plain frames: selectors 0 2 4, network 0, volume 2, ball design 4.
  struct Case {
    int x, y;
    std::vector<Drawn> selectors, buttons, balloon;
  };
  const std::vector<Drawn> plainSelectors = {{0, 100, 240}, {2, 30, 350}, {4, 80, 470}};
  const std::vector<Drawn> plainButtons = {{0, 45, 610}, {4, 275, 610}, {2, 435, 610}};
  // clang-format off
  const std::vector<Case> cases = {
      {150, 360, {{0, 100, 240}, {3, 30, 350}, {4, 80, 470}}, {{0, 45, 610}},                 {{1, 80, 320}}},
      {150, 610, plainSelectors,                              {{1, 45, 610}, {4, 275, 610}, {2, 435, 610}}, {}},
      {515, 630, plainSelectors,                              {{0, 45, 610}, {4, 275, 610}, {3, 435, 610}}, {}},
      {435, 650, plainSelectors,                              {{0, 45, 610}, {4, 275, 610}, {3, 435, 610}}, {}},
      {355, 610, plainSelectors,                              {{0, 45, 610}, {5, 275, 610}, {2, 435, 610}}, {}},
      {356, 630, plainSelectors,                              plainButtons,                   {}},
      {100, 240, {{1, 100, 240}, {2, 30, 350}, {4, 80, 470}}, {{0, 45, 610}},                 {{0, 30, 200}}},
      {200, 610, {{0, 100, 240}, {2, 30, 350}, {4, 80, 470}}, {{1, 45, 610}, {4, 275, 610}, {2, 435, 610}}, {}},
      {200, 609, {{0, 100, 240}, {2, 30, 350}, {5, 80, 470}}, {{0, 45, 610}},                 {{2, 25, 440}}},
      {221, 300, plainSelectors,                              plainButtons,                   {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
    Pass(c.x, c.y);
    EXPECT_EQ(DrawsOf("selector.png"), c.selectors);
    EXPECT_EQ(DrawsOf("selector2.png"), c.buttons);
    EXPECT_EQ(DrawsOf("selectorfuki.png"), c.balloon);
  }
}

TEST_F(TitleScreenTest, AHoveredGirlShowsHerLocalPanelThenHerNetworkPanelOverSixHundredFrames) {
  Pass(700, 700);
  rankings.localScores[1][0] = 1234;
  rankings.localNames[1][0] = "anna      ";
  rankings.localNetRanks[1][0] = 3;
  rankings.netScores[1][9] = 77;
  rankings.netNames[1][9] = "z\x01Q!zed";  // from the server: only its letters draw

  auto panel = [] {
    std::vector<std::string> words = Words();
    return words.size() >= 2 ? words[0] + " " + words[1] : std::string();
  };
  auto smallRanks = [] {
    std::vector<Drawn> ranks;
    for (const auto& draw : hl::Draws())
      if (draw.image == sharedImages.scoreFontImage && draw.state.scaleX == 0.3f)
        ranks.push_back({draw.frame, draw.x, draw.y});
    return ranks;
  };
  shell.stateFrame = 299;
  Pass(150, 360);
  EXPECT_EQ(panel(), "284,230:localranking 330,263:deluround");
  // Row 0's small rank stands left of the row number; the rows with rank 0 show none.
  EXPECT_EQ(smallRanks(), std::vector<Drawn>({{0, 204, 310}, {3, 213, 310}}));
  std::vector<std::string> words = Words();
  EXPECT_NE(std::find(words.begin(), words.end(), "430,310:anna"), words.end());

  EXPECT_EQ(shell.stateFrame, 300);
  Pass(150, 360);
  EXPECT_EQ(panel(), "263,230:networkranking 330,263:deluround");
  EXPECT_TRUE(smallRanks().empty());
  words = Words();
  EXPECT_EQ(words.back(), "430,625:zzed");

  // Leaving the selector does not restart the cycle; the wrap after 600 does.
  shell.stateFrame = 600;
  Pass(700, 700);
  EXPECT_EQ(shell.stateFrame, 1);
  Pass(30, 490);
  EXPECT_EQ(panel(), "284,230:localranking 330,263:deluround");
}

TEST_F(TitleScreenTest, WithoutAHoverThePromptBlinksAndTheBottomControlsShow) {
  Pass(700, 700);
  struct Case {
    int scrollBefore;
    bool prompt;
    float pulse;  // alpha of the ball preview's second frame
  };
  shell.ballDesign = 2;
  for (Case c : {Case{30, true, 1.0f / 32}, Case{31, false, 0}, Case{63, true, 1}, Case{47, false, 0.5f}}) {
    SCOPED_TRACE(c.scrollBefore);
    play.scrollX = c.scrollBefore;
    Pass(700, 700);
    std::vector<std::string> prompt;
    if (c.prompt) prompt = {"80,452:selectagirlandclicktostart"};
    EXPECT_EQ(Words(), prompt);
    EXPECT_EQ(DrawsOf("ball1.png"), std::vector<Drawn>({{4, 395, 630}, {5, 395, 630}}));
    for (const auto& draw : hl::Draws())
      if (Picture(draw) == "ball1.png") {
        EXPECT_FLOAT_EQ(draw.state.alpha, draw.frame == 4 ? 1 : c.pulse);
      }
  }
  // A girl's hover hides the preview, the volume and ball-design pictures and the prompt.
  play.scrollX = 0;
  Pass(100, 300);
  EXPECT_TRUE(DrawsOf("ball1.png").empty());
  EXPECT_TRUE(DrawsOf("bubble1.png").empty());
  EXPECT_EQ(DrawsOf("selector2.png"), std::vector<Drawn>({{0, 45, 610}}));
}

TEST_F(TitleScreenTest, TheVolumeShowsAsGrowingRisingBubbles) {
  Pass(700, 700);
  struct Case {
    int volume;
    std::vector<Drawn> bubbles;
  };
  const std::vector<Drawn> five = {{0, 450, 602}, {0, 480, 596}, {0, 510, 590}, {0, 540, 584}, {0, 570, 578}};
  for (const Case& c : std::vector<Case>{{0, {}}, {2, {{0, 450, 602}}}, {10, five}}) {
    SCOPED_TRACE(c.volume);
    shell.volume = c.volume;
    Pass(700, 700);
    EXPECT_EQ(DrawsOf("bubble1.png"), c.bubbles);
    float scale = 0.28f;
    for (const auto& draw : hl::Draws())
      if (Picture(draw) == "bubble1.png") {
        EXPECT_FLOAT_EQ(draw.state.scaleX, scale);
        scale += 0.16f;
      }
  }
}

TEST_F(TitleScreenTest, VolumeButtonsStepByTwoWithinTheRangeAndAlwaysSetTheMusicGain) {
  Pass(700, 700);
  struct Case {
    int volume, x;
    int after;
    float gain;  // the music's: after / 10 of full, and 0.8 of that
  };
  // clang-format off
  for (Case c : {Case{0,  450, 0,  0},       // down at the limit
                 Case{10, 580, 10, 0.8f},    // up at the limit
                 Case{4,  515, 6,  0.48f},   // the volume picture's middle raises
                 Case{6,  514, 4,  0.32f},
                 Case{8,  595, 10, 0.8f},
                 // An odd volume, as a hand-edited file may hold, stays in range.
                 Case{1,  450, 0,  0},
                 Case{9,  580, 10, 0.8f}}) {
    // clang-format on
    SCOPED_TRACE(testing::Message() << c.volume << " at x " << c.x);
    shell.volume = c.volume;
    Pass(c.x, 630);
    hl::ClearSoundCalls();
    Pass(c.x, 630, true);
    EXPECT_EQ(shell.volume, c.after);
    ASSERT_EQ(hl::SoundCalls().size(), 1u);
    const hl::SoundCall& call = hl::SoundCalls()[0];
    EXPECT_EQ(call.kind, hl::SoundCallKind::Gain);
    EXPECT_EQ(call.play, mainMusicChannel.play);
    EXPECT_FLOAT_EQ(call.gain, c.gain);
    Pass(c.x, 630, true);  // held, not clicked again
    EXPECT_EQ(shell.volume, c.after);
  }
}

TEST_F(TitleScreenTest, TheBallDesignButtonCyclesThroughTheFiveLooks) {
  Pass(700, 700);
  for (int expected : {1, 2, 3, 4, 0, 1}) {
    ClickAt(300, 640);
    EXPECT_EQ(shell.ballDesign, expected);
  }
}

TEST_F(TitleScreenTest, AHandEditedFilesSettingsShowAndStepAsTheNearestRealOnes) {
  const std::vector<Drawn> five = {{0, 450, 602}, {0, 480, 596}, {0, 510, 590}, {0, 540, 584}, {0, 570, 578}};
  struct Case {
    int32_t volume, design;  // as the file holds them
    std::vector<Drawn> bubbles;
    int ball;
    int volumeX, volumeAfter, designAfter;
  } cases[] = {{99, 1000, five, 4, 450, 8, 0}, {99, 1000, five, 4, 580, 10, 0}, {-4, -3, {}, 0, 580, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.volume << ", " << c.design << " at x " << c.volumeX);
    std::vector<uint8_t> file = DefaultSaveBytes();
    PutSaveInt32(file, 1220, c.volume);
    PutSaveInt32(file, 1224, c.design);
    WriteSaveBytes(file);
    saveFile.LoadOrCreate();
    saveFile.ReadSettings();
    Pass(700, 700);
    EXPECT_EQ(DrawsOf("bubble1.png"), c.bubbles);
    EXPECT_EQ(DrawsOf("ball1.png"), std::vector<Drawn>({{2 * c.ball, 395, 630}, {2 * c.ball + 1, 395, 630}}));
    ClickAt(c.volumeX, 630);
    EXPECT_EQ(shell.volume, c.volumeAfter);
    ClickAt(300, 640);
    EXPECT_EQ(shell.ballDesign, c.designAfter);
  }
}

TEST_F(TitleScreenTest, AClickActsInThePassThePointerFirstEntersAnItem) {
  Pass(700, 700);
  shell.volume = 4;
  Pass(550, 630, true);  // arrives on volume up with the button going down
  EXPECT_EQ(shell.volume, 6);
  Pass(700, 700, true);  // still held: no new click, and away from every item anyway
  Pass(400, 400);        // a click on no item changes nothing
  Pass(400, 400, true);
  EXPECT_EQ(shell.volume, 6);
  EXPECT_EQ(shell.gameState, Title);
}

TEST_F(TitleScreenTest, ChoosingAGirlStoresTheSettingsReleasesThePicturesAndStartsANewGame) {
  Pass(700, 700);
  std::weak_ptr<platform::ImageData> logo;
  for (const auto& draw : hl::Draws())
    if (Picture(draw) == "title.png") logo = draw.image;
  shell.volume = 6;
  shell.ballDesign = 3;
  Pass(150, 360);
  hl::ClearSoundCalls();
  Pass(150, 360, true);
  EXPECT_EQ(shell.gameState, NewGame);
  EXPECT_EQ(shell.stateFrame, 1);
  EXPECT_EQ(shell.selectedGirl, 1);
  EXPECT_FALSE(girlPartImages[0]);
  EXPECT_FALSE(mainMusicChannel);
  bool extend = false;
  for (const auto& call : hl::SoundCalls())
    if (call.kind == hl::SoundCallKind::Start && call.clip == "incbin::sounds/SE-Extend.wav") extend = true;
  EXPECT_TRUE(extend);
  hl::ClearDraws();
  EXPECT_TRUE(logo.expired());
  EXPECT_EQ(SavedInt(save_layout::SettingsOffset + 16), 6);
  EXPECT_EQ(SavedInt(save_layout::SettingsOffset + 20), 3);
}

TEST_F(TitleScreenTest, TheNetworkButtonStoresTheNetworkTablesAndKeepsTheScreen) {
  // No server answers, whatever listens on this machine's port 80.
  const std::string host = rankingServerHost;
  rankingServerHost = "127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort());
  Pass(700, 700);
  rankings.netScores[2][4] = 4321;
  int storedLocal = SavedInt(save_layout::LocalRankingOffset);
  rankings.localScores[0][0] = storedLocal + 1;  // reaches the file only with a name entry
  ClickAt(150, 610);
  // The requests go out beside the title; what they bring is stored once they are done.
  ASSERT_GT(RunPassesUntil(
                At(700, 700), [] { return !netRanking.ExchangeRunning(); }, 50000000),
            0);
  EXPECT_EQ(shell.gameState, Title);
  EXPECT_EQ(SavedInt(save_layout::NetRankingOffset + save_layout::NetRowSize * (2 * RankingRows + 4)), 4321);
  EXPECT_EQ(SavedInt(save_layout::LocalRankingOffset), storedLocal);
  EXPECT_FALSE(DrawsOf("title.png").empty());
  rankingServerHost = host;
}

TEST_F(TitleScreenTest, TenHugeNamesFromTheServerCostNoMoreDrawsThanTheRowsCanShow) {
  for (std::string& name : rankings.netNames[0]) name = std::string(65536, 'w');
  shell.stateFrame = 300;
  Pass(150, 300);
  int letters = 0;
  for (const auto& draw : hl::Draws())
    if (draw.image == sharedImages.alphaFontImage && draw.y >= 310) ++letters;
  // Row letters from x 430 every 18 pixels: 33 cells start left of x 1024.
  EXPECT_EQ(letters, 10 * 33);
  EXPECT_EQ(Words()[2], "430,310:" + std::string(33, 'w'));
  EXPECT_EQ(rankings.netNames[0][9].size(), 65536u);
}
