// Loading a music set happens in the first frame of a screen or a stage: it must
// stay far below a frame's 16.7 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/embedded_files.h"
#include "platform/lifecycle.h"
#include "platform/sound.h"
#include "shared_state/effects_and_music.h"
#include "shell/embedded_assets.h"

namespace {

// A silent PCM16 stereo WAV of the given length.
std::vector<uint8_t> SilentWav(int rate, int seconds) {
  // Four bytes a frame (two channels of 16 bits), so 44100 Hz for 40 seconds gives 7 056 000 data
  // bytes after the 44-byte header; the vector starts zeroed, so every sample is silence.
  uint32_t dataBytes = static_cast<uint32_t>(rate) * 4 * static_cast<uint32_t>(seconds);
  std::vector<uint8_t> out(44 + dataBytes, 0);
  // Writes little-endian, as WAV fields are.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  auto put16 = [&](size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  // The four dots are filled in by the RIFF size just below.
  std::string tags = "RIFF....WAVEfmt ";
  for (size_t i = 0; i < tags.size(); ++i) out[i] = static_cast<uint8_t>(tags[i]);
  // The RIFF size counts all but its first 8 bytes: 44 - 8 = 36 of header plus the samples.
  put32(4, 36 + dataBytes);
  // A 16-byte fmt chunk: format 1 (PCM), 2 channels, the rate, bytes a second (rate x 4), block
  // align 4 and 16 bits a sample.
  put32(16, 16);
  put16(20, 1);
  put16(22, 2);
  put32(24, static_cast<uint32_t>(rate));
  put32(28, static_cast<uint32_t>(rate) * 4);
  put16(32, 4);
  put16(34, 16);
  out[36] = 'd';
  out[37] = 'a';
  out[38] = 't';
  out[39] = 'a';
  put32(40, dataBytes);
  return out;
}

void BM_LoadMusicSet1(benchmark::State& state) {
  // Overwrite flag 0: a driver already set in the environment is kept.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  platform::StartPlatform(platform::Backend::Sdl);
  RegisterEmbeddedAssets();
  for (auto _ : state) {
    LoadMusicSet(1);
    benchmark::DoNotOptimize(mainMusicSound);
    benchmark::DoNotOptimize(backMusicSound);
  }
  state.counters["device_rate"] = platform::sdl::AudioDeviceRate();
  // Length of the loaded main tune in seconds, or 0 when none was loaded.
  state.counters["main_seconds"] =
      mainMusicSound ? static_cast<double>(mainMusicSound->frameCount) / mainMusicSound->rate : 0;
  ResetSoundValues();
  platform::StopPlatform();
}
BENCHMARK(BM_LoadMusicSet1)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// One device buffer with both tunes and all six effects sounding: the time the
// audio callback holds the mixer.
void BM_MixDeviceBufferEightVoices(benchmark::State& state) {
  platform::StartPlatform(platform::Backend::Headless);
  // Static, so the bytes outlive this call.
  static std::vector<uint8_t> tune = SilentWav(44100, 40);
  static std::vector<uint8_t> effect = SilentWav(22050, 16);
  platform::RegisterEmbeddedFile("bench/tune.wav", tune.data(), tune.size());
  platform::RegisterEmbeddedFile("bench/effect.wav", effect.data(), effect.size());
  // The "incbin::" prefix names a file registered just above.
  platform::SoundClip tuneClip = platform::LoadSoundClip("incbin::bench/tune.wav", platform::RepeatPlayback);
  platform::SoundClip effectClip = platform::LoadSoundClip("incbin::bench/effect.wav", platform::RepeatPlayback);
  // The first two channels play the tune, the other six the effect, each at half gain.
  for (int i = 0; i < 8; ++i) {
    platform::SoundChannel channel = platform::StartClipPaused(i < 2 ? tuneClip : effectClip);
    platform::SetChannelGain(channel, 0.5f);
    platform::UnpauseChannel(channel);
  }
  for (auto _ : state) benchmark::DoNotOptimize(platform::headless::MixSound(1024));
  platform::StopPlatform();
}
BENCHMARK(BM_MixDeviceBufferEightVoices)->Unit(benchmark::kMicrosecond);

}  // namespace
