/*
 * The Startup state's one-time load. It seeds the random numbers from the clock, loads the shared
 * pictures and the effect sounds from the embedded files, and replaces the rig and every pool
 * object with fresh ones. It then sets the opening score, stage and bonus, copies the high score
 * and name from the net ranking's top row, and moves to Title. Because it leaves Startup, it runs
 * once per start-up.
 */
#include "platform/clock.h"
#include "platform/image.h"
#include "platform/random.h"
#include "playfield/play_values.h"
#include "playfield/pools.h"
#include "rig/girl_rig.h"
#include "save/ranking_tables.h"
#include "shared_state/effects_and_music.h"
#include "shared_state/shared_images.h"
#include "shared_state/shell_values.h"
#include "shell/state_handlers.h"

namespace {

using platform::DefaultImageFlags;
using platform::Image;

Image File(const char* path) { return platform::LoadImageFile(std::string("incbin::") + path, DefaultImageFlags); }

// Cuts a strip into count frames of width by height, starting at frame 0.
Image Cells(const char* path, int width, int height, int count) {
  return platform::LoadImageCells(std::string("incbin::") + path, width, height, 0, count, DefaultImageFlags);
}

void LoadSharedImages() {
  SharedImages& s = sharedImages;
  s.bubbleImages[0] = File("images/bubble1.png");
  s.bubbleImages[1] = File("images/bubble2.png");
  s.bubbleImages[2] = File("images/bubble3.png");
  s.bubbleImages[3] = File("images/bubble4.png");
  s.bubbleImages[4] = File("images/bubble5.png");
  s.bubbleImages[5] = File("images/bubble6.png");
  s.bubbleImages[6] = File("images/duck.png");
  s.bubbleImages[7] = File("images/bubble8.png");
  s.bubbleImages[8] = File("images/bubble9.png");
  // The last two bubble slots have two frames each, where the others are single pictures.
  s.bubbleImages[9] = Cells("images/bubble11.png", 90, 90, 2);
  s.bubbleImages[10] = Cells("images/bubble12.png", 90, 90, 2);
  s.ballImage = Cells("images/ball1.png", 40, 40, 10);
  s.paddleImage = Cells("images/paddle.png", 80, 20, 2);
  s.exitDoorImage = File("images/exitdoor.png");
  s.enterDoorImage = Cells("images/enterdoor.png", 600, 30, 2);
  s.scoreFontImage = Cells("images/scorefont.png", 30, 50, 11);
  s.pointsFontImage = Cells("images/pointsfont.png", 30, 40, 10);
  s.alphaFontImage = Cells("images/alphafont.png", 30, 60, 26);
  s.itemsImage = Cells("images/items.png", 240, 30, 4);
  s.decoImages[0] = File("images/decotop.png");
  s.decoImages[2] = File("images/decoleft.png");
  s.decoImages[3] = File("images/decoright.png");
  s.decoImages[1] = File("images/decobottom.png");
  s.stageBgImage = Cells("images/StageBG.png", 64, 64, 3);
  s.stageBg2Image = Cells("images/StageBG2.png", 100, 100, 3);
  s.starsImage = Cells("images/stars.png", 16, 16, 4);

  // These are drawn by their top-left corner, so their pivot goes to 0,0; every other image keeps
  // the automatic centred pivot turned on in StartUpGame.
  for (const Image* image : {&s.scoreFontImage, &s.pointsFontImage, &s.alphaFontImage, &s.decoImages[0],
                             &s.decoImages[1], &s.decoImages[2], &s.decoImages[3], &s.enterDoorImage, &s.stageBgImage})
    platform::SetImagePivot(*image, 0, 0);
}

// Each pool slot is overwritten with a default-built object.
void CreatePooledObjects() {
  for (auto& o : pools.frontBubbles) o = Bubble();
  for (auto& o : pools.backBubbles) o = Bubble();
  for (auto& o : pools.balls) o = Ball();
  for (auto& o : pools.pointers) o = Pointer();
  pools.paddle = Paddle();
  for (auto& o : pools.exitDoors) o = ExitDoor();
  for (auto& o : pools.stars) o = Stars();
  for (auto& o : pools.bgFlowers) o = BGFlowers();
}

}  // namespace

void LoadAssets() {
  // Seeding from the millisecond clock gives a different random sequence each run.
  platform::SeedRandom(platform::ReadMilliseconds());
  LoadSharedImages();
  LoadEffectSounds();
  girlRig = GirlRig();
  CreatePooledObjects();
  play.score = 0;
  shell.stage = 1;
  play.bonus = 0;
  // Needs the net ranking already read, which StartUpGame does before the first pass.
  shell.hiScore = rankings.netScores[0][0];
  shell.hiName = rankings.netNames[0][0];
  play.paused = 0;
  ChangeState(Title);
}
