#include "scripted_player.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/input.h"
#include "playfield/ball.h"
#include "playfield/bubble.h"
#include "playfield/bubble_kinds.h"
#include "playfield/paddle.h"
#include "playfield/play_values.h"
#include "playfield/pools.h"
#include "shared_state/shell_values.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// Where a click picks each girl on the title, clear of the neighbouring selectors.
constexpr int SelectorX[3] = {160, 70, 140};
constexpr int SelectorY[3] = {300, 440, 560};

// The passes of the plan with pauses and focus loss, counted in play frames of the whole game.
constexpr int FirstPauseAt = 300;
constexpr int FocusLossAt = 800;
constexpr int PauseAndFocusLossAt = 1300;

double Degrees(double radians) { return radians * 180 / Pi; }

// Where a ball flying straight on will cross the line y, bouncing off the side walls, and how many
// frames it takes; frames < 0 when it is not heading that way.
double PredictX(const Ball& ball, double y, double& frames) {
  double angle = ball.angle * Pi / 180;
  double dy = std::sin(angle) * ball.speed, dx = std::cos(angle) * ball.speed;
  frames = -1;
  if (dy > -0.05) return ball.x;
  frames = (y - ball.y) / dy;
  if (frames < 0) frames = 0;
  constexpr double Left = 5, Right = 595, Width = Right - Left;
  double u = std::fmod(ball.x + dx * frames - Left, 2 * Width);
  if (u < 0) u += 2 * Width;
  if (u > Width) u = 2 * Width - u;
  return Left + u;
}

bool Poppable(const Bubble& bubble) {
  return bubble.active > 0 && bubble.hitPoints > 0 && bubble.kind != Duck && bubble.kind != RisingBubble &&
         bubble.animState != BubblePopping;
}

}  // namespace

ScriptedPlayer::ScriptedPlayer(PlayerPlan plan, int girl, uint32_t seed) : plan_(plan), girl_(girl), random_(seed) {}

PassInput ScriptedPlayer::At() const { return ::At(x_, y_); }

void ScriptedPlayer::Queue(const GameScript& script) { queue_.insert(queue_.end(), script.begin(), script.end()); }

PassInput ScriptedPlayer::Next() {
  if (shell.gameState != lastState_) {
    lastState_ = shell.gameState;
    passesInState_ = 0;
    if (lastState_ == Title) ++titleVisits_;
    if (lastState_ == Title) choiceAt_ = 160 + static_cast<int>(random_() % 40);
  }
  ++passesInState_;
  if (!queue_.empty()) {
    PassInput in = queue_.front();
    queue_.pop_front();
    if (in.mouseX) x_ = *in.mouseX;
    if (in.mouseY) y_ = *in.mouseY;
    return in;
  }
  switch (shell.gameState) {
    case Title: return OnTitle();
    case Play: return OnPlay();
    case Ending: return OnEnding();
    case NameEntry: return OnNameEntry();
    default: return At();
  }
}

PassInput ScriptedPlayer::OnTitle() {
  if (titleVisits_ > 1) {
    if (passesInState_ >= 120) done_ = true;
    return At();
  }
  // A look at the rankings of each girl, then the choice.
  int other = (girl_ + 1) % 3;
  if (passesInState_ == 20) x_ = SelectorX[other], y_ = SelectorY[other];
  if (passesInState_ == 70) x_ = 300, y_ = 630;
  if (passesInState_ == 100) x_ = SelectorX[girl_], y_ = SelectorY[girl_];
  if (passesInState_ == 40 && plan_ == PlayerPlan::PausesAndFocus) Queue(Unfocused(90));
  if (passesInState_ == choiceAt_) {
    PassInput down = At();
    down.button = true;
    Queue({down, At()});
  }
  return At();
}

PassInput ScriptedPlayer::OnPlay() {
  ++playPasses_;
  if (plan_ == PlayerPlan::PausesAndFocus) {
    PassInput space = At();
    space.keys = {platform::KeySpace};
    PassInput click = At();
    click.button = true;
    if (playPasses_ == FirstPauseAt) {
      Queue(GameScript{space, space} + Hold(x_, y_, 120) + GameScript{click, At()});
    } else if (playPasses_ == FocusLossAt) {
      Queue(Unfocused(180));
    } else if (playPasses_ == PauseAndFocusLossAt) {
      Queue(GameScript{space, space} + Hold(x_, y_, 60) + Unfocused(90) + Hold(x_, y_, 60) + GameScript{click, At()});
    }
  }
  Track(plan_ == PlayerPlan::FullGame);
  PassInput in = At();
  // A held or caught ball is let go after a little while, once the paddle is where it should be.
  bool holding = std::any_of(std::begin(pools.balls), std::end(pools.balls), [](const Ball& b) {
    return b.active > 0 && (b.kind == BallHeld || b.kind == BallCaught);
  });
  if (holding && passesInState_ % 47 == 46) in.button = true;
  return in;
}

void ScriptedPlayer::Track(bool careful) {
  const Paddle& paddle = pools.paddle;
  const auto& bubbles = play.playLayer == BackLayer ? pools.backBubbles : pools.frontBubbles;
  y_ = 300;
  if (!careful) {
    // Looks away from the ball: the paddle goes somewhere now and then, and sometimes meets it.
    if (playPasses_ % 45 == 0) x_ = static_cast<int>(random_() % 601);
    return;
  }

  int best = -1;
  double bestFrames = 1e9, bestX = 0, contactY = 0;
  for (int i = 0; i < static_cast<int>(std::size(pools.balls)); ++i) {
    const Ball& ball = pools.balls[i];
    if (ball.active <= 0 || ball.kind != BallMoving) continue;
    double y = paddle.y + paddle.halfHeight + ball.halfHeight;
    double frames = 0;
    double x = PredictX(ball, y, frames);
    if (frames >= 0 && frames < bestFrames) best = i, bestFrames = frames, bestX = x, contactY = y;
  }
  if (best < 0) {
    // Nothing coming up: wait under a bubble, so a held ball launched straight down meets it.
    bool holding = false;
    for (const Ball& ball : pools.balls) holding |= ball.active > 0 && ball.kind == BallHeld;
    if (!holding) return;
    if (aimTarget_ < 0 || !Poppable(bubbles[aimTarget_])) {
      std::vector<int> live;
      for (int i = 0; i < static_cast<int>(std::size(bubbles)); ++i)
        if (Poppable(bubbles[i])) live.push_back(i);
      if (live.empty()) return;
      aimTarget_ = live[random_() % live.size()];
    }
    x_ = std::clamp(static_cast<int>(bubbles[aimTarget_].x), 0, 600);
    return;
  }

  // A new approach picks a bubble to aim at: one of the nearest that the paddle can send it to.
  if (best != aimedBall_ || aimTarget_ < 0 || !Poppable(bubbles[aimTarget_])) {
    aimedBall_ = best;
    struct Choice {
      double distance;
      int index;
    };
    std::vector<Choice> reachable, any;
    for (int i = 0; i < static_cast<int>(std::size(bubbles)); ++i) {
      const Bubble& b = bubbles[i];
      if (!Poppable(b)) continue;
      double angle = Degrees(std::atan2(b.y - contactY, b.x - bestX));
      double distance = std::hypot(b.x - bestX, b.y - contactY);
      any.push_back({distance, i});
      if (angle >= 35 && angle <= 145) reachable.push_back({distance, i});
    }
    std::vector<Choice>& from = reachable.empty() ? any : reachable;
    if (from.empty()) {
      aimTarget_ = -1;
    } else {
      std::sort(from.begin(), from.end(), [](const Choice& a, const Choice& b) { return a.distance < b.distance; });
      aimTarget_ = from[random_() % std::min<size_t>(3, from.size())].index;
    }
  }
  double desired = 90;
  if (aimTarget_ >= 0) {
    const Bubble& b = bubbles[aimTarget_];
    desired = std::clamp(Degrees(std::atan2(b.y - contactY, b.x - bestX)), 32.0, 148.0);
  }
  // The paddle sends the ball off at 90 - offset / (halfWidth / 2) x 60 degrees.
  double offset = (90 - desired) * (paddle.halfWidth / 2) / 60.0;
  int want = std::clamp(static_cast<int>(std::lround(bestX - offset)), 0, 600);
  if (std::abs(want - x_) > 4) x_ = want;
}

PassInput ScriptedPlayer::OnEnding() {
  if (passesInState_ == 150) {
    PassInput down = At();
    down.button = true;
    Queue({down, At()});
  }
  return At();
}

void ScriptedPlayer::QueueName(const std::string& name, bool loseFocusMidway) {
  auto letter = [](char c) {
    PassInput held;
    held.keys = {platform::FirstLetterKey + (c - 'a')};
    return held;
  };
  for (size_t i = 0; i < name.size(); ++i) {
    if (loseFocusMidway && i == name.size() / 2) Queue(Unfocused(40));
    Queue(GameScript{letter(name[i]), letter(name[i])} + GameScript{PassInput{}});
  }
  // A slip of the finger, taken back.
  Queue(GameScript{letter('q'), PassInput{}} + PressKey(platform::KeyBackspace, 2));
  Queue(Hold(x_, y_, 20) + PressKey(platform::KeyEnter, 1));
}

PassInput ScriptedPlayer::OnNameEntry() {
  if (passesInState_ == 40) {
    const char* name = plan_ == PlayerPlan::FullGame ? "proof" : plan_ == PlayerPlan::LostGame ? "careless" : "paused";
    QueueName(name, plan_ == PlayerPlan::PausesAndFocus);
  }
  return At();
}
