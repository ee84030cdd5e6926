#pragma once

// Effect numbers.
constexpr int SeBubbleHit = 1;
constexpr int SeBound1 = 2;
constexpr int SeBound2 = 3;
constexpr int SeBubblePan = 4;
constexpr int SeCwack = 5;
constexpr int SeExtend = 6;

void PlaySoundEffect(int effect);
void LoadMusicSet(int set);
void StartMusic(int slot);
void StopMusic();
void StopScreenMusic();
void MuteMusic();
void UnmuteMusic();

// Which music slot counts as playing: 1 main, 2 back.
extern int currentMusic;
