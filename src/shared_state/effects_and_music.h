#pragma once
#include "platform/sound.h"

// The game's sound service: its six effects and its music, played on the platform's sound.

// Effect numbers.
constexpr int SeBubbleHit = 1;
constexpr int SeBound1 = 2;
constexpr int SeBound2 = 3;
constexpr int SeBubblePan = 4;
constexpr int SeCwack = 5;
constexpr int SeExtend = 6;

constexpr int EffectCount = 6;

// Each effect has one voice: playing it again cuts its last play short.
void PlaySoundEffect(int effect);
// Loads the clips of set 0 (slot 1 only) or 1 to 4 (both slots); plays nothing.
void LoadMusicSet(int set);
// Starts slot 1 or 2 from the beginning of its clip.
void StartMusic(int slot);
void StopMusic();
void StopScreenMusic();
void MuteMusic();
void UnmuteMusic();

// The six effects, played once each; loaded at start-up.
void LoadEffectSounds();
// The levels of the current volume: effects at volume / 10, music at 0.8 of that.
float EffectGain();
float MusicGain();
// Empties every clip and channel and sets currentMusic to 0.
void ResetSoundValues();

extern platform::SoundClip effectSounds[EffectCount];
extern platform::SoundChannel effectChannels[EffectCount];
extern platform::SoundClip mainMusicSound;
extern platform::SoundClip backMusicSound;
extern platform::SoundChannel mainMusicChannel;
extern platform::SoundChannel backMusicChannel;
// Which music slot counts as playing: 1 main, 2 back.
extern int currentMusic;
