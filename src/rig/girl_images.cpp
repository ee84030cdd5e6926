#include "rig/girl_images.h"

std::array<platform::Image, RigSlotCount> girlPartImages;

void LoadGirlImages(int, int) {}

void FreeGirlImages() {
  for (platform::Image& image : girlPartImages) image.reset();
}
