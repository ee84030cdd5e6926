#pragma once
// Recorded games: the seed and every pass's input of a whole game, with the end it must reach, kept as a
// small text file in tests/fixtures/ and replayed over the real main loop as a regression test.
//
//   quobly-recording 1
//   seed 20261216
//   passes 3 300,300 160,300B - 12*-U 2*-K32 ...
//   states 1:10 422:15 423:16 ...
//   end state 60 stage 11 score 123450 lives 2 phase 0 save 1500:9f3a...
//
// A pass is one token: an optional run length "N*", then the pointer "X,Y" or "-" (where the last pass
// left it), then flags: "B" the button held, "U" the window without the focus, "K<code>" a key held
// (one per key, codes of platform/input.h). Tokens may be spread over many "passes" lines. "states"
// lists each change of the game state as pass:state (the pass after which the change was seen), so a
// replay that goes astray says where. "save" is the save file's size and FNV-1a hash.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game_script.h"

// What a recorded game must reach: the play values that show, and the save file on disk.
struct EndState {
  int gameState = 0;
  int stage = 0;
  int score = 0;
  int lives = 0;
  int playPhase = 0;
  int64_t saveSize = -1;  // -1: no save file
  uint64_t saveHash = 0;
  bool operator==(const EndState&) const = default;
};

struct StateChange {
  int pass = 0;  // passes run when the change was seen, counted from 1
  int gameState = 0;
  bool operator==(const StateChange&) const = default;
};

struct Recording {
  int64_t seed = ScriptSeed;
  GameScript passes;
  std::vector<StateChange> states;
  EndState end;
};

std::string FormatRecording(const Recording& recording);
// Empty, with the reason in *error, when the text is not a recording.
std::optional<Recording> ParseRecording(const std::string& text, std::string* error);

std::optional<Recording> ReadRecordingFile(const std::string& path, std::string* error);
bool WriteRecordingFile(const std::string& path, const Recording& recording);

// The end state of the world as it stands, with the save file in the working directory.
EndState CurrentEndState();
std::string Describe(const EndState& end);

uint64_t Fnv1a64(const std::vector<uint8_t>& bytes);

// Plays a recording over the real loop on the current backend, from StartScriptedGame with its seed.
// Gives the state changes it saw; a replay ends early only when Escape ends the loop.
std::vector<StateChange> Replay(const Recording& recording);

// Runs one pass and notes a change of state; the recorder and the replay share it.
class StateWatch {
 public:
  // False once the loop has ended.
  bool Pass(const PassInput& in);
  const std::vector<StateChange>& Changes() const { return changes_; }
  int Passes() const { return passes_; }

 private:
  std::vector<StateChange> changes_;
  int passes_ = 0;
  int lastState_ = -1;
};
