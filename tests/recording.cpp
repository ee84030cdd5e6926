/*
 * Reads and writes the text form of a recorded game and replays it over the main loop.
 * FormatRecording writes a magic line, the seed, the pass inputs as run-length tokens, the state
 * changes as pass:state tokens and an end line built by Describe; ParseRecording reads that same
 * form back and names the line of the first bad token. Replay starts a scripted game from the seed
 * and feeds each pass through a StateWatch, which notes every change of shell.gameState with its
 * pass count. CurrentEndState takes the final values, plus the size and FNV-1a hash of the save
 * file, for comparison with the recorded end.
 */
#include "recording.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "playfield/play_values.h"
#include "shared_state/shell_values.h"

namespace {

// The first line must equal this exactly, or ParseRecording refuses the text.
constexpr const char* Magic = "quobly-recording 1";
// Lines are wrapped once adding the next token would pass this width; a single longer token still
// gets a line of its own.
constexpr size_t LineWidth = 100;

// Every field is compared, so only passes that are identical in every field are merged into one
// run.
bool SamePass(const PassInput& a, const PassInput& b) {
  return a.mouseX == b.mouseX && a.mouseY == b.mouseY && a.button == b.button && a.keys == b.keys &&
         a.focused == b.focused;
}

// For example, three passes at (300, 300) with the button down give "3*300,300B"; a pass with no
// mouse position gives "-", an unfocused pass adds "U", and each key adds "K" and its number.
std::string PassToken(const PassInput& in, size_t count) {
  std::string token;
  if (count > 1) token += std::to_string(count) + "*";
  if (in.mouseX && in.mouseY)
    token += std::to_string(*in.mouseX) + "," + std::to_string(*in.mouseY);
  else
    token += "-";
  if (in.button) token += "B";
  if (!in.focused) token += "U";
  for (int key : in.keys) {
    token += 'K';
    token += std::to_string(key);
  }
  return token;
}

// Appends tokens after a keyword, wrapping long lists onto more lines under the same keyword.
void WriteWrapped(std::string& out, const char* keyword, const std::vector<std::string>& tokens) {
  std::string line = keyword;
  for (const std::string& token : tokens) {
    // The second test stops a break before the line's first token, so an overlong token stays
    // beside its keyword and no line is left with the keyword alone.
    if (line.size() + 1 + token.size() > LineWidth && line.size() > std::string(keyword).size()) {
      out += line + "\n";
      line = keyword;
    }
    line += " " + token;
  }
  out += line + "\n";
}

// Reads a whole non-negative decimal number from text[at...]; false without digits or on overflow.
bool ReadNumber(const std::string& text, size_t& at, int64_t& value) {
  size_t start = at;
  value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    // The check comes before the next digit is added, so the value stays below about 1.1e13, far
    // inside int64_t.
    if (value > (INT64_C(1) << 40)) return false;
    value = value * 10 + (text[at] - '0');
    ++at;
  }
  return at > start;
}

// Reverses PassToken: an optional count and "*", then "-" or "x,y", then any mix of B, U and
// K<number> flags, which may repeat.
bool ParsePassToken(const std::string& token, size_t& count, PassInput& in) {
  size_t at = 0;
  int64_t number = 0;
  count = 1;
  size_t star = token.find('*');
  if (star != std::string::npos) {
    // The count must run right up to the star and be at least 1, so "0*-" and "*-" are refused.
    if (!ReadNumber(token, at, number) || at != star || number < 1) return false;
    count = static_cast<size_t>(number);
    at = star + 1;
  }
  in = PassInput{};
  if (at < token.size() && token[at] == '-') {
    ++at;
  } else {
    int64_t x = 0, y = 0;
    if (!ReadNumber(token, at, x) || at >= token.size() || token[at] != ',') return false;
    ++at;
    // Coordinates above 1023 or 767 are refused.
    if (!ReadNumber(token, at, y) || x > 1023 || y > 767) return false;
    in.mouseX = static_cast<int>(x);
    in.mouseY = static_cast<int>(y);
  }
  while (at < token.size()) {
    char flag = token[at++];
    if (flag == 'B') {
      in.button = true;
    } else if (flag == 'U') {
      in.focused = false;
    } else if (flag == 'K') {
      if (!ReadNumber(token, at, number) || number > 255) return false;
      in.keys.push_back(static_cast<int>(number));
    } else {
      return false;
    }
  }
  return true;
}

// Reads "pass:state", for example "1200:3"; nothing may follow the state number.
bool ParseStateToken(const std::string& token, StateChange& change) {
  size_t at = 0;
  int64_t pass = 0, state = 0;
  if (!ReadNumber(token, at, pass) || at >= token.size() || token[at] != ':') return false;
  ++at;
  if (!ReadNumber(token, at, state) || at != token.size() || state > 255) return false;
  change = {static_cast<int>(pass), static_cast<int>(state)};
  return true;
}

// Reads key and value pairs in any order; keys that are absent keep their earlier values, an
// unknown key fails, and an end line with no pairs fails.
bool ParseEnd(std::istringstream& words, EndState& end) {
  std::string key;
  bool any = false;
  while (words >> key) {
    if (key == "save") {
      std::string value;
      if (!(words >> value)) return false;
      if (value == "none") {
        end.saveSize = -1;
        end.saveHash = 0;
      } else if (std::sscanf(value.c_str(), "%" SCNd64 ":%" SCNx64, &end.saveSize, &end.saveHash) != 2) {
        return false;
      }
      any = true;
      continue;
    }
    long long value = 0;
    if (!(words >> value)) return false;
    int v = static_cast<int>(value);
    if (key == "state")
      end.gameState = v;
    else if (key == "stage")
      end.stage = v;
    else if (key == "score")
      end.score = v;
    else if (key == "lives")
      end.lives = v;
    else if (key == "phase")
      end.playPhase = v;
    else
      return false;
    any = true;
  }
  return any;
}

}  // namespace

std::string FormatRecording(const Recording& recording) {
  std::string out = std::string(Magic) + "\n";
  out += "seed " + std::to_string(recording.seed) + "\n";
  std::vector<std::string> tokens;
  const GameScript& passes = recording.passes;
  // i advances by a whole run, so each run of identical passes becomes one token.
  for (size_t i = 0; i < passes.size();) {
    size_t run = 1;
    while (i + run < passes.size() && SamePass(passes[i + run], passes[i])) ++run;
    tokens.push_back(PassToken(passes[i], run));
    i += run;
  }
  WriteWrapped(out, "passes", tokens);
  tokens.clear();
  for (const StateChange& change : recording.states)
    tokens.push_back(std::to_string(change.pass) + ":" + std::to_string(change.gameState));
  WriteWrapped(out, "states", tokens);
  out += "end " + Describe(recording.end) + "\n";
  return out;
}

std::optional<Recording> ParseRecording(const std::string& text, std::string* error) {
  auto fail = [&](int line, const std::string& why) -> std::optional<Recording> {
    if (error) *error = "line " + std::to_string(line) + ": " + why;
    return std::nullopt;
  };
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  if (!std::getline(lines, line) || line != Magic) return fail(1, "not a recording");
  ++number;
  Recording recording;
  bool seen_seed = false, seen_end = false;
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream words(line);
    std::string keyword;
    // Blank lines and lines starting with '#' are skipped anywhere, even after the end line.
    if (!(words >> keyword) || keyword[0] == '#') continue;
    if (seen_end) return fail(number, "text after the end");
    std::string token;
    if (keyword == "seed") {
      long long seed = 0;
      if (!(words >> seed)) return fail(number, "seed without a number");
      recording.seed = seed;
      seen_seed = true;
    } else if (keyword == "passes") {
      while (words >> token) {
        size_t count = 0;
        PassInput in;
        if (!ParsePassToken(token, count, in)) return fail(number, "bad pass \"" + token + "\"");
        // Repeated passes lines append in order, and each token adds count copies of its input.
        recording.passes.insert(recording.passes.end(), count, in);
      }
    } else if (keyword == "states") {
      while (words >> token) {
        StateChange change;
        if (!ParseStateToken(token, change)) return fail(number, "bad state change \"" + token + "\"");
        recording.states.push_back(change);
      }
    } else if (keyword == "end") {
      if (!ParseEnd(words, recording.end)) return fail(number, "bad end state");
      seen_end = true;
    } else {
      return fail(number, "unknown line \"" + keyword + "\"");
    }
  }
  // Seed and end are required; passes and states may be empty.
  if (!seen_seed) return fail(number, "no seed");
  if (!seen_end) return fail(number, "no end state");
  return recording;
}

std::optional<Recording> ReadRecordingFile(const std::string& path, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    if (error) *error = "cannot open " + path;
    return std::nullopt;
  }
  // The whole file is read as bytes and parsed as one text.
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return ParseRecording(text, error);
}

bool WriteRecordingFile(const std::string& path, const Recording& recording) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << FormatRecording(recording);
  // Success is the state of the stream after the flush, so a failed open or write returns false.
  return static_cast<bool>(file.flush());
}

// Uses the standard 64-bit FNV-1a offset basis and prime; empty input returns the basis unchanged.
uint64_t Fnv1a64(const std::vector<uint8_t>& bytes) {
  uint64_t hash = UINT64_C(14695981039346656037);
  for (uint8_t byte : bytes) {
    hash ^= byte;
    hash *= UINT64_C(1099511628211);
  }
  return hash;
}

EndState CurrentEndState() {
  EndState end;
  end.gameState = shell.gameState;
  end.stage = shell.stage;
  end.score = play.score;
  end.lives = play.lives;
  end.playPhase = play.playPhase;
  // Read from the current directory; when the file cannot be opened, saveSize and saveHash keep
  // the values EndState starts with.
  std::ifstream file(".000bin", std::ios::binary);
  if (file) {
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    end.saveSize = static_cast<int64_t>(bytes.size());
    end.saveHash = Fnv1a64(bytes);
  }
  return end;
}

// Writes the form ParseEnd reads, with the hash as 16 zero-padded hex digits.
std::string Describe(const EndState& end) {
  char save[64];
  if (end.saveSize < 0)
    std::snprintf(save, sizeof save, "none");
  else
    std::snprintf(save, sizeof save, "%" PRId64 ":%016" PRIx64, end.saveSize, end.saveHash);
  return "state " + std::to_string(end.gameState) + " stage " + std::to_string(end.stage) + " score " +
         std::to_string(end.score) + " lives " + std::to_string(end.lives) + " phase " + std::to_string(end.playPhase) +
         " save " + save;
}

bool StateWatch::Pass(const PassInput& in) {
  // The state before the first pass is only remembered, so it never counts as a change.
  if (lastState_ < 0) lastState_ = shell.gameState;
  // A pass that does not run ends the watch without being counted.
  if (RunPasses(GameScript{in}) != 1) return false;
  ++passes_;
  if (shell.gameState != lastState_) {
    lastState_ = shell.gameState;
    // The change is stamped with the count of passes run so far, the pass in which it happened
    // counted too.
    changes_.push_back({passes_, lastState_});
  }
  return true;
}

std::vector<StateChange> Replay(const Recording& recording) {
  StartScriptedGame(recording.seed);
  StateWatch watch;
  for (const PassInput& in : recording.passes)
    if (!watch.Pass(in)) break;
  return watch.Changes();
}
