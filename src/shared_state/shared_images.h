#pragma once
#include "platform/image.h"

// Pictures loaded once at start-up and shared by the screens and the playfield.
struct SharedImages {
  platform::Image bubbleImages[11];
  platform::Image ballImage;
  platform::Image paddleImage;
  platform::Image exitDoorImage;
  platform::Image enterDoorImage;
  platform::Image scoreFontImage;
  platform::Image pointsFontImage;
  platform::Image alphaFontImage;
  platform::Image itemsImage;
  platform::Image decoImages[4];  // top, bottom, left, right
  platform::Image stageBgImage;
  platform::Image stageBg2Image;
  platform::Image starsImage;
};

extern SharedImages sharedImages;
