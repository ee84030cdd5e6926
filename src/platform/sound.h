#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// LoadSoundClip flag: the clip loops until its channel is halted.
constexpr int RepeatPlayback = 1;

// A PCM16 WAV ready to play. The samples are not copied: they stay in the
// embedded bytes, and the mixer converts rate and channels as it plays.
struct SoundClipData {
  std::string name;
  const uint8_t* samples = nullptr;  // interleaved 16-bit little-endian
  int64_t frameCount = 0;
  int channels = 0;  // 1 or 2
  int rate = 0;
  bool repeat = false;
};
using SoundClip = std::shared_ptr<const SoundClipData>;

// One play of a clip. A handle whose play is over, or whose voice now plays
// something else, acts on nothing.
struct SoundChannel {
  int voice = -1;
  uint64_t play = 0;
  explicit operator bool() const { return voice >= 0; }
};

// Empty for an unknown name, a file that is not 16-bit PCM WAV, or no sound output.
SoundClip LoadSoundClip(const std::string& name, int flags);
// A new channel, paused at the start of the clip; empty when nothing can play.
SoundChannel StartClipPaused(const SoundClip& clip);
// Linear gain, 0 to 1; takes effect from the next sample mixed.
void SetChannelGain(const SoundChannel& channel, float gain);
void UnpauseChannel(const SoundChannel& channel);
// Stops at once; the handle acts on nothing afterwards.
void HaltChannel(const SoundChannel& channel);

}  // namespace platform

// What tests use to watch the sound output.
namespace platform::headless {

enum class SoundCallKind { Load, Start, Gain, Unpause, Halt };

struct SoundCall {
  SoundCallKind kind = SoundCallKind::Load;
  std::string clip;   // the clip's name (Load, Start)
  uint64_t play = 0;  // the channel's play, 0 for an empty channel
  float gain = 0;     // Gain
  int flags = 0;      // Load
};

// Every sound call since the platform started, on the headless backend.
std::vector<SoundCall>& SoundCalls();
void ClearSoundCalls();
// Runs the mixer as a device would and gives the next stereo frames, at MixRate.
std::vector<int16_t> MixSound(int frames);
constexpr int MixRate = 44100;
// Channels started and neither halted nor played to their end.
int VoicesInUse();

}  // namespace platform::headless

namespace platform::sdl {
// 0 when the SDL backend found no audio device: every sound call is then silent.
int AudioDeviceRate();
// The device buffer the next start-up asks for, in frames, for the benchmark that weighs gaps
// under load against an effect's delay. 0 is the game's own choice; any other leaves the
// environment as it is, so the benchmark's own PULSE_LATENCY_MSEC sets the server's queue.
void AskForDeviceBufferFrames(int frames);
}  // namespace platform::sdl
