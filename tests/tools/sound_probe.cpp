// Plays through the game's own sound layer on SDL's audio device, for bench/sound_under_load.sh,
// which records what the sound server played.
//
//   quobly_sound_probe tune SECONDS [FRAMES]    the title tune, looped, at full gain
//   quobly_sound_probe effects COUNT [FRAMES]   one effect every 400 to 600 ms in silence; prints
//                                               the monotonic time (seconds) each was started at
//
// FRAMES is the device buffer asked for (default: the game's own).
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "platform/lifecycle.h"
#include "platform/sound.h"
#include "shell/embedded_assets.h"

namespace {

double Now() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void SleepFor(double seconds) {
  timespec span{static_cast<time_t>(seconds),
                static_cast<long>((seconds - static_cast<double>(static_cast<time_t>(seconds))) * 1e9)};
  while (nanosleep(&span, &span) != 0) {
  }
}

int Usage() {
  std::fprintf(stderr, "usage: quobly_sound_probe tune SECONDS [FRAMES] | effects COUNT [FRAMES]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string mode = argv[1];
  int amount = std::atoi(argv[2]);
  if ((mode != "tune" && mode != "effects") || amount <= 0) return Usage();
  platform::sdl::AskForDeviceBufferFrames(argc > 3 ? std::atoi(argv[3]) : 0);
  RegisterEmbeddedAssets();
  platform::StartPlatform(platform::Backend::Sdl);
  if (!platform::sdl::AudioDeviceRate()) {
    std::fprintf(stderr, "quobly_sound_probe: no audio device\n");
    return 1;
  }
  if (mode == "tune") {
    platform::SoundClip tune = platform::LoadSoundClip("incbin::sounds/title.wav", platform::RepeatPlayback);
    platform::UnpauseChannel(platform::StartClipPaused(tune));
    SleepFor(amount);
  } else {
    platform::SoundClip effect = platform::LoadSoundClip("incbin::sounds/bound1.wav", 0);
    // Uneven spacing, so the starts fall anywhere in the device's period.
    std::mt19937 random(1);
    std::uniform_real_distribution<double> spacing(0.4, 0.6);
    SleepFor(1);
    for (int i = 0; i < amount; ++i) {
      platform::SoundChannel channel = platform::StartClipPaused(effect);
      double asked = Now();
      platform::UnpauseChannel(channel);
      std::printf("%.6f\n", asked);
      std::fflush(stdout);
      SleepFor(spacing(random));
    }
  }
  platform::StopPlatform();
  return 0;
}
