#pragma once
#include "playfield/game_flow.h"

// The handler of each game state; each runs at most once per main-loop pass.
void LoadAssets();
void TitleScreen();
void SetUpStage();
void PlayFrame();
void EndingScreen();
void RecordGameOver();
void NameEntryScreen();
