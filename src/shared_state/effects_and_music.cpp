#include "shared_state/effects_and_music.h"

#include <iterator>
#include <string>

#include "shared_state/shell_values.h"

using platform::SoundChannel;
using platform::SoundClip;

SoundClip effectSounds[EffectCount];
SoundChannel effectChannels[EffectCount];
SoundClip mainMusicSound;
SoundClip backMusicSound;
SoundChannel mainMusicChannel;
SoundChannel backMusicChannel;
int currentMusic = 0;

namespace {

// Indexed by effect number minus one, so this order has to match the Se constants.
const char* const EffectPaths[EffectCount] = {
    "sounds/bubblehit.wav",   // 1 SeBubbleHit
    "sounds/bound1.wav",      // 2 SeBound1
    "sounds/bound2.wav",      // 3 SeBound2
    "sounds/bubblepan1.wav",  // 4 SeBubblePan
    "sounds/cwack.wav",       // 5 SeCwack
    "sounds/SE-Extend.wav",   // 6 SeExtend
};

// Set 0 has no back clip, so backMusicSound keeps the clip of the last set that had one.
struct MusicSet {
  const char* main;
  const char* back;  // null: slot 2 keeps its clip
};

// clang-format off
const MusicSet MusicSets[] = {
    {"sounds/title.wav",      nullptr},                // 0 title, ending, name entry
    {"sounds/bgm1.wav",       "sounds/speeding.wav"},  // 1 girl 0
    {"sounds/speed-BGM3.wav", "sounds/speeding.wav"},  // 2 girl 1
    {"sounds/tech-bgm2.wav",  "sounds/speeding.wav"},  // 3 girl 2
    {"sounds/boss-BGM4.wav",  "sounds/speeding.wav"},  // 4 stages 5 and 10
};
// clang-format on
constexpr int MusicSetCount = static_cast<int>(std::size(MusicSets));

// Effects load with flags 0 and play once; music loads with RepeatPlayback.
SoundClip Load(const char* path, int flags) { return platform::LoadSoundClip(std::string("incbin::") + path, flags); }

// Halts what the channel played, then starts the clip: paused, gain, unpause.
void Restart(SoundChannel& channel, const SoundClip& clip, float gain) {
  // An empty channel has nothing to halt; a live one is cut off here, which is why replaying an
  // effect ends its last play.
  if (channel) platform::HaltChannel(channel);
  // Starting paused lets the gain be set before anything is heard.
  channel = platform::StartClipPaused(clip);
  platform::SetChannelGain(channel, gain);
  platform::UnpauseChannel(channel);
}

// Any currentMusic other than 1 or 2 gives null, and then mute and unmute do nothing.
SoundChannel* CurrentMusicChannel() {
  if (currentMusic == 1) return &mainMusicChannel;
  if (currentMusic == 2) return &backMusicChannel;
  return nullptr;
}

}  // namespace

// Volume 0 to 10 maps to 0.0 to 1.0; volume 7 gives effects 0.7 and music 0.56.
float EffectGain() { return static_cast<float>(shell.volume) / 10; }
float MusicGain() { return EffectGain() * 0.8f; }

void LoadEffectSounds() {
  for (int i = 0; i < EffectCount; ++i) effectSounds[i] = Load(EffectPaths[i], 0);
}

void PlaySoundEffect(int effect) {
  // Effect numbers start at 1; out-of-range numbers are ignored.
  if (effect < 1 || effect > EffectCount) return;
  Restart(effectChannels[effect - 1], effectSounds[effect - 1], EffectGain());
}

void LoadMusicSet(int set) {
  // An unknown set is ignored and leaves the loaded clips as they were.
  if (set < 0 || set >= MusicSetCount) return;
  mainMusicSound = Load(MusicSets[set].main, platform::RepeatPlayback);
  if (MusicSets[set].back) backMusicSound = Load(MusicSets[set].back, platform::RepeatPlayback);
}

// Any slot other than 1 or 2 plays nothing.
void StartMusic(int slot) {
  if (slot == 1) Restart(mainMusicChannel, mainMusicSound, MusicGain());
  if (slot == 2) Restart(backMusicChannel, backMusicSound, MusicGain());
}

void StopMusic() {
  if (mainMusicChannel) platform::HaltChannel(mainMusicChannel);
  if (backMusicChannel) platform::HaltChannel(backMusicChannel);
  // Emptying the handles after the halt means the next Restart finds nothing to halt.
  mainMusicChannel = {};
  backMusicChannel = {};
}

void StopScreenMusic() { StopMusic(); }

void MuteMusic() {
  // Only the slot named by currentMusic changes; the other keeps its gain.
  if (SoundChannel* channel = CurrentMusicChannel()) platform::SetChannelGain(*channel, 0);
}

void UnmuteMusic() {
  if (SoundChannel* channel = CurrentMusicChannel()) platform::SetChannelGain(*channel, MusicGain());
}

// Only empties handles: nothing is halted or freed here.
void ResetSoundValues() {
  for (auto& clip : effectSounds) clip = nullptr;
  for (auto& channel : effectChannels) channel = {};
  mainMusicSound = nullptr;
  backMusicSound = nullptr;
  mainMusicChannel = {};
  backMusicChannel = {};
  currentMusic = 0;
}
