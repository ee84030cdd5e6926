#pragma once
#include <string>

// Game state codes.
constexpr int Startup = 0;
constexpr int Title = 10;
constexpr int NewGame = 15;
constexpr int StageSetup = 16;
constexpr int Serve = 17;
constexpr int Play = 20;
constexpr int NextStage = 30;
constexpr int Ending = 35;
constexpr int GameOver = 50;
constexpr int NameEntry = 60;

// The settings run from 0 to these; the save file holds what it reads to them.
constexpr int LoudestVolume = 10;
constexpr int LastBallDesign = 4;

// The shell's values that several screens and the playfield read.
struct ShellValues {
  int gameState = Startup;
  int stateFrame = 0;
  int stage = 0;
  int selectedGirl = 0;
  int volume = 0;
  int ballDesign = 0;
  int hiScore = 0;
  std::string hiName;
};

extern ShellValues shell;

// Every state change goes through here, so stateFrame is always reset with it.
inline void ChangeState(int next) {
  shell.gameState = next;
  shell.stateFrame = 0;
}
