/*
 * Steps one star a frame: a thrown star moves against its speed while vy drops by 0.2, and a
 * sparkle sinks 0.2. Both fade with timer, turn by 6 each frame, and free themselves at timer
 * zero.
 */
#include "playfield/stars.h"

void Stars::Update() {
  if (active == StarThrown) {
    x = x - vx;
    y = y - vy;
    vy = vy - 0.2f;
    timer -= 1;
    alpha = static_cast<float>(timer) / 180.0f;
    rotation = static_cast<float>((timer % 60) * 6);
    if (timer == 0) active = 0;
  } else if (active == StarSparkle) {
    y = y + 0.2f;
    timer -= 1;
    alpha = static_cast<float>(timer) / SparkleLife;
    rotation = static_cast<float>((timer % 60) * 6);
    if (timer == 0) active = 0;
  }
}
