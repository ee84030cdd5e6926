#include "shell/sound.h"

int currentMusic = 0;

// Stand-ins until the sound output exists.
void PlaySoundEffect(int) {}
void LoadMusicSet(int) {}
void StartMusic(int) {}
void StopMusic() {}
void StopScreenMusic() {}
void MuteMusic() {}
void UnmuteMusic() {}
