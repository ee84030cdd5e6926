#pragma once

// Play phases.
constexpr int PhasePlaying = 0;
constexpr int PhaseReady = 1;
constexpr int PhaseFrontCleared = 7;
constexpr int PhaseBackCleared = 8;
constexpr int PhaseGameOver = 9;

// How long a phase lasts, in frames: the ready phase of a serve, and each phase that closes play (a
// cleared stage, game over).
constexpr int ReadyPhaseFrames = 240;
constexpr int ClosingPhaseFrames = 600;

// Layers.
constexpr int FrontLayer = 0;
constexpr int BackLayer = 1;

// A change of layer fades over this many frames.
constexpr int LayerFadeFrames = 10;

// What the bonus is worth when a back-layer pop cashes it in: a tenth of it, in whole tens.
constexpr int CashedBonus(int bonus) { return bonus / 100 * 10; }

// A game starts with this many lives, the ball in play included, and gives an extra one when the score
// reaches FirstExtendScore and every ExtendScoreStep after that.
constexpr int StartingLives = 5;
constexpr int FirstExtendScore = 20000;
constexpr int ExtendScoreStep = 70000;

// The values of a running game; all 0 until the first game sets them.
struct PlayValues {
  int score = 0;
  int lives = 0;
  int nextExtend = 0;
  int extendStep = 0;
  int bonus = 0;
  int playPhase = 0;
  int phaseTimer = 0;
  int playLayer = 0;
  int targetLayer = 0;
  int layerFadeTimer = 0;
  int frontQuota = 0;
  int backQuota = 0;
  int catchCount = 0;
  int ballsInPlay = 0;
  int hitPower = 0;
  int speedHitScore = 0;
  int missTimer = 0;
  int paused = 0;
  int scrollX = 0;
  int scrollY = 0;
  float doorOpenTarget = 0;
  float doorOpen = 0;
  int stageMotion = 0;
  int motionTimer = 0;
};

extern PlayValues play;

// While a cleared stage's closing phase runs.
inline bool StageCleared() { return play.playPhase == PhaseFrontCleared || play.playPhase == PhaseBackCleared; }
