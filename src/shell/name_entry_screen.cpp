// Name entry: the finished game's score goes into the girl's local top ten and
// the player types a name for it.
#include <string>

#include "platform/display.h"
#include "platform/drawing.h"
#include "platform/input.h"
#include "playfield/play_values.h"
#include "playfield/stage_setup.h"
#include "rig/girl_images.h"
#include "rig/girl_rig.h"
#include "save/ranking_tables.h"
#include "save/save_file.h"
#include "shared_state/effects_and_music.h"
#include "shared_state/game_dimensions.h"
#include "shared_state/shell_values.h"
#include "shell/hud.h"
#include "shell/image_font.h"
#include "shell/input_state.h"
#include "shell/ranking_headings.h"
#include "shell/screen_backdrop.h"
#include "shell/state_handlers.h"

namespace {

constexpr int NotInTable = RankingRows;
// An accepted Backspace is remembered under this code, apart from the letters.
constexpr int BackspaceMark = 46;
constexpr int MaxNameLength = 10;

int editRow = 0;

void LoadNameEntryImages() { LoadGirlImages(shell.selectedGirl, shell.stage); }
void FreeNameEntryImages() { FreeGirlImages(); }

void StoreLocalRanking() {
  saveFile.WriteLocalRanking();
  saveFile.Store();
}

// The first row with a lower score; equal scores keep the older row above.
int InsertionRow(int girl, int score) {
  for (int row = 0; row < RankingRows; ++row)
    if (rankings.localScores[girl][row] < score) return row;
  return NotInTable;
}

void InsertRow(int girl, int at) {
  for (int row = RankingRows - 2; row >= at; --row) {
    rankings.localScores[girl][row + 1] = rankings.localScores[girl][row];
    rankings.localNames[girl][row + 1] = rankings.localNames[girl][row];
    rankings.localStages[girl][row + 1] = rankings.localStages[girl][row];
    rankings.localNetRanks[girl][row + 1] = rankings.localNetRanks[girl][row];
  }
  rankings.localScores[girl][at] = play.score;
  rankings.localNames[girl][at] = DefaultLocalName;
  rankings.localStages[girl][at] = shell.stage;
  rankings.localNetRanks[girl][at] = 0;
}

// The sequence of the stage the game ended on; after the ending the girl keeps her closing one.
void StartStageSequence(int girl, int stage) {
  if (stage < 1 || stage > StagesPerGirl) return;
  girlRig.StartSequence(StagePoseSequence(girl, stage));
}

// Returns false when the score missed the table and the screen is over.
bool EnterNameEntry() {
  int girl = shell.selectedGirl;
  editRow = 0;
  int at = InsertionRow(girl, play.score);
  if (at != NotInTable) InsertRow(girl, at);
  // Stored now, under the default name, so quitting during the typing keeps the score.
  StoreLocalRanking();
  if (at == NotInTable) {
    ChangeState(Title);
    return false;
  }
  editRow = at;
  rankings.localNames[girl][at].clear();
  LoadNameEntryImages();
  StartStageSequence(girl, shell.stage);
  BeginScreenBackdrop();
  input.nameLength = 0;
  input.nameText.clear();
  input.lastKey = 0;
  shell.stateFrame = 1;
  return true;
}

bool OnlySpaces(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

void DrawRanking(int girl) {
  platform::SetDrawRotation(0);
  platform::SetDrawScale(0.7f, 0.7f);
  platform::SetDrawAlpha(1);
  platform::SetBlendMode(platform::AlphaBlend);
  DrawLettersCentered("local ranking", 320, 50, 30);
  platform::SetDrawScale(0.5f, 0.5f);
  DrawLettersCentered(RankingHeadings[girl], 320, 110, 20);
  platform::SetDrawScale(0.7f, 0.7f);
  for (int row = 0; row < RankingRows; ++row) {
    int y = 170 + 45 * row;
    DrawScoreNumber(row + 1, -85, y, 21);
    DrawScoreNumber(rankings.localScores[girl][row], 135, y, 21);
    const std::string& name = rankings.localNames[girl][row];
    if (row == editRow)
      DrawLetters(input.nameText, 395, y, 21);
    else
      // The padding's spaces draw nothing.
      DrawLetters(OnlySpaces(name) ? DefaultLocalName : name, 395, y, 21);
  }
  if (ScreenPromptShown()) {
    platform::SetDrawScale(0.5f, 0.5f);
    DrawLettersCentered("enter your name with your keyboard", 320, 620, 15);
  }
}

// At most one letter a frame; a held key types once.
void TypeLetters() {
  for (int key = platform::FirstLetterKey; key <= platform::LastLetterKey; ++key) {
    bool down = platform::IsKeyHeld(key) != 0;
    if (down && key != input.lastKey) {
      if (input.nameLength < MaxNameLength) {
        input.nameText += static_cast<char>(key + 32);
        input.nameLength += 1;
      }
      input.lastKey = key;
      return;
    }
    if (!down && key == input.lastKey) input.lastKey = 0;
  }
}

void TypeBackspace() {
  bool down = platform::IsKeyHeld(platform::KeyBackspace) != 0;
  if (down && input.lastKey != BackspaceMark) {
    if (input.nameLength > 0) {
      input.nameText.pop_back();
      input.nameLength -= 1;
    }
    input.lastKey = BackspaceMark;
  } else if (!down && input.lastKey == BackspaceMark) {
    input.lastKey = 0;
  }
}

void ConfirmOnEnter(int girl) {
  if (platform::IsKeyHeld(platform::KeyEnter) == 0) return;
  rankings.localNames[girl][editRow] = (input.nameText + "          ").substr(0, MaxNameLength);
  StoreLocalRanking();
  FreeNameEntryImages();
  StopScreenMusic();
  ChangeState(Title);
}

}  // namespace

void NameEntryScreen() {
  if (shell.stateFrame == 0 && !EnterNameEntry()) return;
  int girl = shell.selectedGirl;
  DrawScreenBackdrop(girl);
  DrawRanking(girl);
  DrawHud(HudScreen::Plain);
  platform::PresentFrame(platform::PacedSync);
  TypeLetters();
  TypeBackspace();
  ConfirmOnEnter(girl);
}
