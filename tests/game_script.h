#pragma once
// Whole games as tests: the real main loop (StartUpGame, then one RunPass at a time) on the headless
// backend, with the player's input scripted pass by pass and a fixed random seed.
//
//   class MyGameTest : public HeadlessTest {};   // fresh world and working directory
//   TEST_F(MyGameTest, ...) {
//     StartScriptedGame();                        // start-up with ScriptSeed; gameState is Startup
//     RunPasses(Hold(300, 200, 2));               // Startup, then one title frame
//     RunPasses(Click(300, 400) + Hold(300, 400, 10));
//     RunPassesUntil(Hold(300, 400), [] { return shell.gameState == Play; }, 600);
//   }
//
// Each pass first sets the whole input of that pass (what a script does not hold is released), then,
// as the real loop does, tests Escape: when it is held the loop ends (ExitGame) and no pass runs.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The input of one main-loop pass.
struct PassInput {
  std::optional<int> mouseX;  // pointer in logical pixels; empty leaves it where the last pass put it
  std::optional<int> mouseY;
  bool button = false;    // left mouse button down during the pass
  std::vector<int> keys;  // virtual keys held during the pass (platform/input.h)
  bool focused = true;    // false: the window has lost the focus, so the pass only polls
};

using GameScript = std::vector<PassInput>;

// The seed every scripted game starts from unless a test asks for another.
constexpr int64_t ScriptSeed = 20261216;

// StartUpGame with the clock at seed, which is what the Startup pass seeds the random numbers from.
// Call in a HeadlessTest (or after StartPlatform(Headless) and ResetWorld). On the SDL backend the
// passes deliver their input as window events and run unpaced.
void StartScriptedGame(int64_t seed = ScriptSeed);

// Runs one pass per entry; gives the number of passes run (fewer when Escape ended the loop).
int RunPasses(const GameScript& script);
// Runs passes whose input the test computes from the pass number (0 up) and the world it sees.
int RunPasses(int passes, const std::function<PassInput(int pass)>& inputOf);
// Repeats input until done() holds after a pass, at most limit passes; gives the passes run, or -1
// when done() never held.
int RunPassesUntil(const PassInput& input, const std::function<bool()>& done, int limit);
// The same with input computed for each pass, as in RunPasses.
int RunPassesUntil(const std::function<PassInput(int pass)>& inputOf, const std::function<bool()>& done, int limit);

// Builders; join them with +.
PassInput At(int x, int y);                       // pointer at (x, y), nothing pressed
GameScript Hold(int x, int y, int passes);        // pointer held still at (x, y), nothing pressed
PassInput Hold(int x, int y);                     // the same for one pass
GameScript Click(int x, int y);                   // button down for one pass, then up for one
GameScript HoldButton(int x, int y, int passes);  // button held down at (x, y)
GameScript PressKey(int key, int passes = 1);     // key held for passes, then released for one
GameScript Unfocused(int passes);                 // passes without the focus
GameScript operator+(GameScript first, const GameScript& then);

// Where a steady player keeps the pointer: under the highest ball on its way up, or where the
// paddle is when no ball rises.
int RisingBallX();

// Enters play as a player does: the Startup pass, a title frame, a click on girl's selector, then
// the passes of NewGame, StageSetup and Serve, so that the next pass is the first Play frame. A
// stage other than 1 is set between NewGame and StageSetup, so a test can start on any stage.
void EnterPlay(int girl, int stage = 1);
