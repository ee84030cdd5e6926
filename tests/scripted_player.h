#pragma once
// A player made of code, for recording whole games: it looks at the world after each pass and gives
// the input of the next one, as a person at the mouse and keyboard would. In play it follows the
// ball with the paddle and aims it at a bubble; it never touches a game value.
#include <cstdint>
#include <deque>
#include <random>
#include <string>

#include "game_script.h"

enum class PlayerPlan {
  FullGame,        // a girl's ten stages, the ending, a name typed, back to the title
  LostGame,        // a careless player: the game is lost, a name typed, back to the title
  PausesAndFocus,  // as careless, with pauses and a window that loses the focus on every screen
};

class ScriptedPlayer {
 public:
  ScriptedPlayer(PlayerPlan plan, int girl, uint32_t seed);
  // The input of the next pass, from the world as the last pass left it.
  PassInput Next();
  // The plan has run its course: the game is over and the title shown again for a while.
  bool Done() const { return done_; }

 private:
  PassInput At() const;
  PassInput OnTitle();
  PassInput OnPlay();
  PassInput OnEnding();
  PassInput OnNameEntry();
  void Track(bool careful);
  void Queue(const GameScript& script);
  void QueueName(const std::string& name, bool loseFocusMidway);

  PlayerPlan plan_;
  int girl_;
  std::mt19937 random_;
  std::deque<PassInput> queue_;
  int x_ = 512, y_ = 384;
  int lastState_ = -1;
  int passesInState_ = 0;
  int playPasses_ = 0;  // over the whole game
  int titleVisits_ = 0;
  int choiceAt_ = 0;  // the title pass on which the girl is clicked
  int aimTarget_ = -1;
  int aimedBall_ = -1;
  bool done_ = false;
};
