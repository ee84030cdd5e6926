// The title: a girl behind the rocking logo, the three selectors with their
// ranking panels, the network button, the volume and the ball look.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/display.h"
#include "platform/drawing.h"
#include "platform/image.h"
#include "platform/object_lifetime.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "playfield/play_values.h"
#include "playfield/pools.h"
#include "rig/girl_images.h"
#include "rig/girl_rig.h"
#include "save/net_ranking.h"
#include "save/ranking_tables.h"
#include "save/save_file.h"
#include "shared_state/effects_and_music.h"
#include "shared_state/shared_images.h"
#include "shared_state/shell_values.h"
#include "shell/hud.h"
#include "shell/image_font.h"
#include "shell/input_state.h"
#include "shell/ranking_headings.h"
#include "shell/screen_backdrop.h"
#include "shell/state_handlers.h"

namespace {

struct TitleImages {
  platform::Image title, selector, selector2, balloon;
} images;

void LoadTitleImages() {
  using platform::DefaultImageFlags;
  images.title = platform::LoadImageFile("incbin::images/title.png", DefaultImageFlags);
  images.selector = platform::LoadImageCells("incbin::images/selector.png", 120, 140, 0, 6, DefaultImageFlags);
  images.selector2 = platform::LoadImageCells("incbin::images/selector2.png", 160, 40, 0, 6, DefaultImageFlags);
  images.balloon = platform::LoadImageCells("incbin::images/selectorfuki.png", 160, 60, 0, 3, DefaultImageFlags);
  for (const platform::Image* image : {&images.selector, &images.selector2, &images.balloon})
    platform::SetImagePivot(*image, 0, 0);
}

void FreeTitleImages() { images = TitleImages{}; }

constexpr int NoItem = 0;
constexpr int NetRankingButton = 4;
constexpr int VolumeDownButton = 5;
constexpr int VolumeUpButton = 6;
constexpr int BallDesignButton = 7;

struct Region {
  int left, right, top, bottom;  // both bounds inside
};

// Tested in this order; where regions overlap the later one, drawn on top, wins.
// clang-format off
constexpr Region Items[] = {
    //left right top bottom
    {100, 220, 240, 380},  // 1 selector of girl 0
    { 30, 150, 350, 490},  // 2 selector of girl 1
    { 80, 200, 470, 610},  // 3 selector of girl 2
    { 45, 205, 610, 650},  // 4 network ranking button
    {435, 515, 610, 650},  // 5 volume down
    {515, 595, 610, 650},  // 6 volume up
    {275, 355, 610, 650},  // 7 ball design
};

// The balloon of a girl's selector; the selector itself is drawn at its item's corner.
struct Selector {
  float balloonX, balloonY;
};

constexpr Selector Selectors[GirlCount] = {
    {30, 200},
    {80, 320},
    {25, 440},
};
// clang-format on

// An item's picture is drawn at the top left corner of its region.
float ItemLeft(int item) { return static_cast<float>(Items[item - 1].left); }
float ItemTop(int item) { return static_cast<float>(Items[item - 1].top); }

int hoverItem = NoItem;

int ItemUnder(int x, int y) {
  int item = NoItem;
  for (int i = 0; i < static_cast<int>(std::size(Items)); ++i)
    if (x >= Items[i].left && x <= Items[i].right && y >= Items[i].top && y <= Items[i].bottom) item = i + 1;
  return item;
}

int HoveredGirl() { return hoverItem >= 1 && hoverItem <= GirlCount ? hoverItem - 1 : -1; }

void SetSpriteState(float scale) {
  platform::SetDrawRotation(0);
  platform::SetDrawScale(scale, scale);
  platform::SetDrawAlpha(1);
  platform::SetBlendMode(platform::AlphaBlend);
}

void EnterTitle() {
  platform::ReclaimReleasedMemory();
  shell.selectedGirl = platform::RandomIntBetween(0, GirlCount - 1);
  LoadGirlImages(shell.selectedGirl, 1);
  girlRig.StartSequence(0);
  LoadTitleImages();
  for (auto& flowers : pools.bgFlowers) flowers.Respawn();
  BeginScreenBackdrop();
  shell.stateFrame = 1;
}

void DrawLogo() {
  // Rocks from -8 to +8 degrees and back every 64 frames.
  float rock = static_cast<float>(16 - std::abs(32 - play.scrollX)) / 2;
  platform::SetDrawRotation(rock);
  platform::SetDrawScale(1, 1);
  platform::SetDrawAlpha(1);
  platform::SetBlendMode(platform::AlphaBlend);
  platform::DrawImageFrame(images.title, 200, 140, 0);
}

void DrawSelectors() {
  platform::SetDrawRotation(0);
  for (int girl = 0; girl < GirlCount; ++girl) {
    int item = girl + 1;
    int plain = 2 * girl;
    platform::DrawImageFrame(images.selector, ItemLeft(item), ItemTop(item), hoverItem == item ? plain + 1 : plain);
  }
  platform::DrawImageFrame(images.selector2, ItemLeft(NetRankingButton), ItemTop(NetRankingButton),
                           hoverItem == NetRankingButton ? 1 : 0);
  int girl = HoveredGirl();
  if (girl >= 0) platform::DrawImageFrame(images.balloon, Selectors[girl].balloonX, Selectors[girl].balloonY, girl);
}

void DrawBottomControls() {
  platform::DrawImageFrame(images.selector2, ItemLeft(BallDesignButton), ItemTop(BallDesignButton),
                           hoverItem == BallDesignButton ? 5 : 4);

  int design = shell.ballDesign;
  SetSpriteState(1);
  platform::DrawImageFrame(sharedImages.ballImage, 395, 630, 2 * design);
  platform::SetDrawAlpha(static_cast<float>(std::abs(play.scrollX - 32)) / 32);
  platform::DrawImageFrame(sharedImages.ballImage, 395, 630, 2 * design + 1);
  platform::SetDrawAlpha(1);

  bool volumeHovered = hoverItem == VolumeDownButton || hoverItem == VolumeUpButton;
  // One picture for both volume buttons, drawn at the corner of the volume-down one.
  platform::DrawImageFrame(images.selector2, ItemLeft(VolumeDownButton), ItemTop(VolumeDownButton),
                           volumeHovered ? 3 : 2);

  SetSpriteState(1);
  for (int i = 1; i <= shell.volume; i += 2) {
    float scale = 0.2f + 0.08f * static_cast<float>(i);
    platform::SetDrawScale(scale, scale);
    platform::DrawImageFrame(sharedImages.bubbleImages[0], static_cast<float>(450 + 30 * (i / 2)),
                             static_cast<float>(605 - 3 * i), 0);
  }
}

void DrawRankingPanel(int girl) {
  bool local = shell.stateFrame < 300;
  SetSpriteState(0.7f);
  DrawLettersCentered(local ? "local ranking" : "network ranking", 420, 230, 21);
  platform::SetDrawScale(0.5f, 0.5f);
  DrawLettersCentered(RankingHeadings[girl], 420, 263, 18);
  platform::SetDrawScale(0.6f, 0.6f);
  for (int row = 0; row < RankingRows; ++row) {
    int y = 310 + 35 * row;
    if (local) {
      platform::SetDrawScale(0.6f, 0.6f);
      DrawScoreNumber(row + 1, 110, y, 15);
      DrawScoreNumber(rankings.localScores[girl][row], 240, y, 18);
      DrawLetters(rankings.localNames[girl][row], 430, y, 18);
      if (rankings.localNetRanks[girl][row] != 0) {
        platform::SetDrawScale(0.3f, 0.3f);
        DrawScoreNumber(rankings.localNetRanks[girl][row], 130, y, 9);
      }
    } else {
      DrawScoreNumber(row + 1, 110, y, 15);
      DrawScoreNumber(rankings.netScores[girl][row], 240, y, 18);
      DrawLetters(rankings.netNames[girl][row], 430, y, 18);
    }
  }
}

void DrawPrompt() {
  if (play.scrollX >= 32) return;
  SetSpriteState(0.6f);
  DrawLettersCentered("select a girl and click to start", 320, 452, 15);
}

void ChooseGirl(int girl) {
  PlaySoundEffect(SeExtend);
  shell.selectedGirl = girl;
  FreeGirlImages();
  FreeTitleImages();
  StopScreenMusic();
  saveFile.WriteSettings();
  saveFile.Store();
  ChangeState(NewGame);
}

// The exchange runs while the title goes on; the tables change, and are stored, when it ends.
void StartRankingExchange() {
  BuildRankingQueries();
  netRanking.StartExchange();
}

void StoreRankingExchange() {
  if (!netRanking.TakeReplies()) return;
  saveFile.WriteNetRanking();
  saveFile.Store();
}

void ChangeVolume(int by) {
  shell.volume = std::clamp(shell.volume + by, 0, LoudestVolume);
  // Set even when at a limit, so the music always matches the shown volume.
  platform::SetChannelGain(mainMusicChannel, MusicGain());
}

void ActOnClick() {
  switch (hoverItem) {
    case NoItem: break;
    case NetRankingButton: StartRankingExchange(); break;
    case VolumeDownButton: ChangeVolume(-2); break;
    case VolumeUpButton: ChangeVolume(+2); break;
    case BallDesignButton: shell.ballDesign = shell.ballDesign < LastBallDesign ? shell.ballDesign + 1 : 0; break;
    default: ChooseGirl(hoverItem - 1); break;
  }
}

}  // namespace

void TitleScreen() {
  if (shell.stateFrame == 0) EnterTitle();
  StoreRankingExchange();

  DrawTiledBackdrop(shell.selectedGirl);
  DrawAnimatedGirl(shell.selectedGirl);
  DrawLogo();
  hoverItem = ItemUnder(input.mouseX, input.mouseY);
  DrawSelectors();
  int girl = HoveredGirl();
  if (girl < 0) DrawBottomControls();
  if (girl >= 0) {
    DrawRankingPanel(girl);
  } else {
    DrawPrompt();
  }
  DrawHud(HudScreen::Plain);
  // Until the exchange ends, a click does nothing, so the title cannot be left with it running.
  if (input.clicked == 1 && !netRanking.ExchangeRunning()) ActOnClick();

  platform::PresentFrame(platform::PacedSync);
  shell.stateFrame += 1;
  if (shell.stateFrame > 600) shell.stateFrame = 1;
}
