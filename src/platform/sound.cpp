#include "platform/sound.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/embedded_files.h"
#include "platform/platform_state.h"

namespace platform {
namespace {

// Six effects and two tunes at most sound together; the rest is headroom.
constexpr int VoiceCount = 16;
constexpr int MixChunk = 512;
constexpr int DeviceRate = 44100;
// SDL's PulseAudio backend asks the server to hold one buffer ahead of what it plays: 1024 frames
// (23 ms) ran dry whenever a busy machine woke the audio thread late. Only libpulse's
// PULSE_LATENCY_MSEC sets that queue apart from the buffer, so on PulseAudio a deep queue keeps
// playing while a small buffer lets an effect start soon; other drivers get a buffer deep enough
// on its own (bench/sound_under_load.sh).
constexpr int DeviceBufferFrames = 2048;
constexpr int PulseBufferFrames = 512;
constexpr char PulseQueueMilliseconds[] = "65";
int askedBufferFrames = 0;  // 0: the game's own choice

enum class VoiceState : uint8_t { Free, Paused, Playing };

// What the mixer reads; changed only under the device lock.
struct Voice {
  const SoundClipData* clip = nullptr;
  uint64_t play = 0;
  VoiceState state = VoiceState::Free;
  uint64_t position = 0;  // frames into the clip, 32.32 fixed point
  uint64_t step = 0;      // clip frames per device frame, 32.32
  float gain = 1;
};

struct SoundState {
  bool output = false;     // a device, or the headless backend's recorder
  bool recording = false;  // headless: calls are kept for tests
  bool subsystem = false;
  SDL_AudioDeviceID device = 0;
  int rate = 0;
  uint64_t nextPlay = 1;
  std::array<Voice, VoiceCount> voices{};
  // Game thread only: keeps each voice's clip alive however long the voice plays.
  std::array<SoundClip, VoiceCount> keep{};
  std::vector<headless::SoundCall> calls;
};

SoundState& Sound() {
  static SoundState state;
  return state;
}

// While held the callback does not run; held only for a few field updates.
class MixerLock {
 public:
  MixerLock() : device_(Sound().device) {
    if (device_) SDL_LockAudioDevice(device_);
  }
  ~MixerLock() {
    if (device_) SDL_UnlockAudioDevice(device_);
  }
  MixerLock(const MixerLock&) = delete;
  MixerLock& operator=(const MixerLock&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

void Record(headless::SoundCallKind kind, const std::string& clip, uint64_t play, float gain = 0, int flags = 0) {
  auto& s = Sound();
  if (s.recording) s.calls.push_back({kind, clip, play, gain, flags});
}

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

float SampleAt(const SoundClipData& clip, int64_t frame, int channel) {
  const uint8_t* p = clip.samples + (frame * clip.channels + channel) * 2;
  return static_cast<int16_t>(U16(p));
}

// RIFF with "fmt " and "data" chunks, PCM, 16 bits, mono or stereo.
SoundClip ParseWav(const std::string& name, const uint8_t* bytes, size_t size, bool repeat) {
  if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return nullptr;
  int format = 0, channels = 0, bits = 0, blockAlign = 0;
  int64_t rate = 0;
  const uint8_t* data = nullptr;
  size_t dataBytes = 0;
  bool haveFormat = false;
  size_t at = 12;
  while (at + 8 <= size && !(haveFormat && data)) {
    uint32_t length = U32(bytes + at + 4);
    const uint8_t* body = bytes + at + 8;
    size_t available = size - at - 8;
    if (std::memcmp(bytes + at, "fmt ", 4) == 0) {
      if (length < 16 || available < 16) return nullptr;
      format = U16(body);
      channels = U16(body + 2);
      rate = U32(body + 4);
      blockAlign = U16(body + 12);
      bits = U16(body + 14);
      haveFormat = true;
    } else if (std::memcmp(bytes + at, "data", 4) == 0) {
      data = body;
      dataBytes = std::min<size_t>(length, available);
    }
    uint64_t advance = 8 + uint64_t(length) + (length & 1);
    if (advance > size - at) break;
    at += static_cast<size_t>(advance);
  }
  if (!haveFormat || !data || format != 1 || bits != 16 || (channels != 1 && channels != 2)) return nullptr;
  if (blockAlign != channels * 2 || rate < 1000 || rate > 384000) return nullptr;
  auto clip = std::make_shared<SoundClipData>();
  clip->name = name;
  clip->samples = data;
  clip->frameCount = static_cast<int64_t>(dataBytes / static_cast<size_t>(blockAlign));
  clip->channels = channels;
  clip->rate = static_cast<int>(rate);
  clip->repeat = repeat;
  if (clip->frameCount == 0) return nullptr;
  return clip;
}

// Adds one voice into the accumulator, resampling by linear interpolation.
void MixVoice(Voice& voice, float* mix, int frames) {
  const SoundClipData& clip = *voice.clip;
  const uint64_t end = uint64_t(clip.frameCount) << 32;
  const float gain = voice.gain;
  for (int i = 0; i < frames; ++i) {
    int64_t frame = static_cast<int64_t>(voice.position >> 32);
    int64_t next = frame + 1 < clip.frameCount ? frame + 1 : (clip.repeat ? 0 : frame);
    float fraction = static_cast<float>(voice.position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
    float left0 = SampleAt(clip, frame, 0), left1 = SampleAt(clip, next, 0);
    float left = left0 + (left1 - left0) * fraction;
    float right = left;
    if (clip.channels == 2) {
      float right0 = SampleAt(clip, frame, 1), right1 = SampleAt(clip, next, 1);
      right = right0 + (right1 - right0) * fraction;
    }
    mix[2 * i] += left * gain;
    mix[2 * i + 1] += right * gain;
    voice.position += voice.step;
    if (voice.position >= end) {
      if (!clip.repeat) {
        voice.state = VoiceState::Free;
        return;
      }
      voice.position %= end;
    }
  }
}

// Fills stereo 16-bit frames; allocates nothing and waits on nothing.
void Mix(int16_t* out, int frames) {
  auto& s = Sound();
  float mix[2 * MixChunk];
  while (frames > 0) {
    int count = std::min(frames, MixChunk);
    std::fill(mix, mix + 2 * count, 0.0f);
    for (Voice& voice : s.voices)
      if (voice.state == VoiceState::Playing) MixVoice(voice, mix, count);
    for (int i = 0; i < 2 * count; ++i) out[i] = static_cast<int16_t>(std::clamp(std::lrint(mix[i]), -32768L, 32767L));
    out += 2 * count;
    frames -= count;
  }
}

void AudioCallback(void*, Uint8* stream, int length) {
  Mix(reinterpret_cast<int16_t*>(stream), length / static_cast<int>(2 * sizeof(int16_t)));
}

Voice* LiveVoice(const SoundChannel& channel) {
  if (channel.voice < 0 || channel.voice >= VoiceCount) return nullptr;
  Voice& voice = Sound().voices[static_cast<size_t>(channel.voice)];
  if (voice.play != channel.play || voice.state == VoiceState::Free) return nullptr;
  return &voice;
}

}  // namespace

namespace detail {

void StartSound(Backend backend) {
  StopSound();
  auto& s = Sound();
  if (backend == Backend::Headless) {
    s.output = true;
    s.recording = true;
    s.rate = headless::MixRate;
    return;
  }
  // Started on its own: a machine without sound still gets a picture.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  s.subsystem = true;
  int frames = askedBufferFrames;
  if (!frames) {
    const char* driver = SDL_GetCurrentAudioDriver();
    const char* queue = std::getenv("PULSE_LATENCY_MSEC");
    bool pulse = driver && std::strcmp(driver, "pulseaudio") == 0 && queue && *queue;
    frames = pulse ? PulseBufferFrames : DeviceBufferFrames;
  }
  SDL_AudioSpec want{};
  want.freq = DeviceRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(frames);
  want.callback = AudioCallback;
  SDL_AudioSpec have{};
  s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (s.device == 0 || have.freq <= 0) {
    if (s.device) SDL_CloseAudioDevice(s.device);
    s.device = 0;
    return;
  }
  s.rate = have.freq;
  s.output = true;
  SDL_PauseAudioDevice(s.device, 0);
}

void PrepareSoundServer() {
  if (askedBufferFrames) return;
  // Only libpulse reads the queue; a driver named otherwise may still reach it (ALSA's pulse plugin).
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  if (driver && *driver && !SDL_strcasestr(driver, "pulse")) return;
  setenv("PULSE_LATENCY_MSEC", PulseQueueMilliseconds, 0);  // the player's own stays
}

void StopSound() {
  auto& s = Sound();
  if (s.device) SDL_CloseAudioDevice(s.device);
  if (s.subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  // Plays stay numbered across restarts, so an old handle never matches a new play.
  uint64_t nextPlay = s.nextPlay;
  s = SoundState{};
  s.nextPlay = nextPlay;
}

bool StopSoundWithin(int milliseconds) {
  auto& s = Sound();
  if (!s.device && !s.subsystem) {
    StopSound();
    return true;
  }
  // Closing joins SDL's audio thread, which waits on the sound server for as long as it does not answer.
  struct Closing {
    std::mutex mutex;
    std::condition_variable closed;
    bool done = false;
  };
  auto closing = std::make_shared<Closing>();
  std::thread closer;
  try {
    closer = std::thread([closing] {
      StopSound();
      std::lock_guard lock(closing->mutex);
      closing->done = true;
      closing->closed.notify_one();
    });
  } catch (const std::system_error&) {
    return false;  // not closed, so not waited for either
  }
  std::unique_lock lock(closing->mutex);
  if (!closing->closed.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return closing->done; })) {
    closer.detach();
    return false;
  }
  lock.unlock();
  closer.join();
  return true;
}

}  // namespace detail

SoundClip LoadSoundClip(const std::string& name, int flags) {
  auto& s = Sound();
  if (!s.output) return nullptr;
  Record(headless::SoundCallKind::Load, name, 0, 0, flags);
  const EmbeddedFile* file = FindIncbin(name);
  if (!file) return nullptr;
  return ParseWav(name, file->bytes, file->size, (flags & RepeatPlayback) != 0);
}

SoundChannel StartClipPaused(const SoundClip& clip) {
  auto& s = Sound();
  if (!s.output) return {};
  SoundChannel channel;
  SoundClip dropped;
  if (clip) {
    MixerLock lock;
    for (int v = 0; v < VoiceCount; ++v) {
      Voice& voice = s.voices[static_cast<size_t>(v)];
      if (voice.state != VoiceState::Free) continue;
      voice.clip = clip.get();
      voice.play = s.nextPlay++;
      voice.state = VoiceState::Paused;
      voice.position = 0;
      voice.step = (uint64_t(clip->rate) << 32) / uint64_t(s.rate);
      voice.gain = 1;
      dropped = std::exchange(s.keep[static_cast<size_t>(v)], clip);
      channel = {v, voice.play};
      break;
    }
  }
  Record(headless::SoundCallKind::Start, clip ? clip->name : std::string(), channel.play);
  return channel;
}

void SetChannelGain(const SoundChannel& channel, float gain) {
  auto& s = Sound();
  if (!s.output) return;
  if (!(gain > 0)) gain = 0;
  if (gain > 1) gain = 1;
  {
    MixerLock lock;
    if (Voice* voice = LiveVoice(channel)) voice->gain = gain;
  }
  Record(headless::SoundCallKind::Gain, {}, channel.play, gain);
}

void UnpauseChannel(const SoundChannel& channel) {
  auto& s = Sound();
  if (!s.output) return;
  {
    MixerLock lock;
    Voice* voice = LiveVoice(channel);
    if (voice && voice->state == VoiceState::Paused) voice->state = VoiceState::Playing;
  }
  Record(headless::SoundCallKind::Unpause, {}, channel.play);
}

void HaltChannel(const SoundChannel& channel) {
  auto& s = Sound();
  if (!s.output) return;
  SoundClip dropped;
  {
    MixerLock lock;
    if (Voice* voice = LiveVoice(channel)) {
      voice->state = VoiceState::Free;
      voice->clip = nullptr;
      dropped = std::move(s.keep[static_cast<size_t>(channel.voice)]);
    }
  }
  Record(headless::SoundCallKind::Halt, {}, channel.play);
}

namespace headless {

std::vector<SoundCall>& SoundCalls() { return Sound().calls; }
void ClearSoundCalls() { Sound().calls.clear(); }

std::vector<int16_t> MixSound(int frames) {
  std::vector<int16_t> out(2 * static_cast<size_t>(std::max(frames, 0)));
  if (Sound().recording) Mix(out.data(), static_cast<int>(out.size() / 2));
  return out;
}

int VoicesInUse() {
  MixerLock lock;
  int count = 0;
  for (const Voice& voice : Sound().voices) count += voice.state != VoiceState::Free;
  return count;
}

}  // namespace headless

namespace sdl {
int AudioDeviceRate() { return Sound().device ? Sound().rate : 0; }
void AskForDeviceBufferFrames(int frames) { askedBufferFrames = std::max(frames, 0); }
}  // namespace sdl

}  // namespace platform
