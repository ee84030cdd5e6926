/*
 * Drives the real start-up and main-loop passes from scripted input, on the headless backend or,
 * through ApplySdlScriptInput, on SDL. StartScriptedGame clears the file-level ended flag and
 * fixes the clock to the seed before StartUpGame. Every runner then goes through RunOnePass, which
 * applies the pass's whole input, tests Escape and only then calls RunPass. The builders only make
 * vectors of PassInput, while RisingBallX and EnterPlay read and set the shared world (pools,
 * shell) directly.
 */
#include "game_script.h"

#include "platform/degree_math.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/lifecycle.h"
#include "platform/sdl_backend.h"
#include "playfield/pools.h"
#include "sdl_script_input.h"
#include "shared_state/shell_values.h"
#include "shell/main_loop.h"

namespace hl = platform::headless;

namespace {

// Set by the pass that saw Escape; while it holds, RunOnePass runs nothing, so no runner can go on
// after ExitGame until StartScriptedGame is called again.
bool ended = false;

void ApplyInput(const PassInput& in) {
  if (platform::CurrentBackend() == platform::Backend::Sdl) {
    ApplySdlScriptInput(in);
    return;
  }
  hl::SetInactive(in.focused ? 0 : 1);
  // A pass that gives one coordinate keeps the other from the current pointer; a pass giving
  // neither leaves the pointer untouched.
  if (in.mouseX || in.mouseY) {
    int x = in.mouseX.value_or(platform::ReadMouseX());
    int y = in.mouseY.value_or(platform::ReadMouseY());
    hl::SetMouse(x, y);
  }
  hl::SetMouseButton(in.button ? 1 : 0);
  // All 256 keys are released first, so a key this pass does not list is up whatever earlier
  // passes held.
  for (int key = 0; key < 256; ++key) hl::SetKey(key, 0);
  for (int key : in.keys) hl::SetKey(key, 1);
}

// One pass of the real loop, Escape test included; false once the loop has ended.
bool RunOnePass(const PassInput& in) {
  if (ended) return false;
  // Input goes in before the Escape test, so an Escape among this pass's keys ends the loop before
  // its pass runs.
  ApplyInput(in);
  if (QuitRequested()) {
    ExitGame();
    ended = true;
    return false;
  }
  RunPass();
  return true;
}

}  // namespace

void StartScriptedGame(int64_t seed) {
  ended = false;
  hl::SetClock(seed);
  if (platform::CurrentBackend() == platform::Backend::Sdl) {
    platform::sdl::HoldClockAt(seed);
    platform::sdl::SetUnpaced(true);
    ResetSdlScriptInput();
  }
  StartUpGame();
}

int RunPasses(const GameScript& script) {
  int passes = 0;
  for (const PassInput& in : script) {
    if (!RunOnePass(in)) break;
    ++passes;
  }
  return passes;
}

int RunPasses(int passes, const std::function<PassInput(int pass)>& inputOf) {
  int run = 0;
  while (run < passes && RunOnePass(inputOf(run))) ++run;
  return run;
}

int RunPassesUntil(const PassInput& input, const std::function<bool()>& done, int limit) {
  return RunPassesUntil([&](int) { return input; }, done, limit);
}

int RunPassesUntil(const std::function<PassInput(int pass)>& inputOf, const std::function<bool()>& done, int limit) {
  // done() is tested only after a pass, so a condition already true still costs one pass; a loop
  // ended by Escape also gives -1.
  for (int run = 0; run < limit;) {
    if (!RunOnePass(inputOf(run))) return -1;
    ++run;
    if (done()) return run;
  }
  return -1;
}

PassInput At(int x, int y) {
  PassInput in;
  in.mouseX = x;
  in.mouseY = y;
  return in;
}

PassInput Hold(int x, int y) { return At(x, y); }

GameScript Hold(int x, int y, int passes) { return GameScript(static_cast<size_t>(passes), At(x, y)); }

GameScript HoldButton(int x, int y, int passes) {
  PassInput down = At(x, y);
  down.button = true;
  return GameScript(static_cast<size_t>(passes), down);
}

GameScript Click(int x, int y) { return HoldButton(x, y, 1) + Hold(x, y, 1); }

GameScript PressKey(int key, int passes) {
  PassInput held;
  held.keys = {key};
  GameScript script(static_cast<size_t>(passes), held);
  script.push_back(PassInput{});
  return script;
}

GameScript Unfocused(int passes) {
  PassInput away;
  away.focused = false;
  return GameScript(static_cast<size_t>(passes), away);
}

GameScript operator+(GameScript first, const GameScript& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

int RisingBallX() {
  int target = static_cast<int>(pools.paddle.x);
  float best = 10000;
  for (const Ball& ball : pools.balls) {
    if (ball.active <= 0 || ball.kind != BallMoving) continue;
    // Adding 720 keeps the remainder positive for angles down to -720, and above 180 counts as
    // rising: -90 gives 270 and rises, 45 stays 45 and does not. The smallest y wins, starting
    // from 10000.
    float a = platform::RealRemainder(ball.angle + 720, 360);
    if (a > 180 && ball.y < best) {
      best = ball.y;
      target = static_cast<int>(ball.x);
    }
  }
  return target;
}

void EnterPlay(int girl, int stage) {
  // The middle of each girl's selector on the title screen.
  const PassInput selector[3] = {At(160, 280), At(60, 420), At(140, 560)};
  PassInput press = selector[girl];
  press.button = true;
  RunOnePass(selector[girl]);  // Startup
  RunOnePass(selector[girl]);  // the title's first frame
  RunOnePass(press);           // the girl is chosen
  RunOnePass(selector[girl]);  // NewGame
  shell.stage = stage;
  RunOnePass(selector[girl]);  // StageSetup
  RunOnePass(selector[girl]);  // Serve
}
