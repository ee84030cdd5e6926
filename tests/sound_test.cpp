// The sound output's mixer and the game's effects and music slots.
#include "platform/sound.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "platform/embedded_files.h"
#include "shared_state/effects_and_music.h"
#include "shared_state/shell_values.h"
#include "shell/embedded_assets.h"
#include "shell/main_loop.h"
#include "test_support.h"

namespace hl = platform::headless;
using hl::SoundCallKind;

namespace {

// Writes the low byte first, as the RIFF format requires, and keeps only 16 bits, so a negative
// sample such as -7000 goes out as its two's-complement bytes.
void Put16(std::vector<uint8_t>& out, int value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
// Four bytes, least significant first.
void Put32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The sample bytes are always written as 16-bit values; `format` and `bits` change only the header
// fields, which is how the tests build 8-bit and float headers that the loader must refuse. For
// example, 2 channels at 22050 Hz with 6 samples gives a RIFF size of 48, a byte rate of 88200, a
// block size of 4 and a data size of 12, and the samples start right after the 44-byte header.
std::vector<uint8_t> Wav(int channels, int rate, const std::vector<int16_t>& samples, int format = 1, int bits = 16) {
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
  // The RIFF size counts everything after its own 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8
  // for the data chunk's header make 36, plus the sample bytes.
  Put32(out, static_cast<uint32_t>(36 + 2 * samples.size()));
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  Put16(out, format);
  Put16(out, channels);
  Put32(out, static_cast<uint32_t>(rate));
  // Byte rate is rate times channels times bytes per sample; mono 16-bit at 44100 Hz gives 88200.
  Put32(out, static_cast<uint32_t>(rate * channels * bits / 8));
  Put16(out, channels * bits / 8);
  Put16(out, bits);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, static_cast<uint32_t>(2 * samples.size()));
  for (int16_t s : samples) Put16(out, s);
  return out;
}

// Registers the bytes under `path` (kept for the whole run) and gives their address.
const uint8_t* RegisterBytes(const std::string& path, std::vector<uint8_t> bytes) {
  // push_back on a deque leaves earlier elements where they are, and the static deque lives until
  // the process ends. This keeps every address handed to RegisterEmbeddedFile valid for later
  // tests.
  static std::deque<std::vector<uint8_t>> kept;
  kept.push_back(std::move(bytes));
  platform::RegisterEmbeddedFile(path, kept.back().data(), kept.back().size());
  // The address is taken from the lookup, so tests compare it with exactly what the loader reads
  // from.
  return platform::FindEmbeddedFile(path)->bytes;
}

// Mono samples 0, step, 2 step, ...: a mixed value tells how far the clip has played.
std::vector<int16_t> Ramp(int count, int step) {
  std::vector<int16_t> samples;
  // The cast keeps values in range for the uses here: 4000 samples with step 8 reach at most
  // 31992.
  for (int i = 0; i < count; ++i) samples.push_back(static_cast<int16_t>(i * step));
  return samples;
}

// The bytes are registered once per process, and later tests load "test/ramp.wav" by path
// directly. Sample i holds 8 i, and at 44100 Hz it needs no resampling.
platform::SoundClip RampClip(int flags = 0) {
  static bool registered = false;
  if (!registered) RegisterBytes("test/ramp.wav", Wav(1, 44100, Ramp(4000, 8)));
  registered = true;
  return platform::LoadSoundClip("incbin::test/ramp.wav", flags);
}

// The path encodes the value and the frame count, so each distinct pair is registered only once.
// LevelClip(10000, 100) uses "test/level10000x100.wav", which holds 100 samples of 10000.
platform::SoundClip LevelClip(int value, int frames, int flags = 0) {
  std::string path = "test/level" + std::to_string(value) + "x" + std::to_string(frames) + ".wav";
  if (!platform::FindEmbeddedFile(path)) RegisterBytes(path, Wav(1, 44100, std::vector<int16_t>(frames, value)));
  return platform::LoadSoundClip("incbin::" + path, flags);
}

// Left channel of the next frames mixed.
std::vector<int> MixLeft(int frames) {
  // The mix is interleaved stereo, so the even indices are the left channel.
  std::vector<int16_t> mixed = hl::MixSound(frames);
  std::vector<int> left;
  for (int i = 0; i < frames; ++i) left.push_back(mixed[2 * i]);
  return left;
}

int NextLeft() { return MixLeft(1)[0]; }

// Call kinds in the order the headless backend recorded them since the last ClearSoundCalls.
std::vector<SoundCallKind> Kinds() {
  std::vector<SoundCallKind> kinds;
  for (const auto& call : hl::SoundCalls()) kinds.push_back(call.kind);
  return kinds;
}

// Only Gain calls carry a gain worth checking; the other kinds are skipped.
std::vector<float> Gains() {
  std::vector<float> gains;
  for (const auto& call : hl::SoundCalls())
    if (call.kind == SoundCallKind::Gain) gains.push_back(call.gain);
  return gains;
}

}  // namespace

class SoundOutputTest : public HeadlessTest {};

TEST_F(SoundOutputTest, ClipsPlayStraightFromTheEmbeddedBytes) {
  const uint8_t* stereo = RegisterBytes("test/stereo22.wav", Wav(2, 22050, {1, 2, 3, 4, 5, 6}));
  platform::SoundClip clip = platform::LoadSoundClip("incbin::test/stereo22.wav", platform::RepeatPlayback);
  ASSERT_TRUE(clip);
  // The 44-byte header is followed directly by the samples, so equal addresses show the clip reads
  // the registered bytes in place.
  EXPECT_EQ(clip->samples, stereo + 44);
  // Six samples over two channels make three frames.
  EXPECT_EQ(clip->frameCount, 3);
  EXPECT_EQ(clip->channels, 2);
  EXPECT_EQ(clip->rate, 22050);
  EXPECT_TRUE(clip->repeat);
  // The same bytes loaded without RepeatPlayback give a clip that does not repeat; the flag
  // belongs to each load, not to the file.
  EXPECT_FALSE(platform::LoadSoundClip("incbin::test/stereo22.wav", 0)->repeat);

  std::vector<uint8_t> cut = Wav(1, 22050, {1, 2, 3, 4});
  cut.resize(cut.size() - 3);  // the data chunk claims more than there is
  RegisterBytes("test/cut.wav", cut);
  // Eight claimed data bytes minus the three cut leave five, which hold two whole 16-bit frames;
  // the odd byte is not counted.
  EXPECT_EQ(platform::LoadSoundClip("incbin::test/cut.wav", 0)->frameCount, 2);

  struct Bad {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // A valid header whose data chunk is empty.
  std::vector<uint8_t> noData = Wav(1, 22050, {});
  std::vector<uint8_t> notRiff = Wav(1, 22050, {1});
  notRiff[0] = 'X';
  // The cases are an 8-bit header, format tag 3 (float), three channels, empty data, a wrong
  // magic, and bytes too short to hold a header. Each must load as no clip.
  for (const Bad& bad :
       {Bad{"test/8bit.wav", Wav(1, 22050, {1, 2}, 1, 8)}, Bad{"test/float.wav", Wav(1, 22050, {1, 2}, 3)},
        Bad{"test/three.wav", Wav(3, 22050, {1, 2, 3})}, Bad{"test/empty.wav", noData},
        Bad{"test/notriff.wav", notRiff}, Bad{"test/short.wav", {'R', 'I', 'F', 'F'}}}) {
    RegisterBytes(bad.name, bad.bytes);
    EXPECT_FALSE(platform::LoadSoundClip(std::string("incbin::") + bad.name, 0)) << bad.name;
  }
  EXPECT_FALSE(platform::LoadSoundClip("incbin::test/unknown.wav", 0));
  // A null clip gives a null channel rather than a voice.
  EXPECT_FALSE(platform::StartClipPaused(nullptr));
}

TEST_F(SoundOutputTest, AChannelStartsPausedAndTakesItsGainBeforeTheFirstSample) {
  platform::SoundChannel channel = platform::StartClipPaused(LevelClip(10000, 100));
  ASSERT_TRUE(channel);
  // Paused voices add nothing to the mix.
  EXPECT_EQ(MixLeft(3), std::vector<int>({0, 0, 0}));
  platform::SetChannelGain(channel, 0.6f);
  platform::UnpauseChannel(channel);
  std::vector<int16_t> mixed = hl::MixSound(2);
  // Gain 0.6 on a 10000 level gives 6000, and a mono clip fills both the left and right slots of
  // each frame.
  EXPECT_EQ(mixed, std::vector<int16_t>({6000, 6000, 6000, 6000}));  // mono reaches both sides
  platform::SetChannelGain(channel, 2.0f);
  // Gain 2 is heard as 1 and gain -1 as 0, so the gain acts as if held between 0 and 1.
  EXPECT_EQ(NextLeft(), 10000);
  platform::SetChannelGain(channel, -1.0f);
  EXPECT_EQ(NextLeft(), 0);
}

TEST_F(SoundOutputTest, ClipsAreResampledToTheDeviceRate) {
  RegisterBytes("test/ramp22.wav", Wav(2, 22050, {0, 1000, 100, 900, 200, 800, 300, 700}));
  platform::SoundChannel channel = platform::StartClipPaused(platform::LoadSoundClip("incbin::test/ramp22.wav", 0));
  platform::UnpauseChannel(channel);
  std::vector<int16_t> mixed = hl::MixSound(8);
  // Each 22050 Hz frame is followed by a halfway frame, so the headless device runs at twice that
  // rate. The last frame, (300, 700), repeats because there is nothing after it to interpolate
  // toward.
  EXPECT_EQ(mixed,
            std::vector<int16_t>({0, 1000, 50, 950, 100, 900, 150, 850, 200, 800, 250, 750, 300, 700, 300, 700}));
  EXPECT_EQ(hl::VoicesInUse(), 0);  // a clip played once frees its voice at its end
}

TEST_F(SoundOutputTest, ARepeatingClipLoopsAndAOnceClipEnds) {
  RegisterBytes("test/four.wav", Wav(1, 44100, {100, 200, 300, 400}));
  platform::SoundChannel looped =
      platform::StartClipPaused(platform::LoadSoundClip("incbin::test/four.wav", platform::RepeatPlayback));
  platform::UnpauseChannel(looped);
  // After four frames, playback wraps back to the first sample.
  EXPECT_EQ(MixLeft(10), std::vector<int>({100, 200, 300, 400, 100, 200, 300, 400, 100, 200}));
  platform::HaltChannel(looped);
  // A halted channel falls silent at once.
  EXPECT_EQ(MixLeft(2), std::vector<int>({0, 0}));

  platform::SoundChannel once = platform::StartClipPaused(platform::LoadSoundClip("incbin::test/four.wav", 0));
  platform::UnpauseChannel(once);
  // After its four frames, a once clip gives only silence.
  EXPECT_EQ(MixLeft(6), std::vector<int>({100, 200, 300, 400, 0, 0}));
  platform::UnpauseChannel(once);  // its play is over: nothing restarts
  EXPECT_EQ(MixLeft(2), std::vector<int>({0, 0}));
}

TEST_F(SoundOutputTest, VoicesAddUpAndSaturate) {
  platform::SoundChannel a = platform::StartClipPaused(LevelClip(20000, 50));
  platform::SoundChannel b = platform::StartClipPaused(LevelClip(-7000, 50));
  platform::UnpauseChannel(a);
  platform::UnpauseChannel(b);
  // 20000 plus -7000 adds up to 13000.
  EXPECT_EQ(NextLeft(), 13000);
  platform::SoundChannel c = platform::StartClipPaused(LevelClip(30000, 50));
  platform::UnpauseChannel(c);
  // 20000 - 7000 + 30000 = 43000, which is held at 32767; all three voices keep playing.
  EXPECT_EQ(NextLeft(), 32767);
  EXPECT_EQ(hl::VoicesInUse(), 3);
}

TEST_F(SoundOutputTest, AnOldHandleNeverActsOnAReusedVoice) {
  platform::SoundChannel first = platform::StartClipPaused(LevelClip(1000, 100));
  platform::HaltChannel(first);
  platform::SoundChannel second = platform::StartClipPaused(LevelClip(2000, 100));
  // The halted voice slot is taken again, but with a new play number, which is what tells the two
  // handles apart.
  ASSERT_EQ(second.voice, first.voice);
  EXPECT_NE(second.play, first.play);
  platform::UnpauseChannel(first);
  // The old handle's unpause does nothing, and the second channel is still paused.
  EXPECT_EQ(NextLeft(), 0);
  platform::UnpauseChannel(second);
  platform::SetChannelGain(first, 0);
  platform::HaltChannel(first);
  // Gain 0 and halt through the old handle leave the new play untouched at 2000.
  EXPECT_EQ(NextLeft(), 2000);
  EXPECT_EQ(hl::VoicesInUse(), 1);
}

TEST_F(SoundOutputTest, APlayingChannelKeepsItsClipAlive) {
  platform::SoundClip clip = RampClip(platform::RepeatPlayback);
  // The weak pointer tracks the clip without owning it, so it shows when the last owner lets go.
  std::weak_ptr<const platform::SoundClipData> watch = clip;
  platform::SoundChannel channel = platform::StartClipPaused(clip);
  platform::UnpauseChannel(channel);
  clip = nullptr;
  EXPECT_FALSE(watch.expired());
  // No SetChannelGain call was made, yet the ramp comes out unchanged, so a channel's starting
  // gain here is 1.
  EXPECT_EQ(MixLeft(3), std::vector<int>({0, 8, 16}));
  platform::HaltChannel(channel);
  // Halting releases the channel's hold, and with no other owner left, the clip is freed.
  EXPECT_TRUE(watch.expired());
}

TEST_F(SoundOutputTest, WithoutAnAudioDeviceEveryCallIsSilent) {
  const char* previous = getenv("SDL_AUDIODRIVER");
  // The value is copied because setenv may change the string getenv pointed to.
  std::string saved = previous ? previous : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  platform::StartPlatform(platform::Backend::Sdl);
  EXPECT_EQ(platform::sdl::AudioDeviceRate(), 0);
  // Called only so the ramp bytes are registered before the load below.
  RampClip();
  platform::SoundClip clip = platform::LoadSoundClip("incbin::test/ramp.wav", 0);
  EXPECT_FALSE(clip);
  platform::SoundChannel channel = platform::StartClipPaused(clip);
  EXPECT_FALSE(channel);
  platform::SetChannelGain(channel, 1);
  platform::UnpauseChannel(channel);
  platform::HaltChannel(channel);
  // Volume 10 means any sound that did start would be heard.
  shell.volume = 10;
  LoadEffectSounds();
  LoadMusicSet(1);
  PlaySoundEffect(SeBubbleHit);
  StartMusic(1);
  MuteMusic();
  StopMusic();
  EXPECT_EQ(hl::VoicesInUse(), 0);
  platform::StopPlatform();
  // The driver setting is put back as it was, so later tests see the same environment.
  if (previous) {
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  } else {
    unsetenv("SDL_AUDIODRIVER");
  }
  // The fixture's other tests run on the headless backend.
  platform::StartPlatform(platform::Backend::Headless);
}

TEST_F(SoundOutputTest, TheDummyDeviceOpensAndPlaysChannels) {
  platform::StartPlatform(platform::Backend::Sdl);
  if (platform::sdl::AudioDeviceRate() == 0) GTEST_SKIP() << "no audio driver here";
  // A repeating clip keeps its voice in use until it is halted.
  platform::SoundChannel channel = platform::StartClipPaused(RampClip(platform::RepeatPlayback));
  ASSERT_TRUE(channel);
  platform::SetChannelGain(channel, 0.5f);
  platform::UnpauseChannel(channel);
  EXPECT_EQ(hl::VoicesInUse(), 1);
  platform::HaltChannel(channel);
  EXPECT_EQ(hl::VoicesInUse(), 0);
  EXPECT_TRUE(hl::SoundCalls().empty());  // only the headless backend records

  // Only the device's own thread can play a clip to its end: waits for that, not for a time.
  platform::SoundChannel once = platform::StartClipPaused(LevelClip(1000, 64));
  platform::UnpauseChannel(once);
  // Ten seconds of SDL ticks is the deadline; a 64-frame clip at gain 1 needs far less than that
  // once the device calls back.
  Uint32 giveUp = SDL_GetTicks() + 10000;
  while (hl::VoicesInUse() != 0 && SDL_GetTicks() < giveUp) std::this_thread::yield();
  EXPECT_EQ(hl::VoicesInUse(), 0) << "the audio callback never mixed the clip";
  platform::StopPlatform();
  platform::StartPlatform(platform::Backend::Headless);
}

class GameSoundTest : public HeadlessTest {};

TEST_F(GameSoundTest, EveryStartIsPausedThenGainThenUnpauseAtTheVolumeLevels) {
  struct Case {
    int volume;
    float effect, music;
  };
  // Effects play at volume / 10 and music at 0.8 of that: volume 6 gives 0.6 and 0.48.
  for (const Case& c : {Case{6, 0.6f, 0.48f}, Case{10, 1, 0.8f}, Case{2, 0.2f, 0.16f}, Case{0, 0, 0}}) {
    SCOPED_TRACE(c.volume);
    // Each case starts from reset sound values, so channels left from the previous case do not
    // count.
    ResetSoundValues();
    shell.volume = c.volume;
    // Slot 2 holds the bound2 effect, third in the load order checked at the end of this file.
    effectSounds[2] = LevelClip(100, 10);
    mainMusicSound = RampClip(platform::RepeatPlayback);
    // Only the calls of this pass are checked.
    hl::ClearSoundCalls();
    PlaySoundEffect(SeBound2);
    StartMusic(1);
    EXPECT_EQ(Kinds(), std::vector<SoundCallKind>({SoundCallKind::Start, SoundCallKind::Gain, SoundCallKind::Unpause,
                                                   SoundCallKind::Start, SoundCallKind::Gain, SoundCallKind::Unpause}));
    ASSERT_EQ(Gains().size(), 2u);
    EXPECT_FLOAT_EQ(Gains()[0], c.effect);
    EXPECT_FLOAT_EQ(Gains()[1], c.music);
    EXPECT_EQ(hl::VoicesInUse(), 2);  // volume 0 starts them all the same
    platform::HaltChannel(effectChannels[2]);
    StopMusic();
  }
  // The last case is volume 0, so the music gain it leaves behind is 0.
  EXPECT_FLOAT_EQ(MusicGain(), 0);
}

TEST_F(GameSoundTest, AnEffectPlayedAgainCutsItsLastPlayAndOthersSoundTogether) {
  shell.volume = 10;
  effectSounds[0] = RampClip();
  // Slot 4 holds the cwack effect, fifth in the load order.
  effectSounds[4] = LevelClip(5, 4000);
  PlaySoundEffect(SeBubbleHit);
  // At volume 10 the effect plays at gain 1, so the ramp comes out as written.
  EXPECT_EQ(MixLeft(3), std::vector<int>({0, 8, 16}));
  platform::SoundChannel first = effectChannels[0];
  hl::ClearSoundCalls();
  PlaySoundEffect(SeBubbleHit);
  ASSERT_FALSE(hl::SoundCalls().empty());
  // Playing the effect again first halts the earlier play, named by its play number.
  EXPECT_EQ(hl::SoundCalls()[0].kind, SoundCallKind::Halt);
  EXPECT_EQ(hl::SoundCalls()[0].play, first.play);
  EXPECT_EQ(NextLeft(), 0);  // from the beginning, one voice
  PlaySoundEffect(SeCwack);
  // The restarted ramp is at its second frame, 8, and the new level-5 effect adds 5.
  EXPECT_EQ(NextLeft(), 8 + 5);
  EXPECT_EQ(hl::VoicesInUse(), 2);

  hl::ClearSoundCalls();
  // None of these effect numbers, music numbers or music sets leads to any sound call.
  for (int effect : {0, 7, -1, 1000}) PlaySoundEffect(effect);
  StartMusic(0);
  StartMusic(3);
  LoadMusicSet(5);
  LoadMusicSet(-1);
  EXPECT_TRUE(hl::SoundCalls().empty());
}

TEST_F(GameSoundTest, StartMusicRestartsAndMuteKeepsTheTuneRunning) {
  shell.volume = 10;
  mainMusicSound = RampClip(platform::RepeatPlayback);
  StartMusic(1);
  // Mute and unmute check currentMusic; with 0 they do nothing, as the end of this test shows.
  currentMusic = 1;
  MixLeft(100);
  // After 100 mixed frames the ramp is at frame 100, which holds 800; music gain 0.8 gives 640.
  EXPECT_EQ(NextLeft(), 100 * 8 * 8 / 10);
  StartMusic(1);
  // StartMusic on a playing tune starts it again from frame 0.
  EXPECT_EQ(NextLeft(), 0);

  // 49 frames plus the one NextLeft read make 50 since the restart.
  MixLeft(49);
  for (int frame = 0; frame < 3; ++frame) {
    MuteMusic();  // held pause key: muted every frame
    EXPECT_EQ(MixLeft(50), std::vector<int>(50, 0));
  }
  // Three muted passes of 50 frames advance the tune silently to frame 200: 1600 times 0.8 gives
  // 1280.
  UnmuteMusic();
  EXPECT_EQ(NextLeft(), 200 * 8 * 8 / 10);  // heard from where it has reached
  // Unmuting sets the music gain back to 0.8 for volume 10.
  EXPECT_FLOAT_EQ(Gains().back(), 0.8f);

  hl::ClearSoundCalls();
  currentMusic = 0;
  MuteMusic();
  UnmuteMusic();
  EXPECT_TRUE(hl::SoundCalls().empty());
}

TEST_F(GameSoundTest, TheBackTuneReplacesTheMainOneAndStopMusicEmptiesBoth) {
  shell.volume = 10;
  mainMusicSound = RampClip(platform::RepeatPlayback);
  backMusicSound = LevelClip(1234, 100, platform::RepeatPlayback);
  StartMusic(1);
  currentMusic = 1;
  MixLeft(10);
  StopMusic();
  StartMusic(2);
  currentMusic = 2;
  // 1234 times 0.8 is 987.2, heard as 987.
  EXPECT_EQ(NextLeft(), 1234 * 8 / 10);
  MuteMusic();
  EXPECT_EQ(NextLeft(), 0);
  // Only the back tune's voice is left; StopMusic had already ended the main one.
  EXPECT_EQ(hl::VoicesInUse(), 1);
  StopMusic();
  EXPECT_FALSE(mainMusicChannel);
  EXPECT_FALSE(backMusicChannel);
  // StopMusic leaves currentMusic as it was.
  EXPECT_EQ(currentMusic, 2);
  EXPECT_EQ(hl::VoicesInUse(), 0);
  EXPECT_EQ(NextLeft(), 0);
}

TEST_F(GameSoundTest, MusicSetsLoadLoopingClipsAndAPlayingTuneOutlivesItsSlot) {
  RegisterEmbeddedAssets();  // the real tunes
  struct Case {
    int set;
    const char* main;
    const char* back;
  };
  for (const Case& c :
       {Case{1, "sounds/bgm1.wav", "sounds/speeding.wav"}, Case{2, "sounds/speed-BGM3.wav", "sounds/speeding.wav"},
        Case{3, "sounds/tech-bgm2.wav", "sounds/speeding.wav"},
        Case{4, "sounds/boss-BGM4.wav", "sounds/speeding.wav"}}) {
    SCOPED_TRACE(c.set);
    hl::ClearSoundCalls();
    LoadMusicSet(c.set);
    // Each set loads two clips: the main tune first, then the back tune.
    ASSERT_EQ(hl::SoundCalls().size(), 2u);
    EXPECT_EQ(hl::SoundCalls()[0].clip, std::string("incbin::") + c.main);
    EXPECT_EQ(hl::SoundCalls()[1].clip, std::string("incbin::") + c.back);
    for (const auto& call : hl::SoundCalls()) EXPECT_EQ(call.flags, platform::RepeatPlayback);
    ASSERT_TRUE(mainMusicSound && backMusicSound);
    EXPECT_TRUE(mainMusicSound->repeat && backMusicSound->repeat);
    // Nothing copied: the samples are read where the embedded file lies.
    const platform::EmbeddedFile* file = platform::FindEmbeddedFile(c.main);
    // With 2 bytes per sample times channels times frames, the samples stay inside the embedded
    // file's bytes, so the clip points into them rather than into a copy.
    EXPECT_GE(mainMusicSound->samples, file->bytes);
    EXPECT_LE(mainMusicSound->samples + 2 * mainMusicSound->channels * mainMusicSound->frameCount,
              file->bytes + file->size);
  }
  platform::SoundClip back = backMusicSound;
  hl::ClearSoundCalls();
  LoadMusicSet(0);
  // Set 0 loads only the title tune, and the back slot keeps the clip it had.
  ASSERT_EQ(hl::SoundCalls().size(), 1u);
  EXPECT_EQ(hl::SoundCalls()[0].clip, "incbin::sounds/title.wav");
  EXPECT_EQ(backMusicSound, back);

  shell.volume = 10;
  mainMusicSound = RampClip(platform::RepeatPlayback);
  StartMusic(1);
  MixLeft(10);
  LoadMusicSet(0);  // a new clip in the slot; the channel plays on with the old one
  // Ten frames have been mixed, so frame 10 of the old ramp, 80, plays at 0.8 and gives 64.
  EXPECT_EQ(NextLeft(), 10 * 8 * 8 / 10);
}

TEST_F(GameSoundTest, StartUpLoadsTheSixEffectsOnceEach) {
  StartUpGame();
  hl::ClearSoundCalls();
  // A single pass reaches the title screen, and the effects are loaded along the way.
  RunPass();
  ASSERT_EQ(shell.gameState, Title);
  std::vector<std::string> loaded;
  for (const auto& call : hl::SoundCalls())
    if (call.kind == SoundCallKind::Load) {
      loaded.push_back(call.clip);
      // Effects load without RepeatPlayback, so each plays once.
      EXPECT_EQ(call.flags, 0);
    }
  EXPECT_EQ(loaded, std::vector<std::string>({"incbin::sounds/bubblehit.wav", "incbin::sounds/bound1.wav",
                                              "incbin::sounds/bound2.wav", "incbin::sounds/bubblepan1.wav",
                                              "incbin::sounds/cwack.wav", "incbin::sounds/SE-Extend.wav"}));
  // Slot i holds the effect loaded i-th, which is why the message names loaded[i].
  for (int i = 0; i < EffectCount; ++i) {
    ASSERT_TRUE(effectSounds[i]) << loaded[i];
    EXPECT_FALSE(effectSounds[i]->repeat);
  }
}
