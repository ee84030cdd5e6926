#pragma once

// The handler of each game state; each runs at most once per main-loop pass.
void LoadAssets();
void TitleScreen();
void PlayFrame();
void EndingScreen();
void RecordGameOver();
void NameEntryScreen();
