// The text form of recorded games, and scripted input that reaches the game alike on both backends.
#include "recording.h"

#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/lifecycle.h"
#include "shell/input_state.h"
#include "test_support.h"

namespace {

// Only the keys are set; every other field keeps PassInput's defaults, so in text such a pass
// reads "-K65K66": the pointer where the last pass left it, the window focused and the button up.
PassInput Keys(std::vector<int> keys) {
  PassInput in;
  in.keys = std::move(keys);
  return in;
}

}  // namespace

TEST(RecordingFormatTest, RunsOfOnePassShareATokenAndEveryFieldComesBack) {
  Recording recording;
  recording.seed = 77;
  // Index 5 ends up as the click's pressed pass, 7 as the first Space pass and 10 as the first
  // unfocused pass, which the checks at the end rely on.
  recording.passes =
      Hold(300, 200, 5) + Click(160, 300) + PressKey(platform::KeySpace, 2) + Unfocused(3) + GameScript{Keys({65, 66})};
  // Each of these passes has its own pointer, so none merges into a run, and the passes text grows
  // past one line's limit and must wrap.
  for (int i = 0; i < 300; ++i) recording.passes.push_back(At(i, 767 - i));  // wraps onto more lines
  recording.states = {{1, 10}, {250, 15}, {251, 16}};
  // In field order: game state 60, stage 11, score 1234560, lives 3, phase 0, a save of 1500 bytes
  // and its hash.
  recording.end = {60, 11, 1234560, 3, 0, 1500, 0x0123456789abcdefULL};

  std::string text = FormatRecording(recording);
  // Five equal passes share one token as "5*300,200", and the click's release is the same point
  // written without "B".
  EXPECT_NE(text.find("\npasses 5*300,200 160,300B 160,300 2*-K32 - 3*-U -K65K66 0,767 1,766"), std::string::npos)
      << text;
  EXPECT_NE(text.find("\nstates 1:10 250:15 251:16\n"), std::string::npos);
  EXPECT_NE(text.find("\nend state 60 stage 11 score 1234560 lives 3 phase 0 save 1500:0123456789abcdef\n"),
            std::string::npos);
  // Walks each newline-ended line and requires at most 100 characters before the newline, the wrap
  // width.
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 100u) << text.substr(start, end - start);

  std::string error;
  auto back = ParseRecording(text, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->seed, 77);
  EXPECT_EQ(back->passes.size(), recording.passes.size());
  EXPECT_EQ(back->states, recording.states);
  EXPECT_EQ(back->end, recording.end);
  // Formatting the parsed recording must give the same text byte for byte, so no field is lost or
  // reordered on the way through.
  EXPECT_EQ(FormatRecording(*back), text);
  const PassInput& click = back->passes[5];
  EXPECT_EQ(click.mouseX, 160);
  EXPECT_EQ(click.mouseY, 300);
  EXPECT_TRUE(click.button);
  EXPECT_TRUE(click.focused);
  // A "-" pass carries no pointer of its own, and that tests false here.
  EXPECT_FALSE(back->passes[7].mouseX);
  EXPECT_EQ(back->passes[7].keys, std::vector<int>{platform::KeySpace});
  EXPECT_FALSE(back->passes[10].focused);
}

// Each bad text is paired with the part of the error that must name its line or what is missing: a
// run length with no pass, a zero run, x 1024 or y 768 off the screen, an unknown flag, key code
// 256, a bare "-,", a wrong version, and any line after the end state.
TEST(RecordingFormatTest, TextThatIsNotARecordingSaysWhereItGoesWrong) {
  const std::string head = "quobly-recording 1\nseed 5\n";
  const std::string tail = "end state 10 stage 1 score 0 lives 0 phase 0 save none\n";
  struct Case {
    std::string text;
    const char* where;
  } cases[] = {
      {"", "line 1:"},
      {"quobly-recording 2\n" + tail, "line 1:"},
      {"quobly-recording 1\n" + tail, "no seed"},
      {head, "no end state"},
      {head + "passes 3*\n" + tail, "line 3: bad pass \"3*\""},
      {head + "passes 0*1,1\n" + tail, "line 3: bad pass"},
      {head + "passes 1024,5\n" + tail, "line 3: bad pass"},
      {head + "passes 5,768\n" + tail, "line 3: bad pass"},
      {head + "passes 5,5X\n" + tail, "line 3: bad pass"},
      {head + "passes 5,5K256\n" + tail, "line 3: bad pass"},
      {head + "passes -,\n" + tail, "line 3: bad pass"},
      {head + "states 4-10\n" + tail, "line 3: bad state change"},
      {head + "moves 1,1\n" + tail, "line 3: unknown line"},
      {head + "end stage\n", "line 3: bad end state"},
      {head + "end save 12\n", "line 3: bad end state"},
      {head + tail + "passes 1,1\n", "line 4: text after the end"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseRecording(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.where), std::string::npos) << c.text << "\n gave: " << error;
  }
}

// The same script on both backends: every pass must see the same pointer, button, keys and focus.
class ScriptedInputOnBothBackendsTest : public ::testing::Test {
 protected:
  // What the shell and platform report after one pass; all fields are plain values, so == compares
  // every one.
  struct Seen {
    int x, y, clicked, held, space, a, z, inactive;
    bool operator==(const Seen&) const = default;
  };

  // The inner block ends the work directory before StopPlatform runs, and each pass is run alone
  // so that the sample is taken after that pass and no other.
  static std::vector<Seen> Run(platform::Backend backend, const GameScript& script) {
    platform::StartPlatform(backend);
    std::vector<Seen> seen;
    {
      ScopedWorkDir dir;
      ResetWorld();
      StartScriptedGame();
      for (const PassInput& in : script) {
        RunPasses({in});
        seen.push_back({input.mouseX, input.mouseY, input.clicked, input.buttonHeld,
                        platform::IsKeyHeld(platform::KeySpace), platform::IsKeyHeld(65), platform::IsKeyHeld(90),
                        platform::IsApplicationInactive()});
      }
    }
    platform::StopPlatform();
    return seen;
  }
};

TEST_F(ScriptedInputOnBothBackendsTest, EveryPassSeesTheSameInput) {
  PassInput held = At(40, 50);
  held.button = true;
  held.keys = {platform::KeySpace, 65};
  PassInput awayHolding = held;
  awayHolding.focused = false;
  // Pointer at both screen corners, focus lost while the button and two keys are held and then
  // regained, and a last pass with every field at its default.
  GameScript script = Hold(10, 20, 2) + Click(1023, 767) + GameScript{held, held, Keys({90})} +
                      GameScript{held, awayHolding, awayHolding, held} + Unfocused(2) + PressKey(65, 2) + Click(0, 0) +
                      GameScript{PassInput{}};
  std::vector<Seen> headless = Run(platform::Backend::Headless, script);
  std::vector<Seen> sdl = Run(platform::Backend::Sdl, script);
  // One sample per pass on each backend, so index i is pass i on both.
  ASSERT_EQ(headless.size(), script.size());
  ASSERT_EQ(sdl.size(), script.size());
  for (size_t i = 0; i < script.size(); ++i) {
    const Seen &h = headless[i], &s = sdl[i];
    EXPECT_TRUE(h == s) << "pass " << i << ": headless (" << h.x << "," << h.y << ") clicked " << h.clicked << " held "
                        << h.held << " space " << h.space << " a " << h.a << " z " << h.z << " inactive " << h.inactive
                        << "; sdl (" << s.x << "," << s.y << ") clicked " << s.clicked << " held " << s.held
                        << " space " << s.space << " a " << s.a << " z " << s.z << " inactive " << s.inactive;
  }
  // Pass 4 is the first "held" pass (Hold gives 0 and 1, Click 2 and 3), and pass 8 is the first
  // "awayHolding" after held, held, Z, held.
  EXPECT_EQ(headless[4].space, 1);  // the script really holds what it says
  EXPECT_EQ(headless[8].inactive, 1);
}
