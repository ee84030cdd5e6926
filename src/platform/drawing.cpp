#include "platform/drawing.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/platform_state.h"

namespace platform {
namespace detail {

void ReleaseTexture(void* texture) {
  if (SdlActive()) SDL_DestroyTexture(static_cast<SDL_Texture*>(texture));
}

void ApplyClip() {
  auto& s = State();
  if (!s.clipDirty || !s.renderer) return;
  SDL_Rect rect{s.draw.clip.x, s.draw.clip.y, std::max(0, s.draw.clip.width), std::max(0, s.draw.clip.height)};
  SDL_RenderSetClipRect(s.renderer, &rect);
  s.clipDirty = false;
}

}  // namespace detail

namespace {

using detail::State;

SDL_Texture* TextureOf(ImageData& image, int frame, int fx, int fy) {
  auto& s = State();
  if (image.textureDisplay != s.displayGeneration) {
    image.frameTextures.clear();  // they belonged to a display that is gone
    image.textureDisplay = s.displayGeneration;
  }
  if (image.frameTextures.size() < static_cast<size_t>(image.frameCount))
    image.frameTextures.resize(static_cast<size_t>(image.frameCount), nullptr);
  void*& slot = image.frameTextures[static_cast<size_t>(frame)];
  if (slot) return static_cast<SDL_Texture*>(slot);
  SDL_Texture* texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           image.frameWidth, image.frameHeight);
  if (!texture) return nullptr;
  const uint8_t* first = image.pixels.data() + (static_cast<size_t>(fy) * image.sheetWidth + fx) * 4;
  SDL_UpdateTexture(texture, nullptr, first, image.sheetWidth * 4);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  slot = texture;
  return texture;
}

// Sets colour, opacity and blending for one image draw.
void PrepareTexture(SDL_Texture* texture, const ImageData& image) {
  const DrawState& d = State().draw;
  SDL_SetTextureColorMod(texture, static_cast<Uint8>(d.r), static_cast<Uint8>(d.g), static_cast<Uint8>(d.b));
  if (d.blend == SolidBlend) {
    // An opaque copy, except that a keyed picture keeps its holes.
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureBlendMode(texture, image.colorKeyed ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  } else {
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(std::lround(d.alpha * 255.0f)));
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  }
}

void Record(headless::DrawKind kind, const Image& image, int frame, float x, float y, float w, float h) {
  headless::DrawRecord record;
  record.kind = kind;
  record.image = image;
  record.frame = frame;
  record.x = x;
  record.y = y;
  record.width = w;
  record.height = h;
  record.state = State().draw;
  // The record holds the frame being drawn: the last present started a new one.
  if (State().newFrameOnNextDraw) {
    State().draws.clear();
    State().newFrameOnNextDraw = false;
  }
  State().draws.push_back(std::move(record));
}

int ClampColor(int v) { return std::clamp(v, 0, 255); }

}  // namespace

void SetDrawColor(int r, int g, int b) {
  auto& d = State().draw;
  d.r = ClampColor(r);
  d.g = ClampColor(g);
  d.b = ClampColor(b);
}

void SetDrawAlpha(float alpha) {
  if (std::isnan(alpha)) alpha = 0;
  State().draw.alpha = std::clamp(alpha, 0.0f, 1.0f);
}

void SetBlendMode(int mode) { State().draw.blend = mode == SolidBlend ? SolidBlend : AlphaBlend; }

void SetClipRect(int x, int y, int width, int height) {
  State().draw.clip = ClipRect{x, y, width, height};
  State().clipDirty = true;
}

void SetDrawRotation(float degrees) { State().draw.rotation = degrees; }

void SetDrawScale(float sx, float sy) {
  State().draw.scaleX = sx;
  State().draw.scaleY = sy;
}

void SetDrawRotationScale(float degrees, float sx, float sy) {
  SetDrawRotation(degrees);
  SetDrawScale(sx, sy);
}

const DrawState& CurrentDrawState() { return State().draw; }

void ResetDrawState() {
  State().draw = DrawState{};
  State().clipDirty = true;
}

// Records the draw on the headless backend, or readies the image's texture
// for the SDL one; null when there is nothing to draw on the screen.
static SDL_Texture* BeginImageDraw(headless::DrawKind kind, const Image& image, int frame, float x, float y, int& fx,
                                   int& fy) {
  if (!image || !FrameRect(*image, frame, fx, fy)) return nullptr;
  auto& s = State();
  if (s.backend == Backend::Headless) {
    Record(kind, image, frame, x, y, 0, 0);
    return nullptr;
  }
  if (!s.renderer) return nullptr;
  SDL_Texture* texture = TextureOf(*image, frame, fx, fy);
  if (!texture) return nullptr;
  detail::ApplyClip();
  PrepareTexture(texture, *image);
  return texture;
}

void DrawImageFrame(const Image& image, float x, float y, int frame) {
  int fx, fy;
  SDL_Texture* texture = BeginImageDraw(headless::DrawKind::Frame, image, frame, x, y, fx, fy);
  if (!texture) return;
  auto& s = State();
  const DrawState& d = s.draw;
  float ax = std::fabs(d.scaleX), ay = std::fabs(d.scaleY);
  // Mirroring flips the picture about the pivot, so the pivot moves to its
  // mirrored place inside the frame.
  float px = d.scaleX < 0 ? image->frameWidth - image->pivotX : image->pivotX;
  float py = d.scaleY < 0 ? image->frameHeight - image->pivotY : image->pivotY;
  SDL_FRect target{x - px * ax, y - py * ay, image->frameWidth * ax, image->frameHeight * ay};
  SDL_FPoint center{px * ax, py * ay};
  int flip = (d.scaleX < 0 ? SDL_FLIP_HORIZONTAL : 0) | (d.scaleY < 0 ? SDL_FLIP_VERTICAL : 0);
  SDL_RenderCopyExF(s.renderer, texture, nullptr, &target, d.rotation, &center, static_cast<SDL_RendererFlip>(flip));
}

void DrawImageTiled(const Image& image, float offsetX, float offsetY, int frame) {
  int fx, fy;
  SDL_Texture* texture = BeginImageDraw(headless::DrawKind::Tiled, image, frame, offsetX, offsetY, fx, fy);
  if (!texture) return;
  auto& s = State();
  const ClipRect& c = s.draw.clip;
  float w = static_cast<float>(image->frameWidth), h = static_cast<float>(image->frameHeight);
  float startX = c.x + std::fmod(offsetX, w);
  if (startX > c.x) startX -= w;
  float startY = c.y + std::fmod(offsetY, h);
  if (startY > c.y) startY -= h;
  for (float y = startY; y < c.y + c.height; y += h)
    for (float x = startX; x < c.x + c.width; x += w) {
      SDL_FRect target{x, y, w, h};
      SDL_RenderCopyF(s.renderer, texture, nullptr, &target);
    }
}

void FillRectangle(float x, float y, float width, float height) {
  auto& s = State();
  if (s.backend == Backend::Headless) {
    Record(headless::DrawKind::Fill, nullptr, 0, x, y, width, height);
    return;
  }
  if (!s.renderer) return;
  detail::ApplyClip();
  const DrawState& d = s.draw;
  bool solid = d.blend == SolidBlend;
  SDL_SetRenderDrawBlendMode(s.renderer, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(s.renderer, static_cast<Uint8>(d.r), static_cast<Uint8>(d.g), static_cast<Uint8>(d.b),
                         solid ? 255 : static_cast<Uint8>(std::lround(d.alpha * 255.0f)));
  SDL_FRect rect{x, y, width, height};
  SDL_RenderFillRectF(s.renderer, &rect);
}

namespace headless {
std::vector<DrawRecord>& Draws() { return State().draws; }
void ClearDraws() { State().draws.clear(); }
}  // namespace headless

}  // namespace platform
