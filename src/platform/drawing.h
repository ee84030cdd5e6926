#pragma once
#include "platform/display.h"
#include "platform/image.h"

namespace platform {

constexpr int SolidBlend = 0;
constexpr int AlphaBlend = 1;

struct ClipRect {
  int x = 0, y = 0, width = DefaultPictureWidth, height = DefaultPictureHeight;
};

struct DrawState {
  int r = 255, g = 255, b = 255;
  float alpha = 1;
  int blend = AlphaBlend;
  ClipRect clip;
  float rotation = 0;
  float scaleX = 1, scaleY = 1;
};

void SetDrawColor(int r, int g, int b);
void SetDrawAlpha(float alpha);
void SetBlendMode(int mode);
void SetClipRect(int x, int y, int width, int height);
void SetDrawRotation(float degrees);
void SetDrawScale(float sx, float sy);
void SetDrawRotationScale(float degrees, float sx, float sy);
const DrawState& CurrentDrawState();
void ResetDrawState();

// Puts the frame's pivot on (x, y), scaled then rotated about that point.
void DrawImageFrame(const Image& image, float x, float y, int frame);
// Tiles the frame over the clip rectangle, the grid shifted by (offsetX, offsetY).
void DrawImageTiled(const Image& image, float offsetX, float offsetY, int frame);
void FillRectangle(float x, float y, float width, float height);

}  // namespace platform
