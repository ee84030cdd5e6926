#pragma once

// The game states of the playfield that draw nothing: each does its work in one pass and moves on.
// A new game: stage 1, five lives, the chosen girl's best network score to beat.
void StartNewGame();
// Ball 0 alone, held under the paddle, with the bonus, catches and layer of a fresh serve.
void PrepareServe();
// From a cleared stage to the next one's set-up, or to the ending after the last.
void NextStageStep();
